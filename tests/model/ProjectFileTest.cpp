/*
 * Checks how project files are written and read back through ProjectSaver and ProjectLoader, along
 * with the value helpers in ProjectValues and the user-level commands in ProjectCommands. Most
 * tests build the fixture's sample tree, save it under a temporary home, then edit the saved bytes
 * to give the loader altered or broken input. kSampleText fixes the exact element order, CRLF line
 * ends and LED-pixel values of a save. User answers are scripted on the RecordingSink, and the
 * tests check the message keys it records.
 */
#include "TestSupport.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/ProjectCommands.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"
#include "model/ProjectTree.h"
#include "model/ProjectValues.h"
#include "model/StyleText.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace kavet;
using namespace kavet::test;

namespace {

// Members are initialised in declaration order, so env and sink exist before tree takes them by
// reference, and home is built last from the same env.
class ProjectFileTest : public ::testing::Test {
protected:
    // One 64 x 32 screen, a timed program with a border, and a subtitle
    // area whose item keeps two style fields.
    void BuildSample()
    {
        const NodeId screen = tree.AddDefaultScreen();
        CScreenInfo& s = *tree.ScreenOf(screen);
        // Sizes are stored multiplied by the zoom. At zoom 2 this stores 128, and kSampleText
        // still shows 64, so the saver writes LED pixels.
        s.Width = static_cast<uint16_t>(64 * tree.Zoom());
        s.Height = static_cast<uint16_t>(32 * tree.Zoom());
        // Saved as -1 in kSampleText.
        s.Colors = 255;
        s.Mode = 2;
        s.para1Net = 1;
        // All bits set: written as -1, and read back as 0xFFFFFFFF by the round-trip test.
        s.para2 = 0xFFFFFFFF;
        // An empty Timing is saved with a default type and value, as kSampleText shows, and loads
        // back as one type*value string.
        s.Timing = "";
        const NodeId program = tree.AddProgram();
        CProgramInfo& p = *tree.ProgramOf(program);
        p.Type = 1;
        // Play keeps only the date of startDate and the time of startTime. The 09:08:07 given here
        // is lost and reads back as midnight.
        p.startDate = QDateTime(QDate(2024, 1, 2), QTime(9, 8, 7));
        p.startTime = QDateTime(QDate(2024, 1, 2), QTime(6, 5, 4));
        p.endDate = QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0));
        p.endTime = QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59));
        // Saved as the seven digits that end the Play text.
        p.weekdays = { 1, 0, 1, 0, 1, 0, 1 };
        p.Show = 1;
        // Height 4 is also what the loader takes from the catalogue entry of this border, so a
        // round trip keeps it.
        p.Border = 13;
        p.Height = 4;
        const NodeId area = tree.AddArea(kKindSubtitle);
        // In zoomed units like the screen; the Rect element shows 0,0,64,16.
        tree.AreaOf(area)->rect = Rect { 0, 0, 64 * tree.Zoom(), 16 * tree.Zoom() };
        // StyleText encodes these fields into the item's Style element.
        tree.AddItem(area, kKindSubtitle)->styleFields = QStringList { "A", "B" };
    }

    TestEnvironment env;
    RecordingSink sink;
    ProjectTree tree { env, sink };
    TempHome home { env };
};

