#pragma once

#include <QString>
#include <vector>

namespace kavet {

class CScreenInfo;

// The project as the screen parameters window changes it: its screens by
// position in tree order. The editor implements it over its project tree;
// the window never touches programs or areas itself.
class ScreenProject {
public:
    virtual ~ScreenProject() = default;

    virtual int Zoom() const = 0;
    virtual std::vector<const CScreenInfo*> Screens() const = 0;
    // Index of the current screen in Screens(), or -1.
    virtual int CurrentScreen() const = 0;
    // Appends a copy of `screen` as the last screen and selects it.
    virtual bool AppendScreen(const CScreenInfo& screen) = 0;
    // Deletes a screen with its programs and their media files.
    virtual bool DeleteScreen(int index) = 0;
    // Deletes every program of a screen with their media files.
    virtual void DeletePrograms(int index) = 0;
    // Copies the screen parameters of `values` (name included) into a
    // screen, selects its node and refreshes the views.
    virtual void ApplyScreen(int index, const CScreenInfo& values) = 0;
};

// Copies what the screen parameters window sets: size, name, colours, scan
// mode, polarities, row order, card type, communication mode and its
// parameters, the device settings texts and the scan table length.
void CopyScreenParameters(const CScreenInfo& from, CScreenInfo& to);

} // namespace kavet
