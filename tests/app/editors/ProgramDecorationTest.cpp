/*
 * Tests the program editor's border and background controls, the border pattern picker and the
 * background design window. It also tests the free functions BackgroundFieldStatesFor,
 * SetBackgroundKind, NumberAffixes and BorderPicture. ShowProgram builds a program with one drawn
 * subtitle item and shows its editor, and OpenWindow clicks a button and returns the dialog found
 * as the editor's child. The field cases run through ChangeEveryGroupAndUndo, and the saved
 * project text is checked for border and background values. A parameterised look test opens both
 * windows in each language and requires every visible label and button to be at least as wide as
 * its size hint.
 */
#include "EditorTestSupport.h"
#include "app/editors/BackgroundRules.h"
#include "app/editors/BackgroundWindow.h"
#include "app/editors/BorderPicker.h"
#include "app/editors/ProgramEditor.h"
#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"
#include "model/ScanMode.h"
#include "render/background/BackgroundSettings.h"

namespace kavet::app::test {
namespace {

// A program with a subtitle, so that it compiles, its editor shown.
ProgramEditor* ShowProgram(Shell& shell)
{
    const NodeId program = shell.window->Editor().Add(kKindProgram);
    const NodeId area = shell.window->Editor().Add(kKindSubtitle);
    // AddItem can return null, so Draw runs only on an item that was made.
    if (CInfo* item = shell.tree->AddItem(area, kKindSubtitle)) {
        item->Draw();
    }
    shell.tree->Select(program);
    // Null when the editor shown is not a ProgramEditor; the callers assert on it.
    return Showing<ProgramEditor>(shell);
}

template<typename Window> Window* OpenWindow(ProgramEditor& editor, QAbstractButton* button)
{
    // A window closed before is deleted with the event loop's next turn;
    // the editor outlives it, so the turn is taken here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    button->click();
    // The dialog is looked up among the editor's children after the click.
    return ChildOf<Window>(editor);
}

using ProgramCase = FieldCase<ProgramEditor, CProgramInfo>;

TEST(ProgramEditorTest, BorderAndBackgroundChangeEveryFieldAndUndoToTheOriginal)
{
    Shell shell;
    ASSERT_NE(ShowProgram(shell), nullptr);
    // Steps, speed, background speed and movement store their index plus one: 1 becomes 2, 6
    // becomes 7, 4 becomes 5 and 2 becomes 3. The background kind is stored as the index itself, 3
    // or 1.
    const std::vector<ProgramCase> cases {
        { "border shown", [](ProgramEditor& e) { e.ShowBorder()->click(); },
            [](const CProgramInfo& p) { return p.Show == 1; } },
        { "pattern from the window of drawn patterns",
            [](ProgramEditor& e) {
                // The picker must offer as many patterns as the editor's pattern combo.
                auto* picker = OpenWindow<BorderPicker>(e, e.MorePatterns());
                ASSERT_NE(picker, nullptr);
                EXPECT_EQ(picker->Patterns()->count(), e.Pattern()->count());
                // Picking entry 13 also sets the thickness and pattern length, which the check
                // expects as 4 and 8.
                picker->Pick(13);
            },
            [](const CProgramInfo& p) { return p.Border == 13 && p.Height == 4 && p.patternLength == 8; } },
        { "steps", [](ProgramEditor& e) { e.Steps()->setCurrentIndex(1); },
            [](const CProgramInfo& p) { return p.Steps == 2; } },
        { "speed", [](ProgramEditor& e) { e.Speed()->setCurrentIndex(6); },
            [](const CProgramInfo& p) { return p.Speed == 7; } },
        { "random elements", [](ProgramEditor& e) { e.BackgroundKind()->setCurrentIndex(3); },
            [](const CProgramInfo& p) { return p.backgroundKind == 3; } },
        { "elements ticked and white left out in the design window",
            [](ProgramEditor& e) {
                auto* window = OpenWindow<BackgroundWindow>(e, e.BackgroundDesign());
                ASSERT_NE(window, nullptr);
                // Elements 0 and 5 are ticked; the check expects FilePath "0-5".
                window->Elements()->item(5)->setCheckState(Qt::Checked);
                window->Elements()->item(0)->setCheckState(Qt::Checked);
                // Clicking colour 6 leaves it out, so bgColors[6] becomes 0.
                window->Color(6)->click();
                EXPECT_EQ(window->Frames()->text(), QStringLiteral("12帧")); // six colours, two elements
                window->CloseButton()->click();
            },
            [](const CProgramInfo& p) { return p.FilePath == QStringLiteral("0-5") && p.bgColors[6] == 0; } },
        { "background speed", [](ProgramEditor& e) { e.BackgroundSpeed()->setCurrentIndex(4); },
            [](const CProgramInfo& p) { return p.bgSpeed == 5; } },
        { "background movement", [](ProgramEditor& e) { e.BackgroundMovement()->setCurrentIndex(2); },
            [](const CProgramInfo& p) { return p.bgMovement == 3; } },
        { "classic: the element list no longer suits",
            [](ProgramEditor& e) { e.BackgroundKind()->setCurrentIndex(1); },
            [](const CProgramInfo& p) { return p.backgroundKind == 1 && p.FilePath.isEmpty(); } },
        { "classic element, grid and position in the design window",
            [](ProgramEditor& e) {
                auto* window = OpenWindow<BackgroundWindow>(e, e.BackgroundDesign());
                ASSERT_NE(window, nullptr);
                QListWidget* elements = window->Elements();
                // The third element, index 2, is clicked at the centre of its row as a user would;
                // the check expects file 3.gif, one above the index.
                const QRect cell = elements->visualItemRect(elements->item(2));
                QTest::mouseClick(elements->viewport(), Qt::LeftButton, {}, cell.center());
                window->PerRow()->setValue(4);
                window->PerColumn()->setValue(2);
                // Across index 1 is stored as bgHorizontalAlign 1.
                window->Across()->setCurrentIndex(1);
                // Any frame count other than zero shows that the chosen element and grid give
                // frames.
                EXPECT_NE(window->Frames()->text(), QStringLiteral("0帧"));
                window->CloseButton()->click();
            },
            [](const CProgramInfo& p) {
                return p.FilePath == QStringLiteral("Project/BKFILE/A/3.gif") && p.elementsPerRow == 4
                    && p.elementsPerColumn == 2 && p.bgHorizontalAlign == 1;
            } },
        { "background inverted", [](ProgramEditor& e) { e.InvertBackground()->click(); },
            [](const CProgramInfo& p) { return p.ColorNegate == 1; } },
    };
    ChangeEveryGroupAndUndo<ProgramEditor, CProgramInfo>(
        shell, [&] { return shell.tree->ProgramOf(shell.tree->Selected()); }, cases,
        [](const QString& saved) {
            // The Dither value traced: kind 1, positions 1 and 0, cells 4 and 2, speed 5, movement
            // 3, and seven colour flags with the one at index 6 cleared.
            EXPECT_TRUE(
                saved.contains(QRegularExpression(QStringLiteral("<Show>1</Show>\\s*<Border>13</Border>"))))
                << saved.toStdString();
            EXPECT_TRUE(saved.contains(QStringLiteral("<FilePath>Project/BKFILE/A/3.gif</FilePath>")))
                << saved.toStdString();
            // Kind, positions, cells, speed, movement, then the colours.
            EXPECT_TRUE(saved.contains(QStringLiteral("<Dither>1|1|0|4|2|5|3|1111110</Dither>")))
                << saved.toStdString();
        });
    // The thickness shown is the pattern's.
    auto* editor = Showing<ProgramEditor>(shell);
    // Pattern 18 is chosen after the undo run; the editor is fetched again before its thickness is
    // read.
    editor->Pattern()->setCurrentIndex(18);
    editor = Showing<ProgramEditor>(shell);
    // Pattern 18 shows a thickness of 7, the same entry BorderPictureTest checks as 7 pixels
    // thick.
    EXPECT_EQ(editor->BorderHeight()->text(), QStringLiteral("7"));
}

TEST(ProgramEditorTest, ABackgroundFileThatHasGoneIsShownAndKeptOnSave)
{
    Shell shell;
    ASSERT_NE(ShowProgram(shell), nullptr);
    CProgramInfo& program = *shell.tree->ProgramOf(shell.tree->Selected());
    // The fields are set on the model directly, and Showing shows the editor again so it reads
    // them.
    program.backgroundKind = 2;
    program.FilePath = QStringLiteral("Project/BKFILE/B/gone.gif");
    auto* editor = Showing<ProgramEditor>(shell);
    EXPECT_TRUE(editor->BackgroundMissing()->isVisibleTo(editor));
    EXPECT_TRUE(editor->BackgroundMissing()->text().contains(QStringLiteral("gone.gif")));
    // The project text still names the missing file, so a save does not lose it.
    EXPECT_TRUE(
        ProjectText(*shell.tree).contains(QStringLiteral("<FilePath>Project/BKFILE/B/gone.gif</FilePath>")));
    program.backgroundKind = 1;
    // Kind 1 with a file that exists hides the missing label.
    program.FilePath = QStringLiteral("Project/BKFILE/A/3.gif");
    editor = Showing<ProgramEditor>(shell);
    EXPECT_FALSE(editor->BackgroundMissing()->isVisibleTo(editor));
}

TEST(ProgramEditorTest, BackgroundKindsUseTheirOwnSettings)
{
    struct Case {
        int kind;
        BackgroundFieldStates states;
    };
    // design, elements, ticked, colours, grid, file, import, movement
    for (const Case& c : { Case { 0, {} }, Case { 1, { true, true, false, true, true, false, false, false } },
             Case { 2, { true, false, false, false, false, true, false, false } },
             Case { 3, { true, true, true, true, false, false, true, true } },
             Case { 4, { true, false, false, false, false, true, false, false } },
             Case { 5, { true, false, false, false, false, true, false, false } } }) {
        const BackgroundFieldStates s = BackgroundFieldStatesFor(c.kind);
        const auto fields = [](const BackgroundFieldStates& f) {
            return std::vector<bool> { f.design, f.elements, f.checkedElements, f.colors, f.grid, f.file,
                f.import, f.movement };
        };
        // Both sides are turned into vectors in the order of the comment above, so a mismatch
        // prints which field differs.
        EXPECT_EQ(fields(s), fields(c.states)) << c.kind;
    }
    CProgramInfo program;
    program.FilePath = QStringLiteral("Project/BKFILE/E/sky.gif");
    // Switching to kind 5 keeps the file path, while kind 4 clears it, though both enable the file
    // field.
    SetBackgroundKind(program, 5);
    EXPECT_EQ(program.FilePath, QStringLiteral("Project/BKFILE/E/sky.gif"));
    SetBackgroundKind(program, 4);
    EXPECT_TRUE(program.FilePath.isEmpty());
    // NumberAffixes splits a format around %1: what comes before is the prefix and what follows is
    // the suffix.
    EXPECT_EQ(NumberAffixes(QStringLiteral("行:%1")).prefix, QStringLiteral("行:"));
    EXPECT_EQ(NumberAffixes(QStringLiteral("%1 per row")).suffix, QStringLiteral(" per row"));
}

TEST(BorderPickerTest, OffersTheScreensPatternsEachDrawnAtItsThickness)
{
    const ModelEnvironment environment;
    CScreenInfo screen(environment);
    LanguageDocument texts;
    struct Case {
        int colors;
        int scanMode;
        int count;
    };
    // Traced counts: 20 patterns with colours 0, 48 with colours 2, and 40 with colours 1 in
    // sub-pixel scan mode.
    for (const Case& c : { Case { 0, 1, 20 }, Case { 2, 1, 48 }, Case { 1, scanmode::kSubPixel, 40 } }) {
        screen.Colors = static_cast<uint8_t>(c.colors);
        screen.ScanMode = static_cast<uint8_t>(c.scanMode);
        int picked = -1;
        // The callback records the entry picked.
        BorderPicker picker(screen, texts, 0, [&picked](int border) { picked = border; });
        EXPECT_EQ(picker.Patterns()->count(), c.count) << c.colors;
        picker.Pick(c.count - 1);
        EXPECT_EQ(picked, c.count - 1);
        // Picking one past the last entry does not call the callback, so picked keeps the last
        // valid index.
        picker.Pick(c.count);
        EXPECT_EQ(picked, c.count - 1);
    }
    // Entry 18 is 7 pixels thick: the top seven rows of the picture hold
    // its pixels, the row below the band is black inside the side strips.
    screen.Colors = 2;
    screen.ScanMode = 1;
    const QImage picture = BorderPicture(screen, 18, 40, 20, 1).toImage();
    // True when any pixel from column 8 to 31 of row y is not black.
    const auto rowLit = [&picture](int y) {
        for (int x = 8; x < 32; ++x) {
            if (picture.pixel(x, y) != qRgb(0, 0, 0)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(rowLit(3));
    // Row 9 lies below the seven-row band, so it stays black.
    EXPECT_FALSE(rowLit(9));
}

// The two windows at their usual size in both languages: no text cut short.
class DecorationWindowLookTest : public testing::TestWithParam<int> { };

TEST_P(DecorationWindowLookTest, ShowsEveryTextUncut)
{
    Shell shell(GetParam());
    ProgramEditor* editor = ShowProgram(shell);
    ASSERT_NE(editor, nullptr);
    // Kind 1 makes the design button usable; the editor is then fetched again.
    editor->BackgroundKind()->setCurrentIndex(1);
    editor = Showing<ProgramEditor>(shell);
    const QString folder = qEnvironmentVariable("KAVET_EDITOR_SHOTS");
    int shot = 0;
    for (QAbstractButton* opener : { static_cast<QAbstractButton*>(editor->MorePatterns()),
             static_cast<QAbstractButton*>(editor->BackgroundDesign()) }) {
        // Enabled by force, so the click opens the window whatever the current settings allow.
        opener->setEnabled(true);
        opener->click();
        QDialog* window = ChildOf<QDialog>(*editor);
        ASSERT_NE(window, nullptr);
        // Events are processed so the layout settles before the widths are compared.
        QCoreApplication::processEvents();
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                // A label narrower than its size hint would cut its text.
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            }
        }
        if (!folder.isEmpty()) {
            window->grab().save(
                QDir(folder).filePath(QStringLiteral("window-%1-%2.png").arg(shot).arg(GetParam())));
        }
        ++shot;
        window->close();
        // Deferred deletes are run, so the next ChildOf<QDialog> does not return the dialog just
        // closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs once for each of the two language ids.
INSTANTIATE_TEST_SUITE_P(Languages, DecorationWindowLookTest, testing::Values(2057, 2052));

} // namespace
} // namespace kavet::app::test
