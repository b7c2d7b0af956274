/*
 * Tests the rich text area editor and its text window. It covers making multi-line and single-line
 * items, field changes with undo, formatting kept through a project save and reload, the
 * one-paragraph rule of single-line text, a missing document, content too large to show, a
 * language switch and window layout. ShowTextArea builds a program with a rich text area and shows
 * its editor, and CurrentText finds the item being edited. Before reading the document file at
 * Path(), the tests close the window and run pending events, then read the file with ReadAll.
 */
#include "app/editors/RichTextEditor.h"

#include "EditorTestSupport.h"
#include "model/CAreaInfo.h"
#include "model/ItemKind.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/richtext/EditorChoices.h"
#include "render/richtext/RichTextUnits.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QTextBlock>

namespace kavet::app::test {
namespace {

// The selected item of the selected area, else its first.
CRichTextInfo* CurrentText(Shell& shell)
{
    // Null when no area is selected or the area has no items.
    const CAreaInfo* area = shell.tree->AreaOf(shell.tree->Selected());
    if (!area || area->ItemCount() == 0) {
        return nullptr;
    }
    for (int i = 0; i < area->ItemCount(); ++i) {
        if (area->Item(i)->selected) {
            // The first selected item wins; the cast gives null if that item is not rich text.
            return dynamic_cast<CRichTextInfo*>(area->Item(i));
        }
    }
    return dynamic_cast<CRichTextInfo*>(area->Item(0));
}

// A program with a rich text area, the area's editor shown.
RichTextEditor* ShowTextArea(Shell& shell)
{
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindRichText);
    return Showing<RichTextEditor>(shell);
}

QString ReadAll(const QString& path)
{
    QFile file(path);
    // Read as Latin-1, since the test only looks for plain RTF control words and text; empty when
    // the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

using RichTextCase = FieldCase<RichTextEditor, CRichTextInfo>;

TEST(RichTextEditorTest, CreatesATextChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    RichTextEditor* editor = ShowTextArea(shell);
    ASSERT_NE(editor, nullptr);
    QUndoStack& stack = shell.window->Editor().Stack();
    // Taken before the item exists, so the final double undo can be compared with it.
    const QString original = ProjectText(*shell.tree);

    // The multi-line button makes a new item; the shown editor is looked up again afterwards
    // rather than reusing the old pointer.
    editor->MultiLineButton()->click();
    editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(CurrentText(shell), nullptr);
    // Multi-line items start with line mode "M" and vertical placement 0.
    EXPECT_EQ(CurrentText(shell)->LineMode(), QStringLiteral("M"));
    EXPECT_EQ(CurrentText(shell)->VerticalAlign(), 0);
    EXPECT_EQ(editor->Items()->count(), 1);
    // The new item's editor opens on it; what is typed is drawn at once.
    ASSERT_NE(editor->Window(), nullptr);
    QTest::keyClicks(editor->Window()->Edit(), QStringLiteral("Open 9-5"));
    // Typing draws at once: the item already has one frame.
    EXPECT_EQ(CurrentText(shell)->frameCount, 1);

    // Effect index 15 is stored as 16 and speed index 14 as 15; placement button 2 gives
    // VerticalAlign 2.
    const std::vector<RichTextCase> cases {
        { "placement", [](RichTextEditor& e) { e.Window()->Placement(2)->click(); },
            [](const CRichTextInfo& t) { return t.VerticalAlign() == 2; } },
        { "effect", [](RichTextEditor& e) { e.Effect()->setCurrentIndex(15); },
            [](const CRichTextInfo& t) { return t.effect == 16 && t.frameCount == 1; } },
        { "speed", [](RichTextEditor& e) { e.Speed()->setCurrentIndex(14); },
            [](const CRichTextInfo& t) { return t.speed == 15; } },
        { "hold time", [](RichTextEditor& e) { e.HoldTime()->setValue(9); },
            [](const CRichTextInfo& t) { return t.holdTime == 9; } },
    };
    ChangeEveryGroupAndUndo<RichTextEditor, CRichTextInfo>(
        shell, [&] { return CurrentText(shell); }, cases,
        [](const QString& saved) {
            // Exactly one style line must be a document named .\Project\<digits>.rtf followed by
            // M, 2, 16, 15 and 9.
            const QStringList styles = SavedStyles(saved, kKindRichText);
            // Document, line mode, placement, effect, speed, hold time.
            EXPECT_EQ(styles
                          .filter(QRegularExpression(
                              QStringLiteral("^\\.\\\\Project\\\\\\d+\\.rtf\\|M\\|2\\|16\\|15\\|9$")))
                          .size(),
                1)
                << styles.join(QLatin1Char('\n')).toStdString();
        });
    // Effects 17 and 18 move a multi-line text as one column: no placement.
    editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Window(), nullptr);
    EXPECT_TRUE(editor->Window()->Placement(1)->isEnabled());
    // Index 16 is effect 17 by the same index-plus-one rule, and it disables placement.
    editor->Effect()->setCurrentIndex(16);
    EXPECT_FALSE(editor->Window()->Placement(1)->isEnabled());
    // Undoes the effect change just made, so the next undo reaches the item's creation.
    stack.undo();
    // Undoing the creation gives back the project as it was.
    stack.undo();
    EXPECT_EQ(FirstDifference(ProjectText(*shell.tree), original), "");
    // No messages were shown at any point.
    EXPECT_TRUE(shell.sink.shown.empty());
}

// Two installed faces to type with.
QStringList TwoFaces()
{
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (faces.size() < 2 && !QFontDatabase::isPrivateFamily(family)) {
            faces << family;
        }
    }
    return faces;
}

