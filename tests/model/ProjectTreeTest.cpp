/*
 * Checks ProjectTree's editing rules: how nodes are named, where areas start, limits on counts,
 * renaming, deletion along with its media files, rescaling on zoom change and the overflow check,
 * overlap tests, selection, the program border band, and moving siblings. Each test builds a small
 * tree through the fixture. Refusals are seen through the message keys recorded by RecordingSink,
 * and user answers are scripted on it.
 */
#include "model/ProjectTree.h"

#include "TestSupport.h"
#include "model/AreaGeometry.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::test;

namespace {

class ProjectTreeTest : public ::testing::Test {
protected:
    // A screen of `w` x `h` LED pixels at the tree's zoom, selected.
    NodeId Screen(int w, int h)
    {
        NodeId node = tree.AddDefaultScreen();
        tree.ScreenOf(node)->Width = static_cast<uint16_t>(w * tree.Zoom());
        tree.ScreenOf(node)->Height = static_cast<uint16_t>(h * tree.Zoom());
        return node;
    }
    // The area's rectangle in zoomed units.
    Rect RectOf(NodeId area) const { return tree.AreaOf(area)->rect; }
    // Empty files at `names` in the program folder `home`, whose "Project"
    // folder is made; their paths.
    static QStringList MakeFiles(const TempHome& home, const QStringList& names)
    {
        // MakeFiles creates the Project folder first so that names below it can be opened.
        QDir().mkpath(home.Path("Project"));
        QStringList paths;
        for (const QString& name : names) {
            QFile file(home.Path(name));
            // Each QFile is closed when it goes out of scope at the end of its loop pass, leaving
            // an empty file.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
            paths << file.fileName();
        }
        return paths;
    }

    TestEnvironment env;
    RecordingSink sink;
    ProjectTree tree { env, sink };
};

} // namespace

TEST_F(ProjectTreeTest, NamesTakeTheSmallestFreeNumber)
{
    const NodeId screen = tree.AddDefaultScreen();
    EXPECT_EQ(tree.Text(screen), QStringLiteral("显示屏1"));
    const NodeId p1 = tree.AddProgram();
    // Reselecting the screen makes the second program a sibling of the first, whatever selection
    // AddProgram left.
    tree.Select(screen);
    const NodeId p2 = tree.AddProgram();
    EXPECT_EQ(tree.Text(p1), QStringLiteral("节目1"));
    EXPECT_EQ(tree.Text(p2), QStringLiteral("节目2"));
    tree.Select(p1);
    ASSERT_TRUE(tree.DeleteSelected());
    tree.Select(screen);
    // The freed number 1 is reused, but the new program goes after p2.
    EXPECT_EQ(tree.Text(tree.AddProgram()), QStringLiteral("节目1"));
    EXPECT_EQ(tree.Children(screen).size(), 2u);
    // Order is insertion order.
    EXPECT_EQ(tree.Children(screen).front(), p2);
}

TEST_F(ProjectTreeTest, DefaultAreaGeometry)
{
    struct Case {
        const char* name;
        int kind, screenW, screenH, zoom, border;
        Rect expected; // LED pixels
    } cases[] = {
        { "subtitle at the right end", kKindSubtitle, 320, 64, 1, 0, { 176, 0, 320, 64 } },
        { "subtitle on a narrow screen", kKindSubtitle, 100, 32, 1, 0, { 0, 0, 100, 32 } },
        { "subtitle exactly w wide", kKindSubtitle, 144, 32, 1, 0, { 0, 0, 144, 32 } },
        { "subtitle w+1 wide", kKindSubtitle, 145, 32, 1, 0, { 1, 0, 145, 32 } },
        { "date under a border", kKindDate, 128, 64, 1, 2, { 88, 2, 128, 18 } },
        { "lunar at zoom 2", kKindLunar, 160, 32, 2, 0, { 80, 0, 160, 16 } },
        { "dial with border", kKindDial, 128, 64, 3, 1, { 64, 1, 128, 63 } },
    };
    for (const auto& c : cases) {
        // DefaultAreaRect works in zoomed units, so its result is divided by the zoom to compare
        // LED pixels.
        const Rect r = DefaultAreaRect(c.kind, c.screenW * c.zoom, c.screenH * c.zoom, c.zoom, c.border);
        // Subtitles are 144 LED pixels wide at the right end, or as wide as the screen when it is
        // narrower: on 320 the left edge is 320 - 144 = 176, and on 145 it is 1. A border lowers
        // the top, e.g. a date of height 16 under border 2 spans 2 to 18.
        const Rect led { r.left / c.zoom, r.top / c.zoom, r.right / c.zoom, r.bottom / c.zoom };
        EXPECT_EQ(led, c.expected) << c.name;
    }
}

