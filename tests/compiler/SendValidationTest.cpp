/*
 * Tests ValidateForSend, which checks a screen's program tree before sending and reports the first
 * problem it finds as a message to the tree's sink. The base fixture registers a SizedItem factory
 * for each item kind and builds a default screen. Tests then grow programs and areas and read the
 * key and prefix of the last message. ScreenLimitsTest also writes a product table file into a
 * temporary folder and builds a 64 x 32 screen holding one filled picture area. It then validates
 * with the controller checks switched on, against ProductTables made from that file.
 */
#include "compiler/SendValidation.h"

#include "config/LedConfig.h"
#include "config/ProductTables.h"
#include "model/CProgramInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// Item whose content size a test can set at will. The default 16 x 16 fits the 16-high areas the
// tests draw, so an untouched item never exceeds its area.
class SizedItem final : public CInfo {
public:
    int Draw() override { return 1; }
    int GenerateData(std::vector<uint8_t>&) override { return 1; }
    void ExchangeStyle(bool) override { }
    Size ContentSize() const override { return size; }
    Size size { 16, 16 };
};

// Keeps every message shown, in order.
class RecordingSink : public AcceptingMessageSink {
public:
    // Records the message first, then returns the base class's answer unchanged, so tests can read
    // either the whole list or the base's sink.last.
    MessageAnswer Show(const Message& message) override
    {
        shown.push_back(message);
        return AcceptingMessageSink::Show(message);
    }
    std::vector<Message> shown;
};

class SendValidationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each kind from kKindSubtitle to kKindLunar gets a factory, so every area and item the
        // tests create is a SizedItem and the static_cast in the lunar test holds.
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Register(kind, [](const ModelEnvironment&) { return std::make_unique<SizedItem>(); });
        }
        screen = tree.AddDefaultScreen();
    }
    void TearDown() override
    {
        // Must stay paired with SetUp: the case loop in RefusesWhatNoControllerCanTake calls
        // TearDown and SetUp again on the same env, and only the last SetUp is matched by the
        // framework's own TearDown.
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Unregister(kind);
        }
    }
    // Runs without the controller limit checks and without product tables, so only the tree's
    // structure and the areas' contents are judged.
    bool Validate() { return ValidateForSend(tree, screen, false, nullptr); }
    // AddArea adds to the selected node, so the program is selected first. Rect holds left, top,
    // right and bottom edges, as the 64-wide screen's area { 0, 0, 64, 16 } shows.
    NodeId Area(NodeId program, int kind, const Rect& rect)
    {
        tree.Select(program);
        const NodeId area = tree.AddArea(kind);
        tree.AreaOf(area)->SetRect(rect, 1);
        return area;
    }

    ModelEnvironment env;
    RecordingSink sink;
    // Declared after env and sink, so both are constructed before the tree that refers to them.
    ProjectTree tree { env, sink };
    NodeId screen = 0;
};

} // namespace

// Each step repairs the last fault to reach the next check: no screen, then no program, empty
// area, empty program, overlap, and finally success.
TEST_F(SendValidationTest, StepsInOrder)
{
    tree.Select(0);
    EXPECT_FALSE(ValidateForSend(tree, 0, false, nullptr));
    EXPECT_EQ(sink.last.key, "PleaseSelectTheScreenIermsToDeleteFirst");

    // The screen exists but holds no program yet.
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending");

    tree.Select(screen);
    const NodeId first = tree.AddProgram();
    // The areas share columns 32 to 34, but the empty-area check comes first.
    Area(first, kKindPicture, Rect { 0, 0, 34, 16 });
    Area(first, kKindPicture, Rect { 32, 0, 64, 16 });
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea");
    // Filling both areas leaves the overlap as the first area's only fault.
    for (NodeId area : tree.Children(first)) {
        tree.AddItem(area, kKindPicture);
    }
    tree.Select(screen);
    tree.AddProgram();
    // The empty second program is found before the overlap of the first.
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram");
    // The screen's last child is the empty program just added; once it is deleted, the overlap in
    // the first program is what remains.
    tree.Select(tree.Children(screen).back());
    ASSERT_TRUE(tree.DeleteSelected());
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "ContainOverlapAreaspleaseReeditBeforeSending");
    EXPECT_EQ(sink.last.prefix, u'"' + tree.Text(first) + u'"');
    // Right edge 32 now meets the second area's left edge 32, so the areas touch without
    // overlapping and the tree passes.
    tree.AreaOf(tree.Children(first).front())->SetRect(Rect { 0, 0, 32, 16 }, 1);
    EXPECT_TRUE(Validate());
}

