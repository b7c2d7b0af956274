#pragma once

#include <QString>

namespace kavet::app {

// What a send or a device command may do with the main window's status
// bar: the progress bar over pane 3 (0 to 50 while an upload runs) and the
// pane texts. Call on the window thread only.
class StatusPanes {
public:
    virtual ~StatusPanes() = default;
    static constexpr int kProgressPane = 3;
    static constexpr int kProgressMaximum = 50;

    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetProgressValue(int value) = 0;
    virtual void SetPaneText(int pane, const QString& text) = 0;
    virtual QString PaneText(int pane) const = 0;
};

} // namespace kavet::app
