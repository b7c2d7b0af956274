/*
 * Tests the picture and animation editors through a whole Shell: choosing a file makes the item
 * and copies the file into the project folder, each control changes one field that undo restores,
 * and files that are refused leave the undo stack, the tree and the project folder as they were.
 * Test files are written outside the project folder with Outside, PNG bytes are built in memory
 * with Png, and CurrentItem reads the first item of the selected area. In the field cases the
 * first case chooses the file, because no item exists before it and the later cases edit that
 * item. A parameterised suite deletes the copied file between a save and a reload, then checks the
 * missing-file message and that the project text comes back unchanged.
 */
#include "../../render_picture/PictureFixture.h"
#include "EditorTestSupport.h"
#include "app/editors/AnimationEditor.h"
#include "app/editors/MediaFileRow.h"
#include "app/editors/PictureEditor.h"
#include "model/CAreaInfo.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "render/picture/CAnimationInfo.h"
#include "render/picture/CImageInfo.h"

namespace kavet::app::test {
namespace {

using kavet::testing::MakeGif;
using kavet::testing::MakeImage;
using kavet::testing::WriteBytes;

// Looks up the area of the selected node and casts its first item to Item. It returns null when
// AreaOf gives null, when the area has no items, or when the first item is of another type, so the
// tests can assert that no item exists yet.
template<typename Item> Item* CurrentItem(Shell& shell)
{
    const CAreaInfo* area = shell.tree->AreaOf(shell.tree->Selected());
    return area && area->ItemCount() > 0 ? dynamic_cast<Item*>(area->Item(0)) : nullptr;
}

// A file outside the program's folder, as the user would pick one.
QString Outside(Shell& shell, const QString& name, const QByteArray& bytes)
{
    const QString path = shell.File(name);
    // EXPECT rather than ASSERT, because gtest ASSERT needs a void function. A failed write is
    // recorded with the path, the path is still returned, and the test fails later on the missing
    // file.
    EXPECT_TRUE(WriteBytes(path, bytes)) << path.toStdString();
    return path;
}

// Draws an image with MakeImage and saves it as PNG into a byte array through a QBuffer. The tests
// use different widths, so the decoded Width() shows which file an item holds, for example 100 for
// a.png and 30 for b.png.
QByteArray Png(int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before QImage::save can write into the byte array.
    buffer.open(QIODevice::WriteOnly);
    MakeImage(width, height, { { 1, 1, qRgb(255, 0, 0) } }).save(&buffer, "PNG");
    return bytes;
}

// Where a chosen file's copy is expected, inside the project folder; the tests check this path to
// see whether a copy was made or removed.
QString InProject(Shell& shell, const QString& name)
{
    return QDir(shell.paths->ProjectFolder()).filePath(name);
}

using PictureCase = FieldCase<PictureEditor, CImageInfo>;

TEST(PictureEditorTest, CreatesAPictureChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindPicture);
    // Adding a picture area shows its editor but makes no item; only a chosen file does that.
    ASSERT_NE(Showing<PictureEditor>(shell), nullptr);
    ASSERT_EQ(CurrentItem<CImageInfo>(shell), nullptr);
    const QString chosen = Outside(shell, QStringLiteral("sign.png"), Png(100, 40));