// The exact bytes a save of BuildSample must produce. %VERSION% is replaced by ProgramVersionText
// before comparing, and every element BuildSample does not set shows the saver's default.
const char kSampleText[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<Main>\r\n"
      "<Verison>%VERSION%</Verison>\r\n"
      "<AutoUpdate>1</AutoUpdate>\r\n"
      "<LEDDisplay>\r\n"
      "<Name>显示屏1</Name>\r\n"
      "<Controller>0</Controller>\r\n"
      "<CommMode>\r\n<Mode>2</Mode>\r\n<para1>1</para1>\r\n<para2>-1</para2>\r\n</CommMode>\r\n"
      "<Width>64</Width>\r\n"
      "<Height>32</Height>\r\n"
      "<Colors>-1</Colors>\r\n"
      "<OE>1</OE>\r\n"
      "<ScannFrequency>8</ScannFrequency>\r\n"
      "<DataPolarity>0</DataPolarity>\r\n"
      "<DataFlow>1</DataFlow>\r\n"
      "<RowOrder>1</RowOrder>\r\n"
      "<ScanMode>1</ScanMode>\r\n"
      "<Pixels>0</Pixels>\r\n"
      "<Timing>\r\n<Type>0</Type>\r\n<Value>2014-01-16 10:10</Value>\r\n</Timing>\r\n"
      "<Switch>\r\n<Type>1</Type>\r\n<Value>0|00:00|00:00,0|00:00|00:00</Value>\r\n</Switch>\r\n"
      "<Brightness>\r\n<Type>0</Type>\r\n<Value>16</Value>\r\n</Brightness>\r\n"
      "<ScanFrequency>7</ScanFrequency>\r\n"
      "<GPRSDevice>\r\n<GPRS1>1,2,3</GPRS1>\r\n<GPRS2>4,5,6</GPRS2>\r\n</GPRSDevice>\r\n"
      "<Program>\r\n"
      "<Name>节目1</Name>\r\n"
      "<Type>1</Type>\r\n"
      "<Play>2024010206050420260102235959"
      "1010101</Play>\r\n"
      "<HasBorder>\r\n<Show>1</Show>\r\n<Border>13</Border>\r\n<Height>4</Height>\r\n"
      "<Speed>3</Speed>\r\n<Steps>1</Steps>\r\n<Style>1</Style>\r\n</HasBorder>\r\n"
      "<Background>\r\n<Type>1</Type>\r\n<FilePath/>\r\n<ColorNegate>0</ColorNegate>\r\n"
      "<Dither>0|0|0|0|0|0|1|1111111</Dither>\r\n</Background>\r\n"
      "<Area>\r\n"
      "<Name>字幕1</Name>\r\n"
      "<Type>2</Type>\r\n"
      "<Rect>0,0,64,16</Rect>\r\n"
      "<Border>0</Border>\r\n"
      "<Color>0</Color>\r\n"
      "<MoveWay>1</MoveWay>\r\n"
      "<Info>\r\n<Type>2</Type>\r\n<Style>QQB7ACkAJgAoAH0AQgB7ACkAJgAoAH0A</Style>\r\n</Info>\r\n"
      "</Area>\r\n"
      "</Program>\r\n"
      "</LEDDisplay>\r\n"
      "</Main>\r\n";

} // namespace

TEST_F(ProjectFileTest, WritesTheElementTreeInOrderAtAnyZoom)
{
    // The zoom is set before building, so every stored size is doubled while the expected text
    // keeps LED pixels.
    tree.SetZoom(2);
    BuildSample();
    const QString path = home.Path("p.kvled");
    ASSERT_TRUE(ProjectSaver(tree).Save(path, false));
    QByteArray expected(kSampleText);
    expected.replace("%VERSION%", ProgramVersionText().toUtf8());
    // Both sides are compared as std::string so a mismatch prints readable text.
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)).toStdString(), QString::fromUtf8(expected).toStdString());
}

TEST_F(ProjectFileTest, LoadsWhatItSavedAndResavesByteIdentical)
{
    BuildSample();
    const QString first = home.Path("first.kvled");
    const QString second = home.Path("second.kvled");
    ASSERT_TRUE(ProjectSaver(tree).Save(first, false));

    ProjectTree loaded(env, sink);
    // The loader adds to an empty tree built on the same environment.
    ASSERT_TRUE(ProjectLoader(loaded).Load(first));
    ASSERT_EQ(loaded.ScreenNodes().size(), 1u);
    const NodeId screen = loaded.ScreenNodes().front();
    EXPECT_EQ(loaded.ScreenOf(screen)->Width, 64);
    EXPECT_EQ(loaded.ScreenOf(screen)->para1Net, 1);
    EXPECT_EQ(loaded.ScreenOf(screen)->para2, 0xFFFFFFFFu);
    // The loader joins the Timing type and value with '*', the form that SplitSetting parses.
    EXPECT_EQ(loaded.ScreenOf(screen)->Timing, "0*2014-01-16 10:10");
    const NodeId program = loaded.Children(screen).front();
    const CProgramInfo& p = *loaded.ProgramOf(program);
    // The time given to startDate is not saved, so it comes back at midnight.
    EXPECT_EQ(p.startDate, QDateTime(QDate(2024, 1, 2), QTime(0, 0, 0)));
    EXPECT_EQ(p.startTime, QDateTime(QDate(2024, 1, 2), QTime(6, 5, 4)));
    EXPECT_EQ(p.endTime, QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59)));
    EXPECT_EQ(p.weekdays, (std::array<int32_t, 7> { 1, 0, 1, 0, 1, 0, 1 }));
    EXPECT_EQ(p.Height, 4); // from the catalogue entry of border 13
    EXPECT_EQ(p.patternLength, 8);
    const CAreaInfo* area = loaded.AreaOf(loaded.Children(program).front());
    ASSERT_EQ(area->ItemCount(), 1);
    EXPECT_EQ(area->Item(0)->styleFields, (QStringList { "A", "B" }));
    // After a load, the last area read is the selection.
    EXPECT_EQ(loaded.Selected(), loaded.Children(program).front());

    ASSERT_TRUE(ProjectSaver(loaded).Save(second, false));
    // The second file matches the first byte for byte, so anything lost on load was already absent
    // from the first file.
    EXPECT_EQ(ReadAll(first), ReadAll(second));
}

