/*
 * Drives the dial property editor through a test shell. ShowNewDial adds a program and then a dial
 * area, and fetches the editor the property pane shows; DialOf reads back the first item of the
 * selected area. The first test passes an ordered table of one-step user actions to
 * ChangeEveryGroupAndUndo. That helper checks each action against the model, matches the saved
 * style text, compiles the screen and undoes back to the starting project. The second test checks
 * the sizes of the editor's lists and that its preview picture changes after a mark shape edit.
 */
#include "app/editors/DialEditor.h"

#include "EditorTestSupport.h"
#include "model/ItemKind.h"
#include "render/dial/CDialInfo.h"
#include "render/dial/DialChoices.h"

#include <QTest>

namespace kavet::app::test {
namespace {

// Returns null when the selected node has no area, when the area is empty, or when its first item
// is not a CDialInfo, so callers can assert on it before dereferencing.
CDialInfo* DialOf(Shell& shell)
{
    const CAreaInfo* area = shell.tree->AreaOf(shell.tree->Selected());
    return area && area->ItemCount() > 0 ? dynamic_cast<CDialInfo*>(area->Item(0)) : nullptr;
}

// A program with a fresh dial area selected, on a screen of three colours.
DialEditor* ShowNewDial(Shell& shell)
{
    // Colors is set before the dial is added, because the colour cases below pick indices 1 and 2
    // and need the wider colour list this setting gives.
    shell.tree->CurrentScreen()->Colors = 2;
    // The program must exist first so that the dial area added next is placed under it.
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindDial);
    return Showing<DialEditor>(shell);
}

using DialCase = FieldCase<DialEditor, CDialInfo>;
using E = DialEditor;

TEST(DialEditorTest, ChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    // Both pointers are asserted so that no case runs against a missing editor or dial.
    ASSERT_NE(ShowNewDial(shell), nullptr);
    ASSERT_NE(DialOf(shell), nullptr);
    // Cases run in order on one editor and one model, so later ones rely on earlier state. The
    // move buttons act on the unit left in SelectedUnit by the case before them, and the last case
    // also checks that the date's earlier move survived.
    const std::vector<DialCase> cases {
        { "oval", [](E& e) { e.Oval()->click(); },
            [](const CDialInfo& d) { return d.settings.dialShape == dial::kOvalDial; } },
        { "minute marks", [](E& e) { e.MinuteMarks()->click(); },
            [](const CDialInfo& d) { return d.settings.showMinuteMarks == 1; } },
        { "hour mark shape", [](E& e) { e.MarkShape(E::kHourMarks)->setCurrentIndex(dial::kMarkLine); },
            [](const CDialInfo& d) { return d.settings.hourMarkShape == dial::kMarkLine; } },
        { "hour mark size", [](E& e) { e.MarkSize(E::kHourMarks)->setValue(4); },
            [](const CDialInfo& d) { return d.settings.hourMarkSize == 4; } },
        { "hour mark colour", [](E& e) { e.MarkColor(E::kHourMarks)->Colors()->setCurrentIndex(1); },
            [](const CDialInfo& d) { return d.settings.hourMarkColor == 1; } },
        { "quarter mark shape",
            [](E& e) { e.MarkShape(E::kQuarterMarks)->setCurrentIndex(dial::kMarkNumber); },
            [](const CDialInfo& d) { return d.settings.quarterMarkShape == dial::kMarkNumber; } },
        { "quarter mark size", [](E& e) { e.MarkSize(E::kQuarterMarks)->setValue(5); },
            [](const CDialInfo& d) { return d.settings.quarterMarkSize == 5; } },
        { "quarter mark colour", [](E& e) { e.MarkColor(E::kQuarterMarks)->Colors()->setCurrentIndex(2); },
            [](const CDialInfo& d) { return d.settings.quarterMarkColor == 2; } },
        { "hour hand width", [](E& e) { e.HandWidth(E::kHourHand)->setValue(3); },
            [](const CDialInfo& d) { return d.settings.hourHandWidth == 3; } },
        { "hour hand colour", [](E& e) { e.HandColor(E::kHourHand)->Colors()->setCurrentIndex(1); },
            [](const CDialInfo& d) { return d.settings.hourHandColor == 1; } },
        { "minute hand width", [](E& e) { e.HandWidth(E::kMinuteHand)->setValue(4); },
            [](const CDialInfo& d) { return d.settings.minuteHandWidth == 4; } },
        { "minute hand colour", [](E& e) { e.HandColor(E::kMinuteHand)->Colors()->setCurrentIndex(2); },
            [](const CDialInfo& d) { return d.settings.minuteHandColor == 2; } },
        { "second hand width", [](E& e) { e.HandWidth(E::kSecondHand)->setValue(2); },
            [](const CDialInfo& d) { return d.settings.secondHandWidth == 2; } },
        { "second hand colour", [](E& e) { e.HandColor(E::kSecondHand)->Colors()->setCurrentIndex(1); },
            [](const CDialInfo& d) { return d.settings.secondHandColor == 1; } },
        { "fixed text shown", [](E& e) { e.Shown(E::kFixedText)->click(); },
            [](const CDialInfo& d) { return d.settings.fixedText.show == 1; } },
        { "fixed text typed, one step",
            [](E& e) {
                // Selecting all first makes the keys replace any starting text, so the field ends
                // as exactly Tokyo, and the whole run of key clicks must still count as one undo
                // step.
                e.FixedText()->selectAll();
                QTest::keyClicks(e.FixedText(), QStringLiteral("Tokyo"));
            },
            [](const CDialInfo& d) { return d.settings.fixedText.text == QStringLiteral("Tokyo"); } },
        { "fixed text colour", [](E& e) { e.UnitColor(E::kFixedText)->Colors()->setCurrentIndex(1); },
            [](const CDialInfo& d) { return d.settings.fixedText.color == 1; } },
        { "date shown", [](E& e) { e.Shown(E::kDate)->click(); },
            [](const CDialInfo& d) { return d.settings.date.show == 1; } },
        { "date pattern", [](E& e) { e.Pattern(E::kDate)->setCurrentIndex(3); },
            [](const CDialInfo& d) { return d.settings.date.text == QStringLiteral("YYYY/MM/DD"); } },
        { "date colour", [](E& e) { e.UnitColor(E::kDate)->Colors()->setCurrentIndex(2); },
            [](const CDialInfo& d) { return d.settings.date.color == 2; } },
        { "date font, chosen below",
            [](E& e) {
                // The font controls edit whichever unit SelectedUnit names, so the date is picked
                // first to route the height to it alone.
                e.SelectedUnit()->setCurrentIndex(E::kDate);
                e.UnitFont()->FontHeight()->setValue(14);
            },
            [](const CDialInfo& d) {
                // The weekday height not being 14 proves the height went only to the chosen unit.
                return d.settings.date.font.height == 14 && d.settings.week.font.height != 14;
            } },
        { "date moved right", [](E& e) { e.Move(static_cast<int>(dial::UnitMove::kRight))->click(); },
            [](const CDialInfo& d) { return d.settings.date.dx == 1 && d.settings.date.dy == 0; } },
        { "weekday shown", [](E& e) { e.Shown(E::kWeek)->click(); },
            [](const CDialInfo& d) { return d.settings.week.show == 1; } },
        { "weekday names", [](E& e) { e.Pattern(E::kWeek)->setCurrentIndex(1); },
            [](const CDialInfo& d) { return d.settings.week.text == QStringLiteral("Mon"); } },
        { "weekday colour", [](E& e) { e.UnitColor(E::kWeek)->Colors()->setCurrentIndex(1); },
            [](const CDialInfo& d) { return d.settings.week.color == 1; } },
        { "weekday bold",
            [](E& e) {
                // Switching the selected unit to the weekday makes Bold apply there; the date
                // weight not becoming 700 proves the font editor stopped writing to the date.
                e.SelectedUnit()->setCurrentIndex(E::kWeek);
                e.UnitFont()->Bold()->click();
            },
            [](const CDialInfo& d) {
                return d.settings.week.font.weight == 700 && d.settings.date.font.weight != 700;
            } },
        { "weekday moved up", [](E& e) { e.Move(static_cast<int>(dial::UnitMove::kUp))->click(); },
            [](const CDialInfo& d) { return d.settings.week.dy == -1 && d.settings.date.dx == 1; } },
    };
    // After all cases the saved text must hold one dial style with every change at once. The date
    // segment 1|YYYY/MM/DD|face|14|2|weight|0|0|1|0 reads, in the order the comment gives, as
    // shown, the pattern, any face, height 14, colour 2, any weight, no italic, no underline, dx 1
    // and dy 0. The [^|]+ and \d+ parts leave free the faces, heights and weights that no case
    // sets.
    ChangeEveryGroupAndUndo<DialEditor, CDialInfo>(
        shell, [&] { return DialOf(shell); }, cases,
        [](const QString& saved) {
            // Shape, minute marks, the marks and hands, then each unit's
            // show, text, face, height, colour, weight, italic, underline,
            // dx, dy, then the spare flag and text.
            const QRegularExpression style(
                QStringLiteral("^1\\|1\\|4\\|1\\|2\\|5\\|2\\|1\\|3\\|1\\|4\\|2\\|2\\|1\\|"
                               "1\\|Tokyo\\|[^|]+\\|\\d+\\|1\\|\\d+\\|0\\|0\\|0\\|0\\|"
                               "1\\|YYYY/MM/DD\\|[^|]+\\|14\\|2\\|\\d+\\|0\\|0\\|1\\|0\\|"
                               "1\\|Mon\\|[^|]+\\|\\d+\\|1\\|700\\|0\\|0\\|0\\|-1\\|0\\|$"));
            // Exactly one match is required; on failure every saved dial style is printed, so the
            // wrong field can be spotted.
            EXPECT_EQ(SavedStyles(saved, kKindDial).filter(style).size(), 1)
                << SavedStyles(saved, kKindDial).join(QLatin1Char('\n')).toStdString();
        });
}

TEST(DialEditorTest, ShowsTheDialAndNamesShapesApart)
{
    Shell shell;
    DialEditor* editor = ShowNewDial(shell);
    ASSERT_NE(editor, nullptr);
    // The dial shape and the mark shapes share a key in the language file.
    EXPECT_NE(editor->Round()->text(), editor->MarkShape(E::kHourMarks)->itemText(dial::kMarkCircle));
    // The quarter mark list holds dial::kMarkShapes entries and the date list one per entry of
    // DialDatePatterns, the same lists the cases index into.
    EXPECT_EQ(editor->MarkShape(E::kQuarterMarks)->count(), dial::kMarkShapes);
    EXPECT_EQ(editor->Pattern(E::kDate)->count(), dial::DialDatePatterns().size());
    EXPECT_FALSE(editor->Drawing()->pixmap().isNull());
    // The picture is copied to an image before the edit, so the comparison does not depend on the
    // editor or pixmap that exists afterwards.
    const QImage before = editor->Drawing()->pixmap().toImage();
    editor->MarkShape(E::kHourMarks)->setCurrentIndex(dial::kMarkLine);
    // The pane is asked again for its editor after the change, because it may no longer be the
    // same object.
    editor = Showing<DialEditor>(shell);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->Drawing()->pixmap().toImage(), before);
}

} // namespace
} // namespace kavet::app::test