    // Most combo indexes are stored one higher: effect index 16 becomes 17 and speed index 14
    // becomes 15. The zoom index 3 is stored as 3.
    const std::vector<PictureCase> cases {
        { "file chosen: the item is made with a copy in the project folder",
            [&](PictureEditor& e) { e.ChooseFile(chosen); },
            [&](const CImageInfo& p) {
                // The item keeps the relative name "Project/sign.png", while the copied file is in
                // the project folder and the chosen file stays outside it.
                return p.content == QStringLiteral("Project/sign.png") && p.picture.Width() == 100
                    && QFileInfo(InProject(shell, QStringLiteral("sign.png"))).isFile();
            } },
        { "zoom mode", [](PictureEditor& e) { e.ZoomMode()->setCurrentIndex(3); },
            [](const CImageInfo& p) { return p.zoomMode == 3 && p.frameCount == 1; } },
        { "invert", [](PictureEditor& e) { e.Invert()->click(); },
            [](const CImageInfo& p) { return p.invert == 1; } },
        { "effect", [](PictureEditor& e) { e.Display()->Effect()->setCurrentIndex(16); },
            [](const CImageInfo& p) { return p.effect == 17; } },
        { "speed", [](PictureEditor& e) { e.Display()->Speed()->setCurrentIndex(14); },
            [](const CImageInfo& p) { return p.speed == 15; } },
        { "hold time", [](PictureEditor& e) { e.Display()->HoldTime()->setValue(9); },
            [](const CImageInfo& p) { return p.holdTime == 9; } },
    };
    // The saved style joins the chosen file with 3, 17, 15 and 9 from the zoom, effect, speed and
    // hold cases, then a final 1.
    ChangeEveryGroupAndUndo<PictureEditor, CImageInfo>(
        shell, [&] { return CurrentItem<CImageInfo>(shell); }, cases,
        [](const QString& saved) {
            EXPECT_TRUE(
                SavedStyles(saved, kKindPicture).contains(QStringLiteral("Project/sign.png|3|17|15|9|1")));
        });
    // No message reached the sink while the item was made, edited and undone.
    EXPECT_TRUE(shell.sink.shown.empty());
}

TEST(PictureEditorTest, ReplacingThePictureIsUndoneWithThePreviousPictureShown)
{
    Shell shell;
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindPicture);
    Showing<PictureEditor>(shell)->ChooseFile(Outside(shell, QStringLiteral("a.png"), Png(100, 40)));
    auto* editor = Showing<PictureEditor>(shell);
    ASSERT_NE(editor, nullptr);
    // Choosing a second file replaces the picture in the same item; b.png is 30 wide, so its width
    // is checked right after.
    editor->ChooseFile(Outside(shell, QStringLiteral("b.png"), Png(30, 20)));
    ASSERT_EQ(CurrentItem<CImageInfo>(shell)->picture.Width(), 30);
    // The replaced copy stays on disk while its step can still be undone, because undo shows it
    // again.
    EXPECT_TRUE(QFileInfo(InProject(shell, QStringLiteral("a.png"))).isFile());
    // Undo gives back both the stored name and the decoded picture, which is 100 wide again.
    shell.window->Editor().Stack().undo();
    const CImageInfo* picture = CurrentItem<CImageInfo>(shell);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->content, QStringLiteral("Project/a.png"));
    EXPECT_EQ(picture->picture.Width(), 100);
}

TEST(PictureEditorTest, AReplacedPictureGoesWhenItsStepIsDroppedUnlessShownElsewhere)
{
    struct Case {
        const char* name;
        // Either way the replacement with b.png is recorded; only undone changes whether it is
        // still in force when Forget runs.
        bool undone; // the replacement undone before the history is dropped
        bool shownElsewhere; // another area shows the replaced picture
        // Whether a.png is still in the project folder after the history is dropped.
        bool replacedStays;
    } cases[] = {
        { "dropped in force", false, false, false },
        { "dropped in force, shown elsewhere", false, true, true },
        { "dropped undone", true, false, true },
    };
    // Traced cases: with the replacement in force and a.png used nowhere else, a.png is deleted; a
    // second area naming it, or an undone replacement, keeps it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        shell.window->Editor().Add(kKindProgram);
        shell.window->Editor().Add(kKindPicture);
        Showing<PictureEditor>(shell)->ChooseFile(Outside(shell, QStringLiteral("a.png"), Png(100, 40)));
        Showing<PictureEditor>(shell)->ChooseFile(Outside(shell, QStringLiteral("b.png"), Png(30, 20)));
        if (c.undone) {
            shell.window->Editor().Stack().undo();
        }
        if (c.shownElsewhere) {
            ProjectTree& tree = *shell.tree;
            // A second picture area whose item names a.png, so the replaced file is still in use
            // when the history goes.
            tree.AddItem(tree.AddArea(kKindPicture), kKindPicture)->content = QStringLiteral("Project/a.png");
        }
        // Forget drops the undo history, and with it the steps that could bring a.png back.
        shell.window->Editor().Forget();
        EXPECT_EQ(QFileInfo(InProject(shell, QStringLiteral("a.png"))).isFile(), c.replacedStays);
        // b.png stays in every case, including the one where its step was undone.
        EXPECT_TRUE(QFileInfo(InProject(shell, QStringLiteral("b.png"))).isFile());
    }
}

