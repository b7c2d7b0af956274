/*
 * Turns a screen's scan mode and an item's stored fields into what the property editors offer and
 * show, and writes a program's border fields from the border catalogue. The colour choices depend
 * on the screen, and stored values that no choice matches are shown as a fixed value.
 */
#include "app/editors/EditorRules.h"

#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/Rgb.h"
#include "model/ScanMode.h"
#include "render/Color.h"
#include "render/border/BorderCatalogue.h"
#include "render/richtext/EditorChoices.h"

#include <algorithm>

namespace kavet::app {

TextColorChoices TextColorChoicesFor(const CScreenInfo& screen)
{
    TextColorChoices choices;
    // On a grey level screen the choices hold an empty colour list and leave randomIndex false.
    if (screen.ScanMode == scanmode::kGreyLevel) {
        choices.picker = true;
        return choices;
    }
    choices.colors = EditorChoices::TextColors(screen.ScanMode, screen.Colors);
    choices.randomIndex = scanmode::IsSubPixel(screen.ScanMode);
    return choices;
}

TextColorChoices PartColorChoicesFor(const CScreenInfo& screen)
{
    TextColorChoices choices = TextColorChoicesFor(screen);
    choices.randomIndex = false;
    return choices;
}

int32_t ShownTextColor(int32_t color, const TextColorChoices& choices)
{
    if (choices.picker) {
        // For example, on a picker screen a stored value below kRandomColorIndex shows as red,
        // while on an indexed screen any index above it shows as 0.
        return color < kRandomColorIndex ? static_cast<int32_t>(kRed) : color;
    }
    return color > kRandomColorIndex ? 0 : color;
}

ProgramFieldStates ProgramFieldStatesFor(int playMode)
{
    return { playMode == CProgramInfo::kPlayTimed, playMode == CProgramInfo::kPlayFixedLength };
}

void SetProgramBorder(CProgramInfo& program, const CScreenInfo& screen, int border)
{
    const BorderEntry& entry = BorderCatalogue::EntryFor(screen, border);
    // All three fields are narrowed to uint8_t, and the height and pattern length are taken from
    // the entry the screen's list gives for `border`.
    program.Border = static_cast<uint8_t>(border);
    program.Height = static_cast<uint8_t>(entry.height);
    program.patternLength = static_cast<uint8_t>(entry.patternLength);
}

FrameFieldValues ShownFrameFields(const CAreaInfo& area)
{
    // For example, a stored movement of 3 shows as 0, the static choice.
    return { area.Border != 0, area.Color < kAreaFrameColors ? area.Color : 0,
        area.MoveWay < kAreaFrameMovements ? area.MoveWay : 0 };
}

bool AllWeekdays(const CProgramInfo& program)
{
    // An empty weekdays list counts as all days, because all_of is true on an empty range.
    return std::all_of(
        program.weekdays.begin(), program.weekdays.end(), [](int32_t day) { return day != 0; });
}

} // namespace kavet::app