TEST_F(ProjectFileTest, UnknownKindsKeepTheirStyleText)
{
    BuildSample();
    const QString path = home.Path("p.kvled");
    ASSERT_TRUE(ProjectSaver(tree).Save(path, false));
    QByteArray text = ReadAll(path);
    // A picture item whose kind this build cannot draw: its style survives.
    const QString style = StyleText::Encode({ "pic.png", "3", "19", "", "\xE4\xB8\xAD" });
    // Only the item's Info type changes. The area's own Type 2 is followed by Rect, not Style, so
    // it stays the same.
    text.replace("<Type>2</Type>\r\n<Style>", "<Type>9</Type>\r\n<Style>");
    // The new style has five fields, including an empty one and non-ASCII text, to show that
    // encoding keeps both.
    text.replace(StyleText::Encode({ "A", "B" }).toUtf8(), style.toUtf8());
    WriteAll(path, text);
    ProjectTree loaded(env, sink);
    ASSERT_TRUE(ProjectLoader(loaded).Load(path));
    ASSERT_TRUE(ProjectSaver(loaded).Save(home.Path("again.kvled"), false));
    // The loaded item's style fields are written back unchanged, even though its kind is unknown.
    EXPECT_TRUE(ReadAll(home.Path("again.kvled")).contains("<Style>" + style.toUtf8() + "</Style>"));
}

TEST_F(ProjectFileTest, SettingsFallBackWhenTheyHoldNoType)
{
    // SplitSetting splits at the first '*'. With no '*' or an empty type, it gives type "0" and
    // the fallback value, as the "16" and "*16" cases show. "2*a*b" keeps "a*b" as the value.
    struct Case {
        QString setting, type, value;
    } cases[] = {
        { "0*+|1:10", "0", "+|1:10" },
        { "", "0", "fallback" },
        { "16", "0", "fallback" },
        { "*16", "0", "fallback" },
        { "2*a*b", "2", "a*b" },
    };
    for (const auto& c : cases) {
        const auto parts = ProjectValues::SplitSetting(c.setting, "fallback");
        EXPECT_EQ(parts.type, c.type) << c.setting.toStdString();
        EXPECT_EQ(parts.value, c.value) << c.setting.toStdString();
    }
}

TEST_F(ProjectFileTest, BackgroundTextNeedsEightParts)
{
    CProgramInfo p;
    p.backgroundKind = 1;
    // Only the kind is changed from a default CProgramInfo, so the other seven parts here are the
    // defaults.
    EXPECT_EQ(ProjectValues::BackgroundText(p), "1|0|0|0|0|0|1|1111111");

    CProgramInfo seven;
    // A text with seven parts is ignored. The kind stays 0 and bgMovement keeps its default 1, the
    // seventh field of the default text.
    ProjectValues::ReadBackground("5|1|1|1|1|1|1", seven);
    EXPECT_EQ(seven.backgroundKind, 0);
    EXPECT_EQ(seven.bgMovement, 1);

    CProgramInfo eight;
    // With eight parts, the fifth gives elementsPerColumn, the sixth bgSpeed, the seventh
    // bgMovement, and the eighth's seven digits give bgColors.
    ProjectValues::ReadBackground("3|1|2|4|5|6|0|0000000", eight);
    EXPECT_EQ(eight.backgroundKind, 3);
    EXPECT_EQ(eight.elementsPerColumn, 5);
    EXPECT_EQ(eight.bgSpeed, 6);
    EXPECT_EQ(eight.bgMovement, 0);
    EXPECT_EQ(eight.bgColors, (std::array<uint8_t, 7> { 0, 0, 0, 0, 0, 0, 0 }));
}