TEST_F(ProjectTreeTest, AreasGetTheirFirstItemsAndBorderBand)
{
    Screen(128, 32);
    const NodeId program = tree.AddProgram();
    // Show 1 with Height 2 makes a band of 2 pixels, so the date area starts at top 2.
    tree.ProgramOf(program)->Show = 1;
    tree.ProgramOf(program)->Height = 2;
    const NodeId date = tree.AddArea(kKindDate);
    EXPECT_EQ(RectOf(date), (Rect { 88, 2, 128, 18 }));
    EXPECT_EQ(tree.AreaOf(date)->ItemCount(), 1);
    // The item's rect is relative to its area: 40 x 16 at the origin.
    EXPECT_EQ(tree.AreaOf(date)->Item(0)->itemRect, (Rect { 0, 0, 40, 16 }));
    EXPECT_EQ(tree.AreaOf(date)->Item(0)->selected, 1);
    const NodeId picture = tree.AddArea(kKindPicture);
    EXPECT_EQ(tree.AreaOf(picture)->ItemCount(), 0);
    // Picture areas start with no item and take the name with the smallest free number.
    EXPECT_EQ(tree.Text(picture), QStringLiteral("图片1"));
    EXPECT_EQ(tree.Parent(picture), program);
}

TEST_F(ProjectTreeTest, Limits)
{
    const NodeId screen = Screen(320, 64);
    for (int i = 0; i < ProjectTree::kMaxPrograms; ++i) {
        tree.Select(screen);
        ASSERT_NE(tree.AddProgram(), 0) << i;
    }
    tree.Select(screen);
    EXPECT_EQ(tree.AddProgram(), 0);
    EXPECT_EQ(sink.keys.back(), keys::kTooManyPrograms);
    // The cap kMaxPrograms is 255 programs per screen; the extra AddProgram returns 0 and reports
    // kTooManyPrograms.
    EXPECT_EQ(tree.Children(screen).size(), 255u);

    // Areas are added under the first program, which is selected once for the whole loop.
    tree.Select(tree.Children(screen).front());
    for (int i = 0; i < ProjectTree::kMaxAreas; ++i) {
        ASSERT_NE(tree.AddArea(kKindPicture), 0) << i;
    }
    EXPECT_EQ(tree.AddArea(kKindPicture), 0);
    EXPECT_EQ(sink.keys.back(), keys::kTooManyAreas);

    CAreaInfo* area = tree.AreaOf(tree.Children(tree.Children(screen).front()).front());
    for (int i = 0; i < CAreaInfo::kMaxItems; ++i) {
        ASSERT_NE(tree.AddItem(tree.Children(tree.Children(screen).front()).front(), kKindPicture), nullptr);
    }
    EXPECT_EQ(tree.AddItem(tree.Children(tree.Children(screen).front()).front(), kKindPicture), nullptr);
    EXPECT_EQ(sink.keys.back(), keys::kTooManyItems);
    EXPECT_EQ(area->ItemCount(), 255);
    // CreateItem on a full area also refuses, without going through the tree.
    EXPECT_EQ(area->CreateItem(1), nullptr);
}

TEST_F(ProjectTreeTest, SecondDialTakesTheFirstSizeThirdIsRefused)
{
    Screen(128, 64);
    tree.AddProgram();
    const NodeId first = tree.AddArea(kKindDial);
    // SetRect takes a zoom, here 1.
    tree.AreaOf(first)->SetRect(Rect { 64, 0, 128, 48 }, 1);
    tree.Select(first);
    const NodeId second = tree.AddArea(kKindDial);
    ASSERT_NE(second, 0);
    // The second dial is added but reported, because it is given the first dial's rectangle.
    EXPECT_EQ(sink.keys.back(), keys::kDialAreasSameSize);
    EXPECT_EQ(RectOf(second), (Rect { 64, 0, 128, 48 }));
    EXPECT_EQ(tree.CountDialAreas(tree.Parent(second)), 2);
    EXPECT_EQ(tree.AddArea(kKindDial), 0);
    EXPECT_EQ(sink.keys.back(), keys::kTooManyDialAreas);
    // CountDialAreas returns -1 when given a screen instead of a program.
    EXPECT_EQ(tree.CountDialAreas(tree.CurrentScreenNode()), -1);
}