TEST(PictureEditorTest, AFileThatCannotBeDecodedIsReportedAndChangesNothing)
{
    Shell shell;
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindPicture);
    // Step count before the failed choice; a refused file must add no undo step.
    const int steps = shell.window->Editor().Stack().count();
    // The bytes are plain text, so decoding fails even though the name ends in .png.
    Showing<PictureEditor>(shell)->ChooseFile(Outside(shell, QStringLiteral("notes.png"), "not a picture"));
    // Exactly one message is shown, the image load failure, and nothing else.
    EXPECT_EQ(shell.sink.Keys(), QStringList { QString::fromLatin1(CImageInfo::kLoadFailedKey) });
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps);
    EXPECT_EQ(CurrentItem<CImageInfo>(shell), nullptr);
    // A refused file is not copied into the project folder.
    EXPECT_FALSE(QFileInfo::exists(InProject(shell, QStringLiteral("notes.png"))));
}

using AnimationCase = FieldCase<AnimationEditor, CAnimationInfo>;

TEST(AnimationEditorTest, CreatesAnAnimationChangesEveryGroupAndUndoesToTheOriginal)
{
    Shell shell;
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindAnimation);
    ASSERT_NE(Showing<AnimationEditor>(shell), nullptr);
    ASSERT_EQ(CurrentItem<CAnimationInfo>(shell), nullptr);
    // A five-frame GIF; the first case checks that frameCount and the editor's frame count label
    // both read 5.
    const QString chosen = Outside(shell, QStringLiteral("blink.gif"), MakeGif(8, 4, 5));

    const std::vector<AnimationCase> cases {
        { "file chosen: the item is made and shows its frames",
            [&](AnimationEditor& e) { e.ChooseFile(chosen); },
            [&](const CAnimationInfo& a) {
                // The editor is looked up again inside the check, and its frame count label is
                // compared as text.
                const auto* editor = dynamic_cast<AnimationEditor*>(shell.window->Properties()->Editor());
                return a.content == QStringLiteral("Project/blink.gif") && a.frameCount == 5 && editor
                    && editor->FrameCount()->text() == QStringLiteral("5");
            } },
        { "frame time typed, one step",
            [](AnimationEditor& e) {
                // Selecting everything first makes the typed digits replace the current delay
                // instead of being added to it.
                e.FrameDelay()->selectAll();
                QTest::keyClicks(e.FrameDelay(), QStringLiteral("120"));
            },
            [](const CAnimationInfo& a) { return a.frameDelay == 120; } },
        { "invert", [](AnimationEditor& e) { e.Invert()->click(); },
            [](const CAnimationInfo& a) { return a.invert == 1; } },
    };
    // The saved style holds the delay 120, the file's project name and 1 for the inverted item.
    ChangeEveryGroupAndUndo<AnimationEditor, CAnimationInfo>(
        shell, [&] { return CurrentItem<CAnimationInfo>(shell); }, cases,
        [](const QString& saved) {
            EXPECT_TRUE(
                SavedStyles(saved, kKindAnimation).contains(QStringLiteral("120|Project/blink.gif|1")));
        });
}

TEST(AnimationEditorTest, ASingleFrameIsRefusedAndChangesNothing)
{
    Shell shell;
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(kKindAnimation);
    const int steps = shell.window->Editor().Stack().count();
    Showing<AnimationEditor>(shell)->ChooseFile(
        Outside(shell, QStringLiteral("still.gif"), MakeGif(8, 4, 1)));
    EXPECT_EQ(shell.sink.Keys(), QStringList { QString::fromLatin1(CImageInfo::kLoadFailedKey) });
    // A refused GIF adds no undo step and leaves the area without an item.
    EXPECT_EQ(shell.window->Editor().Stack().count(), steps);
    EXPECT_EQ(CurrentItem<CAnimationInfo>(shell), nullptr);
}

