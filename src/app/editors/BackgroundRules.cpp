/*
 * Rules for the program background editor: which fields each background kind enables, switching
 * the kind while dropping a file that does not suit it, comparing the background fields of two
 * programs, and splitting a text around its "%1" placeholder.
 */
#include "app/editors/BackgroundRules.h"

#include "model/CProgramInfo.h"
#include "render/background/BackgroundSettings.h"
#include "render/background/CProgramBackground.h"

namespace kavet::app {

BackgroundFieldStates BackgroundFieldStatesFor(int kind)
{
    BackgroundFieldStates states;
    switch (kind) {
    case CProgramBackground::kClassic:
        // The values are positional, in the field order of BackgroundFieldStates; a kind not
        // listed breaks out with the defaults.
        states = { true, true, false, true, true, false, false, false };
        break;
    case CProgramBackground::kRandomElements:
        states = { true, true, true, true, false, false, true, true };
        break;
    case CProgramBackground::kOwnPicture:
    case CProgramBackground::kStillGradient:
    case CProgramBackground::kMovingGradient:
        states = { true, false, false, false, false, true, false, false };
        break;
    default:
        break;
    }
    return states;
}

void SetBackgroundKind(CProgramInfo& program, int kind)
{
    program.backgroundKind = static_cast<uint8_t>(kind);
    // Clears a file that FileSuitsKind rejects for the new kind, so a file chosen for another kind
    // is not carried over.
    if (!BackgroundSettings::FileSuitsKind(kind, program.FilePath)) {
        program.FilePath.clear();
    }
}

bool SameBackground(const CProgramInfo& a, const CProgramInfo& b)
{
    // Only these ten fields count; other fields of the program do not affect the result.
    return a.backgroundKind == b.backgroundKind && a.FilePath == b.FilePath
        && a.bgHorizontalAlign == b.bgHorizontalAlign && a.bgVerticalAlign == b.bgVerticalAlign
        && a.elementsPerRow == b.elementsPerRow && a.elementsPerColumn == b.elementsPerColumn
        && a.bgColors == b.bgColors && a.bgSpeed == b.bgSpeed && a.bgMovement == b.bgMovement
        && a.ColorNegate == b.ColorNegate;
}

Affixes NumberAffixes(const QString& text)
{
    const qsizetype at = text.indexOf(QStringLiteral("%1"));
    if (at < 0) {
        // Without "%1" the whole text is the prefix and the suffix is empty.
        return { text, {} };
    }
    // Splits at the first "%1" only, e.g. "Every %1 s" gives "Every " and " s".
    return { text.left(at), text.mid(at + 2) };
}

} // namespace kavet::app