TEST_F(ProjectTreeTest, AddAreaFromAScreenNode)
{
    const NodeId screen = Screen(320, 64);
    // With no program on the screen, AddArea creates one and puts the area in it.
    const NodeId area = tree.AddArea(kKindSubtitle);
    ASSERT_NE(area, 0);
    EXPECT_EQ(tree.Kind(tree.Parent(area)), kKindProgram);
    EXPECT_EQ(tree.Parent(tree.Parent(area)), screen);

    tree.Select(screen);
    tree.AddProgram();
    tree.Select(screen);
    // Once the screen has two programs, it is unclear which one should get the area, so AddArea
    // refuses and asks for a node to be chosen.
    EXPECT_EQ(tree.AddArea(kKindSubtitle), 0);
    EXPECT_EQ(sink.keys.back(), keys::kChooseNodeFirst);
}

TEST_F(ProjectTreeTest, MenuRefusesScreensTooSmall)
{
    struct Case {
        int kind, width, height;
        const char* refusal; // nullptr: added
    } cases[] = {
        { kKindTiming, 32, 16, keys::kScreenTooSmallForTiming },
        { kKindTiming, 40, 16, nullptr },
        { kKindDate, 63, 16, keys::kScreenTooSmallForDate },
        { kKindDate, 64, 16, nullptr },
        { kKindLunar, 80, 15, keys::kScreenTooSmallForLunar },
        { kKindLunar, 80, 16, nullptr },
    };
    // At zoom 2, Screen doubles the stored sizes, so the thresholds apply in LED pixels. For
    // example, a date needs width 64 (63 is refused) and a lunar area needs height 16.
    tree.SetZoom(2);
    for (const auto& c : cases) {
        // ClearAll(false) removes every screen and keeps the media files, so each case starts from
        // a single screen.
        tree.ClearAll(false);
        Screen(c.width, c.height);
        sink.keys.clear();
        const NodeId added = tree.AddAreaFromMenu(c.kind);
        if (c.refusal) {
            EXPECT_EQ(added, 0);
            EXPECT_EQ(sink.keys, QStringList { c.refusal });
        } else {
            EXPECT_NE(added, 0) << c.kind << " " << c.width;
        }
    }
}

TEST_F(ProjectTreeTest, RenameRules)
{
    const NodeId a = tree.AddDefaultScreen();
    const NodeId b = tree.AddDefaultScreen();
    EXPECT_TRUE(tree.Rename(b, "Other"));
    // Screen names must be unique and non-empty. A refused rename keeps the old name, while
    // renaming a screen to its own name is allowed.
    EXPECT_FALSE(tree.Rename(b, tree.Text(a)));
    EXPECT_EQ(sink.keys.back(), keys::kScreenNameTaken);
    EXPECT_EQ(tree.ScreenOf(b)->Name, "Other");
    EXPECT_TRUE(tree.Rename(b, "Other"));
    EXPECT_FALSE(tree.Rename(b, ""));
    EXPECT_EQ(tree.FindScreenByName("Other"), b);
    EXPECT_EQ(tree.FindScreenByName("nope"), 0);

    tree.Select(a);
    const NodeId p1 = tree.AddProgram();
    tree.Select(a);
    const NodeId p2 = tree.AddProgram();
    // Unlike screens, programs and areas may share a name.
    EXPECT_TRUE(tree.Rename(p2, tree.Text(p1)));
    EXPECT_EQ(tree.ProgramOf(p2)->Name, tree.Text(p1));
    const NodeId area1 = tree.AddArea(kKindSubtitle);
    const NodeId area2 = tree.AddArea(kKindSubtitle);
    EXPECT_TRUE(tree.Rename(area2, tree.Text(area1)));
    EXPECT_EQ(tree.AreaOf(area2)->Name, tree.Text(area1));
}