// A media file gone between two sessions: the editor says so and a save
// keeps the item with its file name.
class MissingMediaEditorTest : public ::testing::TestWithParam<int> { };

TEST_P(MissingMediaEditorTest, ShowsTheMessageAndLosesNothingOnSave)
{
    Shell shell(2057);
    shell.window->Editor().Add(kKindProgram);
    shell.window->Editor().Add(GetParam());
    // The parameter chooses the kind, and with it the file name and the bytes written: a PNG for
    // pictures, a three-frame GIF otherwise.
    const bool picture = GetParam() == kKindPicture;
    const QString name = picture ? QStringLiteral("gone.png") : QStringLiteral("gone.gif");
    const QString chosen = Outside(shell, name, picture ? Png(20, 10) : MakeGif(8, 4, 3));
    NodeEditor* editor = shell.window->Properties()->Editor();
    ASSERT_NE(editor, nullptr);
    // The editor shown depends on the kind, so the cast that succeeds decides which ChooseFile is
    // called.
    if (auto* pictures = dynamic_cast<PictureEditor*>(editor)) {
        pictures->ChooseFile(chosen);
    } else {
        dynamic_cast<AnimationEditor*>(editor)->ChooseFile(chosen);
    }
    // The area is remembered as a NodePath, which NodeAt resolves again in the tree after the
    // reload.
    const NodePath area = PathOf(*shell.tree, shell.tree->Selected());
    const QString saved = ProjectText(*shell.tree);
    // The copy is deleted only after the project text is taken, so the saved project still names
    // it.
    ASSERT_TRUE(QFile::remove(InProject(shell, name)));

    // The saved text is written as a project file and loaded as the start project, now pointing at
    // a file that is gone.
    const QString project = Outside(shell, QStringLiteral("gone.kvled"), saved.toUtf8());
    shell.window->LoadStartProject(project);
    // The load reports the unreadable media file exactly once.
    EXPECT_EQ(shell.sink.Keys().count(QString::fromLatin1(keys::kMediaFileUnreadable)), 1);
    shell.tree->Select(NodeAt(*shell.tree, area));
    // The area is selected and shown again, so the editor is built from the reloaded item.
    shell.window->Properties()->ShowNode(shell.tree->Selected());
    editor = shell.window->Properties()->Editor();
    ASSERT_NE(editor, nullptr);
    const auto* pictures = dynamic_cast<PictureEditor*>(editor);
    const auto* animations = dynamic_cast<AnimationEditor*>(editor);
    ASSERT_TRUE(pictures || animations);
    // The missing-file label of whichever file row the editor has.
    const QLabel* missing = (pictures ? pictures->File() : animations->File())->Missing();
    EXPECT_FALSE(missing->isHidden());
    EXPECT_TRUE(missing->text().contains(QStringLiteral("media file is missing")))
        << missing->text().toStdString();
    // The message names the stored project path, for example "Project/gone.png".
    EXPECT_TRUE(missing->text().contains(QStringLiteral("Project/") + name)) << missing->text().toStdString();
    // An empty FirstDifference means the reloaded tree's text matches the saved text, so the item
    // kept its file name.
    EXPECT_EQ(FirstDifference(ProjectText(*shell.tree), saved), "");
    // Only when KAVET_EDITOR_SHOTS names a folder is a picture of the editor saved there.
    if (const QString folder = qEnvironmentVariable("KAVET_EDITOR_SHOTS"); !folder.isEmpty()) {
        editor->resize(1100, 240);
        editor->grab().save(QDir(folder).filePath(QStringLiteral("editor-%1-missing.png").arg(GetParam())));
    }
}

// The suite runs once for each media kind.
INSTANTIATE_TEST_SUITE_P(Kinds, MissingMediaEditorTest, ::testing::Values(kKindPicture, kKindAnimation));

} // namespace
} // namespace kavet::app::test