// One run of characters as it should read back: text, face, pixel size, bold and colour.
struct TypedRun {
    QString text;
    QString face;
    int size;
    bool bold;
    int32_t color;
};

TEST(RichTextEditorTest, TypedFormattingSurvivesSavingAndReloadingTheProject)
{
    Shell shell;
    shell.tree->CurrentScreen()->Colors = 2;
    RichTextEditor* editor = ShowTextArea(shell);
    ASSERT_NE(editor, nullptr);
    editor->MultiLineButton()->click();
    editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(editor, nullptr);
    RichTextWindow* window = editor->Window();
    ASSERT_NE(window, nullptr);
    const QStringList faces = TwoFaces();
    ASSERT_EQ(faces.size(), 2);
    QTextEdit* edit = window->Edit();

    // Typing order: "Big" in the first face at 20 and bold; bold off, size 13 and the second face
    // for "small"; size 30 and colour entry 1 for "Huge".
    window->Face()->setCurrentFont(QFont(faces[0]));
    window->FontSize()->setValue(20);
    window->StyleButton(RichTextWindow::kBold)->click();
    QTest::keyClicks(edit, QStringLiteral("Big"));
    window->StyleButton(RichTextWindow::kBold)->click();
    window->FontSize()->setValue(13);
    window->Face()->setCurrentFont(QFont(faces[1]));
    QTest::keyClicks(edit, QStringLiteral("small"));
    window->FontSize()->setValue(30);
    // activated is emitted directly because setting a combo's index from code does not emit it;
    // the window reacts to a user's pick.
    emit window->Colors()->activated(1);
    QTest::keyClicks(edit, QStringLiteral("Huge"));
    // Return starts the second paragraph, which is centred and given spacing mode 1 before "Mid"
    // is typed.
    QTest::keyClick(edit, Qt::Key_Return);
    window->Alignment(1)->click();
    window->SpacingMode()->setCurrentIndex(1);
    emit window->SpacingMode()->activated(1);
    window->SpacingValue()->setValue(2.0);
    QTest::keyClicks(edit, QStringLiteral("Mid"));
    const QString path = window->Path();
    window->close();
    QCoreApplication::processEvents();
    // The closed window left an RTF document at its path.
    EXPECT_TRUE(ReadAll(path).startsWith(QStringLiteral("{\\rtf1")));

    ProjectTree& tree = *shell.tree;
    // Remembered as a path, so the area is found again after the project is reopened.
    const NodePath where = PathOf(tree, tree.Selected());
    const QString projectFile = shell.File(QStringLiteral("demo/LEDProject.kvled"));
    ASSERT_TRUE(shell.window->SaveProject());
    ASSERT_TRUE(shell.window->OpenProject(projectFile));
    const NodeId area = NodeAt(tree, where);
    ASSERT_EQ(tree.Kind(area), kKindRichText);
    tree.Select(area);
    editor = Showing<RichTextEditor>(shell);
    ASSERT_NE(editor, nullptr);
    // The window opens on the document read back from disk.
    window = editor->OpenWindow();
    ASSERT_NE(window, nullptr);

    // "Mid" carries the format of "Huge", the format in force when Return was pressed.
    const std::vector<TypedRun> expected { { "Big", faces[0], 20, true, 0x0000FF },
        { "small", faces[1], 13, false, 0x0000FF }, { "Huge", faces[1], 30, false, 0x00FF00 },
        { "Mid", faces[1], 30, false, 0x00FF00 } };
    const QTextDocument& doc = *window->Edit()->document();
    std::vector<TypedRun> found;
    // Each fragment is a run with one character format, so four fragments are expected, one per
    // typed piece.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            found.push_back({ f.text(), RichTextUnits::Family(format), RichTextUnits::PixelSize(format),
                format.fontWeight() >= QFont::Bold, EditorChoices::TextColorOf(format) });
        }
    }
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].text, expected[i].text) << i;
        EXPECT_EQ(found[i].face, expected[i].face) << i;
        EXPECT_EQ(found[i].size, expected[i].size) << i;
        EXPECT_EQ(found[i].bold, expected[i].bold) << i;
        EXPECT_EQ(found[i].color, expected[i].color) << i;
    }
    // The Return made exactly two paragraphs, left and centred.
    ASSERT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(doc.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(RichTextUnits::SpacingOf(doc.begin().blockFormat()),
        (RichTextUnits::LineSpacing { RichTextUnits::LineSpacing::Mode::Multiple, 20 }));
    // The second paragraph's spacing mode differs from the first's, as set in the window.
    EXPECT_EQ(RichTextUnits::SpacingOf(doc.begin().next().blockFormat()),
        (RichTextUnits::LineSpacing { RichTextUnits::LineSpacing::Mode::Exact, 556 }));
    // The editor shows what it finds at the cursor.
    QTextCursor start(window->Edit()->document());
    // Position 1 is after the first character of "Big", so the cursor format is bold at size 20.
    start.setPosition(1);
    window->Edit()->setTextCursor(start);
    EXPECT_TRUE(window->StyleButton(RichTextWindow::kBold)->isChecked());
    EXPECT_EQ(window->FontSize()->value(), 20);
}