// A lunar item may be taller than its area: 80 x 32 in an 80 x 16 area passes. 96 x 16 fails, and
// the prefix quotes both the program's and the area's names.
TEST_F(SendValidationTest, LunarTextMayBeHigherButNotWider)
{
    tree.Select(screen);
    const NodeId program = tree.AddProgram();
    const NodeId lunar = Area(program, kKindLunar, Rect { 0, 0, 80, 16 });
    // The lunar area already holds an item at index 0 with no AddItem call, so creating it
    // supplied one.
    auto& item = static_cast<SizedItem&>(*tree.AreaOf(lunar)->Item(0));
    item.size = Size { 80, 32 };
    EXPECT_TRUE(Validate());
    item.size = Size { 96, 16 };
    EXPECT_FALSE(Validate());
    EXPECT_EQ(sink.last.key, "TheInfoExceedsTheAreaRangePleaseReeditBeforeSending");
    EXPECT_EQ(sink.last.prefix, QStringLiteral("\"%1\" \"%2\"").arg(tree.Text(program), tree.Text(lunar)));
}

namespace {

// One card (code 3) that offers scan modes 1 and 15 up to 4096 x 512; the
// adaptive card offers 0, 1 and 15; scan mode 0 has no wiring table.
constexpr const char* kProductTables = R"([Controller]
CardType=Card3
[Card3]
Num=3
Support=1,15
MaxWH=1,512*4096;15,512*4096
[Scannings]
Nums=0,1,15
0=Zero
1=One
15=Fifteen
[Scan0]
len=0
[Scan1]
len=44
[Scan15]
len=44
)";