TEST_F(ProjectFileTest, ProgramDefaultsWhenElementsAreMissing)
{
    BuildSample();
    const QString path = home.Path("p.kvled");
    ASSERT_TRUE(ProjectSaver(tree).Save(path, false));
    QByteArray text = ReadAll(path);
    const qsizetype from = text.indexOf("<HasBorder>");
    // 14 is the length of "</HasBorder>\r\n", so the removal also takes the closing tag's line
    // end.
    const qsizetype to = text.indexOf("</HasBorder>\r\n") + 14;
    text.remove(from, to - from);
    // A background of type 0 with a file path is read back with an empty FilePath.
    text.replace("<Type>1</Type>\r\n<FilePath/>", "<Type>0</Type>\r\n<FilePath>x.bmp</FilePath>");
    WriteAll(path, text);
    ProjectTree loaded(env, sink);
    ASSERT_TRUE(ProjectLoader(loaded).Load(path));
    const CProgramInfo& p = *loaded.ProgramOf(loaded.Children(loaded.ScreenNodes().front()).front());
    // With HasBorder missing, Steps and Speed read as 3 and Show as 0.
    EXPECT_EQ(p.Steps, 3);
    EXPECT_EQ(p.Speed, 3);
    EXPECT_EQ(p.Show, 0);
    EXPECT_TRUE(p.FilePath.isEmpty());
}

TEST_F(ProjectFileTest, FailuresKeepWhatWasRead)
{
    BuildSample();
    const QString path = home.Path("p.kvled");
    ASSERT_TRUE(ProjectSaver(tree).Save(path, false));
    const QByteArray good = ReadAll(path);
    struct Case {
        const char* name;
        QByteArray from, to;
        // screensLeft counts the screens still in the tree after the failed load. Faults inside a
        // program keep the screen that was already read; faults found before any screen is added
        // leave none.
        size_t screensLeft;
    } cases[] = {
        { "program without name", "<Name>节目1</Name>", "<Nam>x</Nam>", 1 },
        { "area without name", "<Name>字幕1</Name>", "", 1 },
        { "item without type", "<Info>\r\n<Type>2</Type>", "<Info>\r\n", 1 },
        { "area of no kind", "<Type>2</Type>\r\n<Rect>", "<Type>0</Type>\r\n<Rect>", 1 },
        { "ill-formed", "</Main>", "", 0 },
        { "no Main", "Main>", "Mains>", 0 },
        // GBK bytes in a file declared UTF-8 would be saved back as U+FFFD.
        { "undecodable text", "<Name>节目1</Name>",
            "<Name>\xBD\xDA\xC4\xBF"
            "1</Name>",
            0 },
    };
    for (const auto& c : cases) {
        QByteArray bad = good;
        // Each case starts from the good bytes, so only one fault is present at a time.
        bad.replace(c.from, c.to);
        WriteAll(path, bad);
        ProjectTree loaded(env, sink);
        ProjectLoader loader(loaded);
        EXPECT_FALSE(loader.Load(path)) << c.name;
        // Every failure names a message key.
        EXPECT_FALSE(loader.Error().key.isEmpty()) << c.name;
        EXPECT_EQ(loaded.ScreenNodes().size(), c.screensLeft) << c.name;
    }
    ProjectTree none(env, sink);
    // A path with no file behind it fails to load as well.
    EXPECT_FALSE(ProjectLoader(none).Load(home.Path("missing.kvled")));
}

// A node by the places of it and its ancestors among their siblings.
NodeId NodeAtPlaces(const ProjectTree& tree, const std::vector<int>& places)
{
    // Node 0 is the root, so an empty list of places gives the root. An index past the children
    // makes at() throw.
    NodeId node = 0;
    for (int place : places) {
        node = tree.Children(node).at(static_cast<size_t>(place));
    }
    return node;
}

// Every node's places, parents before their children.
std::vector<std::vector<int>> AllPlaces(const ProjectTree& tree)
{
    // A breadth-first walk that starts at the root's empty path. Indexing instead of iterators
    // lets push_back grow the vector during the walk, and the copy of all[i] is taken before each
    // push_back.
    std::vector<std::vector<int>> all { {} };
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& children = tree.Children(NodeAtPlaces(tree, all[i]));
        for (int place = 0; place < static_cast<int>(children.size()); ++place) {
            std::vector<int> child = all[i];
            child.push_back(place);
            all.push_back(child);
        }
    }
    // The root's empty path is dropped, so only real nodes remain.
    all.erase(all.begin());
    return all;
}