TEST(RichTextEditorTest, ASingleLineKeepsOneParagraphWhateverIsPastedOrTyped)
{
    Shell shell;
    RichTextEditor* editor = ShowTextArea(shell);
    ASSERT_NE(editor, nullptr);
    // Single-line items start with line mode "S" and vertical placement 1.
    editor->SingleLineButton()->click();
    editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(CurrentText(shell), nullptr);
    EXPECT_EQ(CurrentText(shell)->LineMode(), QStringLiteral("S"));
    EXPECT_EQ(CurrentText(shell)->VerticalAlign(), 1);
    RichTextWindow* window = editor->Window();
    ASSERT_NE(window, nullptr);
    // Line spacing has no meaning for one line, so its control is hidden.
    EXPECT_FALSE(window->SpacingMode()->isVisibleTo(window));

    QApplication::clipboard()->setText(QStringLiteral("first paragraph\nsecond paragraph"));
    // Pasted line breaks are dropped and the two lines join into one paragraph.
    window->Edit()->paste();
    EXPECT_EQ(window->Edit()->document()->blockCount(), 1);
    EXPECT_EQ(window->Edit()->toPlainText(), QStringLiteral("first paragraphsecond paragraph"));
    // Return adds no paragraph either, in the window or in the item's own document.
    QTest::keyClick(window->Edit(), Qt::Key_Return);
    QTest::keyClicks(window->Edit(), QStringLiteral("!"));
    EXPECT_EQ(window->Edit()->document()->blockCount(), 1);
    EXPECT_EQ(CurrentText(shell)->Holder().Document().blockCount(), 1);

    const QString path = window->Path();
    window->close();
    QCoreApplication::processEvents();
    const QString written = ReadAll(path);
    // The lookahead counts \par only as a whole control word, not as the start of a longer one;
    // exactly one is expected.
    EXPECT_EQ(written.count(QRegularExpression(QStringLiteral("\\\\par(?![a-z])"))), 1)
        << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("paragraphsecond paragraph!"))) << written.toStdString();
}