TEST_F(ProjectTreeTest, DeletionAsksKeepsOneScreenAndRemovesMedia)
{
    TempHome home(env);
    const QStringList files = MakeFiles(home, { "Project/a.png", "outside.png" });
    const QString& picture = files[0];
    const QString& outside = files[1];

    const NodeId screen = Screen(128, 32);
    tree.Select(screen);
    // The last screen cannot be deleted.
    EXPECT_FALSE(tree.DeleteSelected());
    EXPECT_EQ(sink.keys.back(), keys::kKeepOneScreen);

    const NodeId program = tree.AddProgram();
    const NodeId area = tree.AddArea(kKindPicture);
    // A backslash path is still seen as inside the Project folder.
    tree.AddItem(area, kKindPicture)->content = QStringLiteral("Project\\a.png");
    tree.AddItem(area, kKindPicture)->content = outside;

    tree.Select(program);
    sink.answer = MessageAnswer::Cancel;
    // Cancel on the question keeps the program.
    EXPECT_FALSE(tree.DeleteSelected());
    EXPECT_EQ(sink.keys.back(), keys::kAskDeleteProgram);
    EXPECT_TRUE(tree.Exists(program));

    sink.answer = MessageAnswer::Ok;
    EXPECT_TRUE(tree.DeleteSelected());
    EXPECT_FALSE(tree.Exists(area));
    EXPECT_TRUE(tree.CanvasAreas().empty());
    EXPECT_EQ(tree.CurrentProgram(), nullptr);
    // Deleting the program moves the selection to its screen and empties the canvas.
    EXPECT_EQ(tree.Selected(), screen);
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(outside)); // never outside the "Project" folder
}

TEST_F(ProjectTreeTest, AMediaFileGoesOnlyWithTheLastAreaThatShowsIt)
{
    // One picture shown by areas of two programs (named in two ways) and a
    // second one of a single area.
    TempHome home(env);
    const QStringList files = MakeFiles(home, { "Project/shared.png", "Project/own.png" });
    const QString& shared = files[0];
    const QString& own = files[1];
    const NodeId screen = Screen(128, 32);
    const NodeId first = tree.AddProgram();
    const NodeId a1 = tree.AddArea(kKindPicture);
    tree.AddItem(a1, kKindPicture)->content = QStringLiteral("Project\\shared.png");
    const NodeId a2 = tree.AddArea(kKindPicture);
    tree.AddItem(a2, kKindPicture)->content = QStringLiteral("Project/own.png");
    tree.Select(screen);
    const NodeId second = tree.AddProgram();
    const NodeId b1 = tree.AddArea(kKindPicture);
    tree.AddItem(b1, kKindPicture)->content = shared;

    tree.DeleteNode(a1, true);
    // The same file named two ways, relative with a backslash and absolute, counts as one file
    // that is still in use.
    EXPECT_TRUE(QFile::exists(shared)) << "still shown by the second program";
    tree.DeleteNode(first, true);
    // Deleting a whole program deletes the media of its areas, such as own.png.
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(shared));
    tree.DeleteNode(second, true);
    EXPECT_FALSE(QFile::exists(shared));

    // Clearing the project with its media deletes each file once.
    ASSERT_TRUE(QFile(own).open(QIODevice::WriteOnly));
    tree.Select(screen);
    tree.AddProgram();
    for (int i = 0; i < 2; ++i) {
        tree.AddItem(tree.AddArea(kKindPicture), kKindPicture)->content = own;
    }
    EXPECT_EQ(tree.MediaNotInUse({ own }), QStringList());
    // MediaFilesOf(0) lists one entry per area showing a file, so duplicates stay in the list;
    // ClearAll(true) still removes the file only once.
    EXPECT_EQ(tree.MediaFilesOf(0), QStringList({ own, own }));
    tree.ClearAll(true);
    EXPECT_FALSE(QFile::exists(own));
}