// Each screen, program and area of the demo project (three copies of its
// screen, so that every kind stands first, in the middle and last), written
// alone, deleted and read back at its place, at two zoom factors.
TEST_F(ProjectFileTest, ANodeWrittenAloneLoadsBackInPlaceByteIdentical)
{
    const QByteArray demo = ReadAll(QStringLiteral(KAVET_DATA_DIR "/demo/LEDProject.kvled"));
    ASSERT_FALSE(demo.isEmpty());
    for (int zoom : { 1, 2 }) {
        ProjectTree loaded(env, sink);
        for (int copy = 0; copy < 3; ++copy) {
            // Each LoadBytes appends the demo's screens, giving three copies side by side.
            ASSERT_TRUE(ProjectLoader(loaded).LoadBytes(demo, "demo"));
        }
        ASSERT_TRUE(loaded.SetZoom(zoom));
        // The reference text for the whole project, which every reinsertion must reproduce.
        const QString whole = ProjectSaver(loaded).ToText();
        std::set<int> kinds;
        for (const std::vector<int>& places : AllPlaces(loaded)) {
            const NodeId node = NodeAtPlaces(loaded, places);
            const NodeId parent = loaded.Parent(node);
            const int place = places.back();
            const std::string trace = QStringLiteral("zoom %1 node %2 kind %3")
                                          .arg(zoom)
                                          .arg(loaded.Text(node))
                                          .arg(loaded.Kind(node))
                                          .toStdString();
            kinds.insert(loaded.Kind(node));
            const QString text = ProjectSaver(loaded).NodeText(node);
            std::vector<NodeId> siblings = loaded.Children(parent);
            // Passing false, as with ClearAll(false), leaves the node's media files in place for
            // the reload.
            loaded.DeleteNode(node, false);
            ASSERT_FALSE(loaded.Exists(node)) << trace;

            const NodeId back = ProjectLoader(loaded).LoadNode(text, parent, place);
            ASSERT_NE(back, 0) << trace;
            // The reloaded node gets a new id, so the expected children are the old list with the
            // new id at the same place.
            siblings[static_cast<size_t>(place)] = back;
            EXPECT_EQ(loaded.Children(parent), siblings) << trace;
            EXPECT_EQ(ProjectSaver(loaded).ToText(), whole) << trace;
        }
        // Across all nodes, the demo must show kLastItemKind + 1 distinct kinds.
        EXPECT_EQ(kinds.size(), static_cast<size_t>(kLastItemKind + 1));
    }
}

TEST_F(ProjectFileTest, ANodeTextLoadsOnlyWhereItsKindBelongs)
{
    BuildSample();
    const NodeId screen = tree.ScreenNodes().front();
    const NodeId program = tree.Children(screen).front();
    const NodeId area = tree.Children(program).front();
    ProjectSaver saver(tree);
    const QString programText = saver.NodeText(program);
    QString nameless = programText;
    // This removes the area's name from inside the program text, so the whole program is refused.
    nameless.replace(QStringLiteral("<Name>字幕1</Name>"), QString());
    struct Case {
        const char* name;
        QString text;
        NodeId parent;
    } cases[] = {
        { "screen under a program", saver.NodeText(screen), program },
        { "program under the root", programText, 0 },
        { "area under a screen", saver.NodeText(area), screen },
        { "area under an area", saver.NodeText(area), area },
        { "area under a missing program", saver.NodeText(area), 9999 },
        { "ill-formed", programText.left(programText.size() / 2), screen },
        { "an area without its name", nameless, screen },
    };
    const QString whole = saver.ToText();
    for (const Case& c : cases) {
        ProjectLoader loader(tree);
        // Each refusal returns 0, sets an error key and leaves the project text unchanged.
        EXPECT_EQ(loader.LoadNode(c.text, c.parent, 0), 0) << c.name;
        EXPECT_FALSE(loader.Error().key.isEmpty()) << c.name;
        EXPECT_EQ(saver.ToText(), whole) << c.name;
    }
    // The root has no text of its own.
    EXPECT_TRUE(saver.NodeText(0).isEmpty());
}