TEST(RichTextEditorTest, AnItemWhoseDocumentIsGoneSaysSoAndStaysInTheProject)
{
    Shell shell(2057);
    RichTextEditor* editor = ShowTextArea(shell);
    ASSERT_NE(editor, nullptr);
    editor->MultiLineButton()->click();
    editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Window(), nullptr);
    const QString path = editor->Window()->Path();
    // Closing writes the document, which is then deleted to simulate a file gone missing.
    editor->Window()->close();
    QCoreApplication::processEvents();
    const QString content = CurrentText(shell)->content;
    ASSERT_TRUE(QFile::remove(path));

    // Shown again, the editor notices the missing document.
    editor = Showing<RichTextEditor>(shell);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->MissingFile()->isVisibleTo(editor));
    EXPECT_EQ(editor->MissingFile()->text(), QStringLiteral("The file does not exist."));
    // Edit does not open a window on a missing file and reports FileNotExist.
    editor->EditButton()->click();
    EXPECT_EQ(editor->Window(), nullptr);
    EXPECT_TRUE(shell.sink.Keys().contains(QStringLiteral("FileNotExist")));

    const QString projectFile = shell.File(QStringLiteral("demo/LEDProject.kvled"));
    ASSERT_TRUE(shell.window->SaveProject());
    // The saved project still has exactly one style line naming the item's document.
    EXPECT_EQ(SavedStyles(ReadAll(projectFile), kKindRichText).filter(content).size(), 1);
    // Saving does not recreate the deleted document.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RichTextEditorTest, TooLargeAContentIsReportedAndTheTextKept)
{
    Shell shell;
    RichTextEditor* editor = ShowTextArea(shell);
    ASSERT_NE(editor, nullptr);
    editor->SingleLineButton()->click();
    editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(editor, nullptr);
    editor->Effect()->setCurrentIndex(18); // scroll left: one line as long as the text
    RichTextWindow* window = editor->Window();
    ASSERT_NE(window, nullptr);
    // 720 wide characters at size 200 on one scrolling line give content too large to show.
    window->FontSize()->setValue(200);
    const QString text(720, QLatin1Char('W'));
    QApplication::clipboard()->setText(text);
    window->Edit()->paste();
    EXPECT_TRUE(shell.sink.Keys().contains(QString::fromLatin1(CRichTextInfo::kTooLongKey)));
    // The text is reported but kept as pasted, not cut.
    EXPECT_EQ(window->Edit()->toPlainText(), text);
}

TEST(RichTextEditorTest, TheEditorWindowFollowsALanguageSwitch)
{
    Shell shell(2052);
    RichTextEditor* editor = ShowTextArea(shell);
    ASSERT_NE(editor, nullptr);
    editor->MultiLineButton()->click();
    editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Window(), nullptr);
    EXPECT_EQ(editor->Window()->windowTitle(), QStringLiteral("多行文本"));
    // Switching language retitles the open window and relabels the editor's own buttons while both
    // stay open.
    shell.window->Action(Command::LanguageEnglish)->trigger();
    EXPECT_EQ(editor->Window()->windowTitle(), QStringLiteral("Multi-line text"));
    EXPECT_EQ(editor->Window()->Placement(1)->text(), QStringLiteral("Middle"));
    EXPECT_EQ(editor->MultiLineButton()->text(), QStringLiteral("New multi-line text"));
}

// The editor window in both languages: no text is cut short. With
// KAVET_EDITOR_SHOTS naming a folder, the pictures are saved there.
class RichTextWindowLookTest : public testing::TestWithParam<int> { };

TEST_P(RichTextWindowLookTest, ShowsEveryTextUncut)
{
    Shell shell(GetParam());
    RichTextEditor* editor = ShowTextArea(shell);
    ASSERT_NE(editor, nullptr);
    const QString folder = qEnvironmentVariable("KAVET_EDITOR_SHOTS");
    // Each button makes a new item and opens its window, multi-line first.
    for (QPushButton* make : { editor->MultiLineButton(), editor->SingleLineButton() }) {
        make->click();
        editor = dynamic_cast<RichTextEditor*>(shell.window->Properties()->Editor());
        ASSERT_NE(editor, nullptr);
        RichTextWindow* window = editor->Window();
        ASSERT_NE(window, nullptr);
        // Sample text, so the window lays out with something to show.
        QTest::keyClicks(window->Edit(), QStringLiteral("LED 12:00"));
        QCoreApplication::processEvents();
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
            }
        }
        if (!folder.isEmpty()) {
            window->grab().save(QDir(folder).filePath(QStringLiteral("richtext-%1-%2.png")
                                                          .arg(window->SingleLine() ? "single" : "multi")
                                                          .arg(GetParam())));
        }
        window->close();
        // Events run after the close, so the window has finished closing before the next item is
        // made.
        QCoreApplication::processEvents();
    }
}

// Runs once for each of the two language ids.
INSTANTIATE_TEST_SUITE_P(Languages, RichTextWindowLookTest, testing::Values(2057, 2052));

} // namespace
} // namespace kavet::app::test
