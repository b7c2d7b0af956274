#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kavet {
class CAreaInfo;
class CProgramInfo;
class CScreenInfo;
} // namespace kavet

namespace kavet::app {

// The text colours an item editor offers on a screen: a list of colour
// indices shown by their RGB values, the random colour index on sub-pixel
// screens, or a colour picker (with random colours per character) on grey
// level screens, whose items hold RGB values.
struct TextColorChoices {
    std::vector<int32_t> colors; // RGB by index position
    bool randomIndex = false; // index 7: a random colour per character
    bool picker = false;
};
TextColorChoices TextColorChoicesFor(const CScreenInfo& screen);
// The colours of a part of a clock or counter (date, weekday, time, value,
// title): the text colours without the random colour index.
TextColorChoices PartColorChoicesFor(const CScreenInfo& screen);
// The colour the editor shows for a stored one: an index above the random
// index shows as 0; on a picker screen a value that is still an index
// shows as red.
int32_t ShownTextColor(int32_t color, const TextColorChoices& choices);

// The title alignment of a counter applies to its two-line layout only.
inline bool TimingTitleAlignUsed(int twoLines)
{
    return twoLines != 0;
}

// Ranges the subtitle editor offers.
inline constexpr int kMinFontHeight = 5;
inline constexpr int kMaxEditorFontHeight = 300;
inline constexpr int kMaxEditorCharSpacing = 19;

// Which program fields a play mode uses.
struct ProgramFieldStates {
    bool schedule = false; // dates, daily times, weekdays
    bool playSeconds = false;
};
ProgramFieldStates ProgramFieldStatesFor(int playMode);
inline constexpr int kMinPlaySeconds = 1;
inline constexpr int kMaxPlaySeconds = 65535;
// Border steps "1" to "8" (stored as position + 1).
inline constexpr int kMaxBorderSteps = 8;
inline constexpr int kBorderMovements = 4;

// Sets the program's border pattern (its position in the list offered for
// the screen) with the height and pattern length of its catalogue entry.
void SetProgramBorder(CProgramInfo& program, const CScreenInfo& screen, int border);

// An area's frame: colours 0 to 6 of the colour table; movements static,
// clockwise and anticlockwise (3 is stored by some files but not offered).
inline constexpr int kAreaFrameColors = 7;
inline constexpr int kAreaFrameMovements = 3;
struct FrameFieldValues {
    bool show = false;
    int color = 0;
    int movement = 0;
};
// What the frame group shows for an area: a stored colour or movement it
// does not offer shows as the first choice.
FrameFieldValues ShownFrameFields(const CAreaInfo& area);

// "Everyday" is ticked exactly when all seven weekdays are.
bool AllWeekdays(const CProgramInfo& program);

} // namespace kavet::app