TEST_F(ProjectTreeTest, ClearingForLoadKeepsMedia)
{
    TempHome home(env);
    const QString picture = MakeFiles(home, { "Project/b.png" }).front();
    Screen(128, 32);
    const NodeId area = tree.AddArea(kKindPicture);
    tree.AddItem(area, kKindPicture)->content = picture;
    tree.ClearAll(false);
    EXPECT_TRUE(tree.ScreenNodes().empty());
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_F(ProjectTreeTest, ZoomRescalesDividingFirst)
{
    tree.SetZoom(2);
    const NodeId screen = Screen(64, 32);
    EXPECT_EQ(tree.ScreenOf(screen)->Width, 128);
    const NodeId area = tree.AddArea(kKindPicture);
    // Stored at zoom 2, this is LED 5..15 horizontally, since 31 / 2 rounds down to 15, and 0..32
    // vertically.
    tree.AreaOf(area)->SetRect(Rect { 10, 0, 31, 64 }, 2);
    tree.SetZoom(3);
    EXPECT_EQ(tree.ScreenOf(screen)->Width, 192);
    EXPECT_EQ(tree.ScreenOf(screen)->Height, 96);
    // Rescaling divides by the old zoom before multiplying by the new one: 5 * 3 = 15, 15 * 3 =
    // 45, 32 * 3 = 96.
    EXPECT_EQ(RectOf(area), (Rect { 15, 0, 45, 96 }));
}

TEST_F(ProjectTreeTest, ZoomThatWouldOverflowAStoredSizeIsRefused)
{
    struct Case {
        const char* name;
        int width, height;
        Rect area;
        bool refused;
    } cases[] = {
        { "widest screen that fits at zoom 6", 10922, 64, Rect { 0, 0, 64, 32 }, false },
        { "one pixel wider", 10923, 64, Rect { 0, 0, 64, 32 }, true },
        { "one pixel higher", 64, 10923, Rect { 0, 0, 64, 32 }, true },
        { "area beyond the int range", 64, 32, Rect { 0, 0, INT_MAX / 2, 32 }, true },
        { "area far left", 64, 32, Rect { INT_MIN / 2, 0, 64, 32 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.ClearAll(false);
        ASSERT_TRUE(tree.SetZoom(1));
        // The small screen checks that a refusal rescales no screen, not just the one that is too
        // large.
        const NodeId small = Screen(64, 32);
        const NodeId screen = Screen(c.width, c.height);
        const NodeId area = tree.AddArea(kKindPicture);
        tree.AreaOf(area)->rect = c.area;
        sink.keys.clear();
        EXPECT_EQ(tree.SetZoom(6), !c.refused);
        if (c.refused) {
            EXPECT_EQ(sink.keys, QStringList { keys::kScreenTooLargeForZoom });
            EXPECT_EQ(tree.Zoom(), 1);
            EXPECT_EQ(tree.ScreenOf(small)->Width, 64);
            EXPECT_EQ(tree.ScreenOf(screen)->Width, c.width);
            EXPECT_EQ(tree.ScreenOf(screen)->Height, c.height);
            EXPECT_EQ(RectOf(area), c.area);
        } else {
            EXPECT_TRUE(sink.keys.isEmpty());
            EXPECT_EQ(tree.ScreenOf(screen)->Width, c.width * 6);
            // 64 x 32 LED pixels at zoom 6 is 384 x 192.
            EXPECT_EQ(RectOf(area), (Rect { 0, 0, 384, 192 }));
        }
    }
}

TEST_F(ProjectTreeTest, OverlapTest)
{
    Screen(128, 32);
    const NodeId program = tree.AddProgram();
    const NodeId a = tree.AddArea(kKindPicture);
    EXPECT_FALSE(tree.HasOverlappingAreas(program));
    const NodeId b = tree.AddArea(kKindPicture);
    struct Case {
        Rect a, b;
        bool overlap;
    } cases[] = {
        { { 0, 0, 32, 16 }, { 32, 0, 64, 16 }, false },
        { { 0, 0, 34, 16 }, { 32, 0, 64, 16 }, true },
        { { 0, 0, 64, 16 }, { 0, 16, 64, 32 }, false },
        { { 0, 0, 64, 17 }, { 0, 16, 64, 32 }, false }, // half heights 8 and 8, centres 8 and 24
        { { 0, 0, 64, 20 }, { 0, 16, 64, 32 }, true },
    };
    for (const auto& c : cases) {
        tree.AreaOf(a)->rect = c.a;
        tree.AreaOf(b)->rect = c.b;
        EXPECT_EQ(tree.HasOverlappingAreas(program), c.overlap);
    }
}

TEST_F(ProjectTreeTest, SelectingAnAreaMarksItAndDrawsItLast)
{
    const NodeId screen = Screen(320, 64);
    const NodeId program = tree.AddProgram();
    const NodeId a = tree.AddArea(kKindPicture);
    const NodeId b = tree.AddArea(kKindPicture);
    tree.Select(a);
    // The selected area goes to the end of CanvasAreas so it is drawn last.
    EXPECT_EQ(tree.CanvasAreas().back().node, a);
    EXPECT_TRUE(tree.IsMarked(a));
    EXPECT_FALSE(tree.IsMarked(b));
    EXPECT_EQ(tree.CurrentScreenNode(), screen);
    tree.Select(screen);
    // Selecting the screen unmarks the area but keeps its program current.
    EXPECT_EQ(tree.CurrentProgramNode(), program);
    EXPECT_FALSE(tree.IsMarked(a));
}

TEST_F(ProjectTreeTest, BorderBandAndVisibleRects)
{
    Screen(64, 32);
    const NodeId program = tree.AddProgram();
    const NodeId left = tree.AddArea(kKindDate);
    tree.AreaOf(left)->SetRect(Rect { 0, 0, 20, 16 }, 1);
    const NodeId inner = tree.AddArea(kKindDate);
    tree.AreaOf(inner)->SetRect(Rect { 2, 16, 20, 32 }, 1);
    // With no band, the visible rect covers the whole item.
    EXPECT_EQ(tree.AreaOf(left)->Item(0)->visibleRect, (Rect { 0, 0, 20, 16 }));

    tree.ProgramOf(program)->Show = 1;
    tree.ProgramOf(program)->Height = 2;
    tree.ApplyProgramBorder(program);
    // A band of 2 lowers the top of an area at the screen edge and raises an area's bottom to 30.
    // It also cuts the visible rect at the left and bottom, e.g. left's visible rect becomes 2..20
    // by 0..14 within its item.
    EXPECT_EQ(tree.AreaOf(left)->rect, (Rect { 0, 2, 20, 16 }));
    EXPECT_EQ(tree.AreaOf(left)->Item(0)->visibleRect, (Rect { 2, 0, 20, 14 }));
    EXPECT_EQ(tree.AreaOf(inner)->rect, (Rect { 2, 16, 20, 30 }));
    EXPECT_EQ(tree.AreaOf(inner)->Item(0)->visibleRect, (Rect { 0, 0, 18, 14 }));

    tree.ProgramOf(program)->Show = 0;
    tree.ApplyProgramBorder(program);
    // After the band is switched off, the area keeps the trimmed height, so the visible rect is 20
    // x 14.
    EXPECT_EQ(tree.AreaOf(left)->Item(0)->visibleRect, (Rect { 0, 0, 20, 14 }));
}

TEST_F(ProjectTreeTest, MoveExchangesWithTheNeighbourAndRefusesTheEnds)
{
    // Three siblings on each level: screens, programs of the first screen,
    // areas of its first program.
    const NodeId screen = tree.AddDefaultScreen();
    tree.AddDefaultScreen();
    tree.AddDefaultScreen();
    tree.Select(screen);
    const NodeId program = tree.AddProgram();
    for (int i = 0; i < 2; ++i) {
        tree.Select(screen);
        tree.AddProgram();
    }
    tree.Select(program);
    for (int i = 0; i < 3; ++i) {
        tree.AddArea(kKindSubtitle);
    }
    struct Case {
        int from;
        int step;
        bool moved;
        // Steps other than -1 and 1, and steps past either end, leave the order unchanged.
        std::vector<int> order; // the old places, in the new order
    };
    const Case cases[] = {
        { 0, -1, false, { 0, 1, 2 } },
        { 0, 1, true, { 1, 0, 2 } },
        { 1, -1, true, { 1, 0, 2 } },
        { 1, 1, true, { 0, 2, 1 } },
        { 2, 1, false, { 0, 1, 2 } },
        { 2, -1, true, { 0, 2, 1 } },
        { 1, 0, false, { 0, 1, 2 } },
        { 1, 2, false, { 0, 1, 2 } },
    };
    // Node 0 stands for the root, whose children are the screens.
    for (const NodeId parent : { NodeId { 0 }, screen, program }) {
        const std::vector<NodeId> before = tree.Children(parent);
        ASSERT_EQ(before.size(), 3u);
        for (const Case& c : cases) {
            SCOPED_TRACE(
                testing::Message() << "parent " << parent << " from " << c.from << " step " << c.step);
            const NodeId node = before[static_cast<size_t>(c.from)];
            EXPECT_EQ(tree.CanMove(node, c.step), c.moved);
            EXPECT_EQ(tree.Move(node, c.step), c.moved);
            std::vector<NodeId> expected;
            for (int place : c.order) {
                expected.push_back(before[static_cast<size_t>(place)]);
            }
            EXPECT_EQ(tree.Children(parent), expected);
            if (c.moved) {
                // Each move is undone, so every case starts from the order in before.
                ASSERT_TRUE(tree.Move(node, -c.step));
            }
            EXPECT_EQ(tree.Children(parent), before);
        }
    }
    // The root itself cannot move, and an id that is not in the tree is refused.
    EXPECT_FALSE(tree.CanMove(0, 1));
    EXPECT_FALSE(tree.Move(12345, 1));
}
