/*
 * Checks that a double click on an area in the canvas runs the open action of that area's editor.
 * Picture and animation areas ask the media file dialog once and store the chosen file's project
 * name, and rich text and table areas open their own top-level window. ScriptedMediaFile stands in
 * for the dialog while it lives and counts how often it was asked, and OpenWindow finds a visible
 * top-level window of a given type. Each case uses a fresh Shell and expects exactly one new undo
 * step from the click.
 */
#include "../../render_picture/PictureFixture.h"
#include "EditorTestSupport.h"
#include "app/canvas/CanvasWidget.h"
#include "app/editors/MediaFileRow.h"
#include "app/editors/RichTextWindow.h"
#include "app/editors/TableWindow.h"
#include "model/CAreaInfo.h"
#include "model/CInfo.h"
#include "model/ItemKind.h"

#include <QApplication>
#include <QTest>

namespace kavet::app::test {
namespace {

using kavet::testing::MakeGif;
using kavet::testing::MakeImage;
using kavet::testing::WriteBytes;

// Answers the file dialog of the media editors with one file while it lives.
struct ScriptedMediaFile {
    explicit ScriptedMediaFile(QString path)
    {
        // Every call returns the same path and ignores the parent and both strings; the lambda
        // captures this to count the calls.
        SetMediaFileAsker([this, path = std::move(path)](QWidget*, const QString&, const QString&) {
            ++asked;
            return path;
        });
    }
    // The asker is reset to an empty function, so the lambda holding this is never called after
    // the object is gone.
    ~ScriptedMediaFile() { SetMediaFileAsker({}); }
    int asked = 0;
};

// Returns the first visible top-level window of the type. Hidden windows are skipped, so a window
// closed in an earlier case is not found.
template<typename Window> Window* OpenWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

QByteArray Png(int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MakeImage(width, height, { { 1, 1, qRgb(255, 0, 0) } }).save(&buffer, "PNG");
    return bytes;
}

struct OpenCase {
    int kind;
    // Empty: the dialog must not be asked.
    QString file; // what the file dialog answers; empty: it must not be asked
    // Written to the chosen file only when one is expected.
    QByteArray bytes;
    // What the double click left behind, given the area.
    std::function<bool(const CAreaInfo&)> opened;
};

// Content of the first item, or an empty string when the area has no items.
QString ItemContent(const CAreaInfo& area)
{
    return area.ItemCount() > 0 ? area.Item(0)->content : QString();
}

TEST(OpenActionsTest, ADoubleClickOnAnAreaRunsItsEditorsOpenAction)
{
    // Media cases check the stored project name. The rich text case checks for one item and an
    // open window, and the table case checks for content and an open window.
    const std::vector<OpenCase> cases {
        { kKindPicture, QStringLiteral("sign.png"), Png(40, 20),
            [](const CAreaInfo& a) { return ItemContent(a) == QStringLiteral("Project/sign.png"); } },
        { kKindAnimation, QStringLiteral("blink.gif"), MakeGif(8, 4, 3),
            [](const CAreaInfo& a) { return ItemContent(a) == QStringLiteral("Project/blink.gif"); } },
        { kKindRichText, {}, {},
            [](const CAreaInfo& a) {
                return a.ItemCount() == 1 && OpenWindow<RichTextWindow>() != nullptr;
            } },
        { kKindTable, {}, {},
            [](const CAreaInfo& a) {
                return !ItemContent(a).isEmpty() && OpenWindow<TableWindow>() != nullptr;
            } },
    };
    for (const OpenCase& c : cases) {
        // Each case has its own Shell, so undo counts and trees start empty.
        Shell shell(2057);
        ProjectTree& tree = *shell.tree;
        const NodeId program = shell.window->Editor().Add(kKindProgram);
        const NodeId area = shell.window->Editor().Add(c.kind);
        // Add returns 0 when it makes no area.
        ASSERT_NE(area, 0) << c.kind;
        // Cases without a file still give the chooser a path, named "unused" and never written;
        // the chooser must then stay unasked.
        const QString path = shell.File(c.file.isEmpty() ? QStringLiteral("unused") : c.file);
        // The || skips the write for cases with no file.
        ASSERT_TRUE(c.file.isEmpty() || WriteBytes(path, c.bytes)) << c.kind;
        ScriptedMediaFile chooser(path);
        tree.Select(program);
        CanvasWidget& canvas = *shell.window->Canvas();
        canvas.Refresh();
        // Counted just before the click, so the single extra step is the double click's.
        const int steps = shell.window->Editor().Stack().count();
        // The click goes to the centre of the area's rectangle on the widget.
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, canvas.AreaOnWidget(area).center());
        EXPECT_EQ(chooser.asked, c.file.isEmpty() ? 0 : 1) << c.kind;
        EXPECT_EQ(shell.window->Editor().Stack().count(), steps + 1) << c.kind;
        ASSERT_NE(tree.AreaOf(area), nullptr) << c.kind;
        EXPECT_TRUE(c.opened(*tree.AreaOf(area))) << c.kind;
        // Open editor windows are closed, so the next case's OpenWindow finds only its own window.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (dynamic_cast<RichTextWindow*>(widget) || dynamic_cast<TableWindow*>(widget)) {
                widget->close();
            }
        }
    }
}

} // namespace
} // namespace kavet::app::test