// Two environments in one process, each with its own program directory:
// the default project and the items' media are looked up in each one's own.
TEST_F(ProjectFileTest, EachEnvironmentKeepsItsOwnProgramDirectory)
{
    BuildSample();
    TestEnvironment otherEnv;
    TempHome other(otherEnv);
    ProjectTree second(otherEnv, sink);
    second.ScreenOf(second.AddDefaultScreen())->Width = 96;
    // An empty path saves to each environment's default project, which StartUp then loads.
    ASSERT_TRUE(ProjectSaver(tree).Save(QString(), false));
    ASSERT_TRUE(ProjectSaver(second).Save(QString(), false));

    for (const auto& [environment, width] :
        { std::pair<TestEnvironment*, int> { &env, 64 }, { &otherEnv, 96 } }) {
        ProjectTree loaded(*environment, sink);
        ASSERT_TRUE(ProjectCommands(loaded).StartUp());
        EXPECT_EQ(loaded.ScreenOf(loaded.ScreenNodes().front())->Width, width);
    }
    const auto item = otherEnv.Items().Create(kKindSubtitle, otherEnv);
    // Resolve places relative paths under the home of the environment that created the item.
    EXPECT_EQ(item->paths.Resolve("Project/a.png"), other.Path("Project/a.png"));
    EXPECT_EQ(env.Items().Create(kKindSubtitle, env)->paths.Resolve("a.png"), home.Path("a.png"));
}

TEST_F(ProjectFileTest, FailedSaveLeavesThePreviousFile)
{
    BuildSample();
    const QString folder = home.Path("locked");
    QDir().mkpath(folder);
    const QString path = folder + "/p.kvled";
    WriteAll(path, "previous");
    // The folder is left readable and searchable but not writable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Opening the probe tests whether write permission is really enforced. When it is not, the
    // save checks are skipped.
    const bool writable = QFile(folder + "/probe").open(QIODevice::WriteOnly); // root ignores permissions
    if (!writable) {
        EXPECT_FALSE(ProjectSaver(tree).Save(path, false));
        EXPECT_EQ(ReadAll(path), "previous");
    }
    // Write permission is restored so the temporary home can be removed.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(ProjectSaver(tree).Save(home.Path("no/such/dir/p.kvled"), false));
}

TEST_F(ProjectFileTest, SaveAsCopiesMediaUnderAFreeName)
{
    QDir().mkpath(home.Path("Project"));
    WriteAll(home.Path("Project/a.png"), "png");
    // a.png and a_.png are both taken, so the copy must go to a__.png.
    WriteAll(home.Path("Project/a_.png"), "older copy");
    BuildSample();
    tree.Select(tree.ScreenNodes().front());
    const NodeId area = tree.AddArea(kKindPicture);
    ASSERT_NE(area, 0);
    // This item is made before the picture kind is registered, so it uses the environment's
    // default factory.
    tree.AddItem(area, kKindPicture)->styleFields = QStringList { "Project/a.png", "0" };

    // A picture item that keeps its path in its first style field.
    env.Items().Register(kKindPicture, [](const ModelEnvironment&) {
        struct Item final : CInfo {
            int Draw() override { return 0; }
            int GenerateData(std::vector<uint8_t>&) override { return 0; }
            void ExchangeStyle(bool store) override
            {
                if (store) {
                    styleFields = { content, "0" };
                } else if (!styleFields.isEmpty()) {
                    content = styleFields.front();
                }
            }
        };
        return std::make_unique<Item>();
    });
    CInfo* item = tree.AddItem(area, kKindPicture);
    item->content = "Project/a.png";
    ProjectCommands commands(tree);
    EXPECT_TRUE(commands.SaveAs(home.Path("copy.kvled")));
    // The registration is removed once SaveAs has used it.
    env.Items().Unregister(kKindPicture);

    EXPECT_EQ(ReadAll(home.Path("Project/a__.png")), "png");
    // The copy changes only the saved file: the item in memory keeps its old path.
    EXPECT_EQ(item->content, "Project/a.png");
    const QByteArray saved = ReadAll(home.Path("copy.kvled"));
    EXPECT_TRUE(saved.contains(StyleText::Encode({ "Project/a__.png", "0" }).toUtf8()));
    // After SaveAs, CurrentPath still points at the default project path.
    EXPECT_EQ(commands.CurrentPath(), home.Path("LEDProject.kvled"));
}