// Every case starts from a screen that passes: 64 x 32, a table length of 44 as in the file's scan
// sections, one program and one filled 64 x 16 picture area.
class ScreenLimitsTest : public SendValidationTest {
protected:
    void SetUp() override
    {
        SendValidationTest::SetUp();
        // The file is written where config points; dir is declared before config, so the folder
        // exists when config takes its path.
        QFile file(dir.filePath("LedConfig.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kProductTables);
        file.close();
        CScreenInfo& s = *tree.ScreenOf(screen);
        s.Width = 64;
        s.Height = 32;
        s.scanTableLength = 44;
        tree.Select(screen);
        program = tree.AddProgram();
        area = Area(program, kKindPicture, Rect { 0, 0, 64, 16 });
        tree.AddItem(area, kKindPicture);
    }
    bool Validate(const LedConfig& settings)
    {
        // Cleared so each call's messages are read alone. ProductTables is rebuilt from the
        // settings on each call, so each case reads the tables afresh.
        sink.shown.clear();
        const ProductTables tables(settings);
        return ValidateForSend(tree, screen, true, &tables);
    }
    void AppendAreas(int kind, int count)
    {
        for (int i = 0; i < count; ++i) {
            // Appends to the program directly, without selecting it, so the area counts grow past
            // what the model would otherwise pass.
            tree.AppendArea(program, tree.NewArea(program, kind));
        }
    }

    QTemporaryDir dir;
    LedConfig config { dir.filePath("LedConfig.ini") };
    NodeId program = 0;
    NodeId area = 0;
};

} // namespace

// What no controller can take, or the model does not allow, is refused with
// a message naming the value.
TEST_F(ScreenLimitsTest, RefusesWhatNoControllerCanTake)
{
    // The untouched screen passes with no message at all, warnings included.
    ASSERT_TRUE(Validate(config));
    EXPECT_TRUE(sink.shown.empty());
    struct Case {
        const char* name;
        std::function<void(CScreenInfo&)> setUp;
        const char* key;
        const char* value;
    };
    // The value checked is the text just before the trailing ": " of the prefix. For example, scan
    // mode 15 doubles both sides: width 40000 becomes 80000 and height 32 becomes 64.
    const std::vector<Case> cases {
        { "width 0", [](CScreenInfo& s) { s.Width = 0; }, "TheScreenSizeIsNotSupportedByTheControllerCard",
            "0 x 32" },
        { "65535 x 65535 beyond the adaptive card",
            [](CScreenInfo& s) {
                s.Width = 65535;
                s.Height = 65535;
            },
            "TheScreenSizeIsNotSupportedByTheControllerCard", "65535 x 65535 > 20000 x 512" },
        { "beyond the card's own limits",
            [](CScreenInfo& s) {
                s.Controller = 3;
                s.Width = 5000;
            },
            "TheScreenSizeIsNotSupportedByTheControllerCard", "5000 x 32 > 4096 x 512" },
        { "scan mode 15 doubles past 16 bits",
            [](CScreenInfo& s) {
                s.ScanMode = 15;
                s.Width = 40000;
            },
            "TheScreenSizeIsNotSupportedByTheControllerCard", "80000 x 64" },
        { "200 colours", [](CScreenInfo& s) { s.Colors = 200; }, "TheColorModeIsNotSupportedByAnyController",
            "200" },
        { "unknown card", [](CScreenInfo& s) { s.Controller = 9; }, "TheControllerCardTypeIsUnknown", "9" },
        { "unknown scan mode", [](CScreenInfo& s) { s.ScanMode = 99; },
            "TheScanModeIsNotSupportedByTheControllerCard", "99" },
        { "scan mode the card does not offer",
            [](CScreenInfo& s) {
                s.Controller = 3;
                s.ScanMode = 0;
            },
            "TheScanModeIsNotSupportedByTheControllerCard", "0" },
        { "256 programs",
            [this](CScreenInfo&) {
                for (int i = 0; i < 255; ++i) {
                    tree.AppendProgram(screen, std::make_unique<CProgramInfo>());
                }
            },
            "TheQuantityOfProgramsCanNotExceed255", "256" },
        { "9 areas", [this](CScreenInfo&) { AppendAreas(kKindPicture, 8); },
            "OneProgramCanOnlySupportNoMoreThan8Areas", "9" },
        { "3 dial areas", [this](CScreenInfo&) { AppendAreas(kKindDial, 3); }, "AProgramOnlySupportADialArea",
            "3" },
        { "a date item in a picture area", [this](CScreenInfo&) { tree.AreaOf(area)->CreateItem(kKindDate); },
            "TheInfoKindDoesNotMatchItsAreaPleaseReeditBeforeSending", "7" },
    };
    // Each case rebuilds from nothing: the screen is deleted and SetUp rewrites the file and
    // builds a fresh screen, so no case sees another's changes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        tree.DeleteNode(screen, false);
        SetUp();
        c.setUp(*tree.ScreenOf(screen));
        EXPECT_FALSE(Validate(config));
        ASSERT_FALSE(sink.shown.empty());
        EXPECT_EQ(sink.shown.back().key, c.key);
        EXPECT_TRUE(sink.shown.back().prefix.endsWith(QString::fromLatin1(c.value) + QStringLiteral(": ")))
            << sink.shown.back().prefix.toStdString();
    }
}

// A file the controller can still play goes out, with a warning.
TEST_F(ScreenLimitsTest, WarnsWhereTheFileLacksItsScanTable)
{
    // Every message must be a warning, since validation still succeeds; the keys are returned in
    // the order shown.
    const auto warnings = [&] {
        QStringList keys;
        for (const Message& m : sink.shown) {
            EXPECT_EQ(m.style, MessageStyle::Warning);
            keys << m.key;
        }
        return keys;
    };
    CScreenInfo& s = *tree.ScreenOf(screen);
    // The table file itself gives scan mode 0 a length of 0. The prefix ends with the mode number.
    s.ScanMode = 0;
    s.scanTableLength = 0;
    EXPECT_TRUE(Validate(config));
    EXPECT_EQ(warnings(), QStringList { "TheScanModeHasNoScanTableTheModuleWiringIsNotSent" });
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_TRUE(sink.shown.back().prefix.endsWith(QStringLiteral(" 0: ")));

    // The project says scan mode 1 has no table although the settings have one.
    s.ScanMode = 1;
    EXPECT_TRUE(Validate(config));
    EXPECT_EQ(warnings(), QStringList { "TheScanModeHasNoScanTableTheModuleWiringIsNotSent" });

    // A path inside a folder that does not exist; the screen still passes with a warning, even
    // with a table length of 44.
    const LedConfig missing { dir.filePath("absent/LedConfig.ini") };
    s.scanTableLength = 44;
    EXPECT_TRUE(Validate(missing));
    EXPECT_EQ(warnings(), QStringList { "TheConfigurationFileIsMissingTheScreenIsSentWithoutScanTable" });
}