TEST_F(ProjectFileTest, StartUpAndOpenFallBackToADefaultScreen)
{
    ProjectCommands commands(tree);
    env.zoom = 2;
    // With no default project, StartUp fails but still leaves one default screen at the
    // environment's zoom. Here 640 stored units is 320 LED pixels at zoom 2.
    EXPECT_FALSE(commands.StartUp());
    EXPECT_EQ(tree.Zoom(), 2);
    ASSERT_EQ(tree.ScreenNodes().size(), 1u);
    EXPECT_EQ(tree.ScreenOf(tree.ScreenNodes().front())->Width, 640);

    BuildSample();
    sink.answer = MessageAnswer::Ok; // "save the open project?" yes
    // The Ok answer saves the open project as the default project first. The failed open then
    // falls back to one default screen at zoom 1.
    EXPECT_FALSE(commands.Open(home.Path("missing.kvled")));
    EXPECT_TRUE(QFile::exists(home.Path("LEDProject.kvled")));
    EXPECT_EQ(tree.ScreenNodes().size(), 1u);
    EXPECT_EQ(tree.Zoom(), 1);

    sink.answer = MessageAnswer::Cancel; // do not save the default screen over it
    EXPECT_TRUE(commands.Open(home.Path("LEDProject.kvled")));
    // The default project saved above held the start-up screen plus BuildSample's, so opening it
    // gives two screens.
    EXPECT_EQ(tree.ScreenNodes().size(), 2u);
    EXPECT_EQ(commands.CurrentPath(), home.Path("LEDProject.kvled"));
}

TEST_F(ProjectFileTest, ACommandWhoseSaveFailsKeepsTheOpenProject)
{
    // The default project path is a folder: every save to it fails.
    BuildSample();
    ASSERT_TRUE(ProjectSaver(tree).Save(home.Path("other.kvled"), false));
    // A folder at the default project path makes every save there fail.
    ASSERT_TRUE(QDir().mkpath(home.Path("LEDProject.kvled")));
    const QString before = ProjectSaver(tree).ToText();
    struct Case {
        const char* name;
        std::function<bool(ProjectCommands&)> command;
    };
    const Case cases[] = {
        { "exit", [](ProjectCommands& c) { return c.Exit(); } },
        { "open another", [&](ProjectCommands& c) { return c.Open(home.Path("other.kvled")); } },
        { "reload after a download", [](ProjectCommands& c) { return c.ReloadFromProjectFolder(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectCommands commands(tree);
        // Keys are cleared so each case sees only its own messages.
        sink.keys.clear();
        sink.answer = MessageAnswer::Ok; // yes, save
        EXPECT_FALSE(c.command(commands));
        EXPECT_TRUE(sink.keys.contains(keys::kSaveFailed));
        // The tree is unchanged after every failed command.
        EXPECT_EQ(ProjectSaver(tree).ToText(), before);
    }
}

TEST_F(ProjectFileTest, NewProjectDeletesMediaAndReloadUsesTheProjectFolder)
{
    QDir().mkpath(home.Path("Project"));
    WriteAll(home.Path("Project/t.rtf"), "{\\rtf1}");
    BuildSample();
    const NodeId area = tree.AddArea(kKindRichText);
    tree.AddItem(area, kKindRichText)->content = "Project/t.rtf";
    ProjectCommands commands(tree);
    ASSERT_TRUE(ProjectSaver(tree).Save(home.Path("Project/LEDProject.kvled"), false));

    sink.answer = MessageAnswer::Cancel;
    EXPECT_FALSE(commands.New());
    // After Cancel, both canvas areas remain: the sample's subtitle and the rich text area.
    EXPECT_EQ(tree.CanvasAreas().size(), 2u);
    sink.answer = MessageAnswer::Ok;
    EXPECT_TRUE(commands.New());
    EXPECT_EQ(tree.ScreenNodes().size(), 1u);
    EXPECT_TRUE(tree.CanvasAreas().empty());
    // New deletes the media under Project that its areas used.
    EXPECT_FALSE(QFile::exists(home.Path("Project/t.rtf")));

    // The reload reads the copy saved under Project before New removed t.rtf.
    EXPECT_TRUE(commands.ReloadFromProjectFolder());
    EXPECT_EQ(tree.CanvasAreas().size(), 2u);
    EXPECT_EQ(commands.CurrentPath(), home.Path("Project/LEDProject.kvled"));
    EXPECT_TRUE(QFile::exists(home.Path("LEDProject.kvled"))); // the default project was saved first
}
