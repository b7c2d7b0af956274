/*
 * Drives the screen parameters window through a fake project and a scripted message sink. It also
 * tests the data-size estimate, storage check, information pane and serial port listing.
 * FakeProject keeps owned CScreenInfo entries with a program count, and its overrides change those
 * entries, so a test can see what the window committed. ScriptedSink records each message key and
 * prefix and answers questions with a preset answer. A window is built over the shipped LedConfig
 * and Chinese language file, and Open loads the project's screens. Setters change the window's
 * copy, and Save, AddScreen and DeleteScreen pass changes on to the project.
 */
#include "config/ScreenParameters.h"

#include "TempDir.h"
#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "config/ScreenDataSize.h"
#include "config/ScreenProject.h"
#include "model/CAreaInfo.h"
#include "model/CProgramInfo.h"
#include "model/ItemFactory.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace kavet {
namespace {

using test::TempDir;

// Screens with a program count each; records what the window does.
class FakeProject : public ScreenProject {
public:
    // One screen owned through a unique_ptr, plus a program count that DeletePrograms sets to 0,
    // so tests can tell whether saving cleared a screen's programs.
    struct Entry {
        std::unique_ptr<CScreenInfo> screen;
        int programs = 0;
    };

    int Zoom() const override { return zoom; }
    // The pointers are borrowed from the unique_ptrs. They stay valid when the vector grows and
    // become invalid only when their entry is erased.
    std::vector<const CScreenInfo*> Screens() const override
    {
        std::vector<const CScreenInfo*> list;
        for (const Entry& e : entries) {
            list.push_back(e.screen.get());
        }
        return list;
    }
    int CurrentScreen() const override { return current; }
    // The copy starts with no programs and becomes the current screen.
    bool AppendScreen(const CScreenInfo& screen) override
    {
        entries.push_back({ std::make_unique<CScreenInfo>(screen), 0 });
        current = static_cast<int>(entries.size()) - 1;
        return true;
    }
    // current is left as it was.
    bool DeleteScreen(int index) override
    {
        entries.erase(entries.begin() + index);
        return true;
    }
    void DeletePrograms(int index) override { entries.at(index).programs = 0; }
    // Copies the window's values onto the stored screen, makes it current and counts the call.
    void ApplyScreen(int index, const CScreenInfo& values) override
    {
        CopyScreenParameters(values, *entries.at(index).screen);
        current = index;
        ++applied;
    }

    // Sizes are stored multiplied by zoom, so at zoom 2 a 64 x 32 screen is held as 128 x 64, as
    // the window expects of the project.
    void Add(const ModelEnvironment& env, const QString& name, int width, int height, int programs)
    {
        auto screen = std::make_unique<CScreenInfo>(env);
        screen->Name = name;
        screen->Width = static_cast<uint16_t>(width * zoom);
        screen->Height = static_cast<uint16_t>(height * zoom);
        entries.push_back({ std::move(screen), programs });
    }
    const CScreenInfo& Screen(int i) const { return *entries.at(i).screen; }

    std::vector<Entry> entries;
    // Index of the current screen. The fixture sets it directly to choose where Open starts.
    int current = 0;
    // Used by Add and reported by Zoom, so it must be set before screens are added or a window is
    // built.
    int zoom = 1;
    int applied = 0;
};

// Answers questions with a preset answer and records the message keys.
class ScriptedSink : public MessageSink {
public:
    // Information messages get Ok whatever answer holds, so only questions follow the preset
    // answer.
    MessageAnswer Show(const Message& message) override
    {
        keys.push_back(message.key);
        prefixes.push_back(message.prefix);
        return message.style == MessageStyle::Information ? MessageAnswer::Ok : answer;
    }
    MessageAnswer answer = MessageAnswer::Ok;
    QStringList keys;
    QStringList prefixes;
};

class ScreenParametersTest : public testing::Test {
protected:
    // Texts are loaded first. Then two screens are added, with 2 and 3 programs, and the second is
    // made current.
    ScreenParametersTest()
    {
        texts.Load(QStringLiteral(KAVET_DATA_DIR "/Language/Chinese.xml"));
        project.Add(env, "显示屏1", 128, 32, 2);
        project.Add(env, "显示屏2", 64, 16, 3);
        project.current = 1;
    }
    ScreenParameters Window()
    {
        // The lambda captures nothing; it can name ports only because ports is a static member.
        return ScreenParameters(config, texts, env, project, sink, [] { return ports; });
    }

    // Two fake serial ports, handed to each window instead of scanning the system.
    static inline std::vector<SerialPortInfo> ports { { 1, "COM1", "/dev/ttyS0" },
        { 2, "COM2", "/dev/ttyUSB0" } };
    LedConfig config { QStringLiteral(KAVET_DATA_DIR "/LedConfig.ini") };
    LanguageDocument texts;
    // env keeps config and texts, which are declared above it and so are built first.
    ConfigEnvironment env { config, texts };
    FakeProject project;
    ScriptedSink sink;
};

// Open starts on the project's current screen, index 1. The first card choice is code 0, which
// offers all six modes and all 17 scan modes.
TEST_F(ScreenParametersTest, OpensOnTheCurrentScreenWithItsChoices)
{
    ScreenParameters window = Window();
    window.Open();
    ASSERT_EQ(window.ScreenCount(), 2);
    EXPECT_EQ(window.Selected(), 1);
    const auto cards = window.CardTypes();
    ASSERT_GE(cards.size(), 7u);
    EXPECT_EQ(cards[0], (Choice { 0, "自适应卡类型" }));
    EXPECT_EQ(cards[1], (Choice { 1, "KVT-T1" }));
    // Card type 0 offers every mode, named by the language file.
    const auto modes = window.CommunicationModes();
    ASSERT_EQ(modes.size(), 6u);
    EXPECT_EQ(modes[0], (Choice { 0, "串口(RS232)" }));
    EXPECT_EQ(window.SerialPorts().back(), (Choice { 2, "COM2" }));
    EXPECT_EQ(window.NetworkChoices()[1].text, "广域网");
    EXPECT_EQ(window.ScanModes().size(), 17u);

    // KVT-T1 only talks USB and serial: the stored USB mode stays, the
    // scan list shrinks to its nine modes.
    window.SetCardType(1);
    EXPECT_EQ(window.CommunicationModes().size(), 2u);
    EXPECT_EQ(window.ScanModes().size(), 9u);
    window.SetCommunicationMode(2);
    // Leaving the screen and coming back checks the mode again: 2 is not in this card's list, so
    // it becomes the list's first entry, 4.
    window.Select(0);
    window.Select(1);
    EXPECT_EQ(window.Screen(1).Mode, 4) << "a mode the card lacks becomes the list's first";
}

// With the texts cleared, the choices fall back to texts built into the code, and scan mode names
// come from the Scannings section of LedConfig.
TEST_F(ScreenParametersTest, WithoutLanguageFileTheChoicesKeepBuiltInTexts)
{
    texts.Clear();
    ScreenParameters window = Window();
    window.Open();
    EXPECT_EQ(window.CardTypes()[0].text, "自适应卡类型");
    EXPECT_EQ(window.CommunicationModes()[1], (Choice { 4, "U盘" }));
    EXPECT_EQ(window.NetworkChoices()[0].text, "单机直连");
    EXPECT_EQ(window.ScanModes()[1].text, config.ReadIniString("Scannings", "1", ""));
}

// Selecting scan mode 9 copies Colors, OE and len from section Scan9 into the screen. The last
// check pins the shipped Scan9 to two colours.
TEST_F(ScreenParametersTest, ChoosingAScanModeTakesItsSectionsValues)
{
    ScreenParameters window = Window();
    window.Open();
    window.SelectScanMode(9);
    const CScreenInfo& s = window.Screen(1);
    EXPECT_EQ(s.ScanMode, 9);
    EXPECT_EQ(s.Colors, config.ReadIniInt("Scan9", "Colors", -1));
    EXPECT_EQ(s.OE, config.ReadIniInt("Scan9", "OE", -1));
    EXPECT_EQ(s.scanTableLength, config.ReadIniInt("Scan9", "len", -1));
    EXPECT_EQ(s.Colors, 2);
}

TEST_F(ScreenParametersTest, ModuleCountsFollowTheCardsLimits)
{
    TempDir dir;
    // This window gets a LedConfig on a copy of the fixture, so card and size limits come from the
    // fixture while env still uses the shipped config.
    QFile::copy(KAVET_FIXTURES_DIR "/config/cards.ini", dir.Path("LedConfig.ini"));
    LedConfig cards(dir.Path("LedConfig.ini"));
    ScreenParameters window(cards, texts, env, project, sink, [] { return ports; });
    window.Open();
    window.SetCardType(7);
    window.SelectScanMode(1);
    window.SetSize(300, 100);
    const ModuleLayout layout = window.Modules();
    ASSERT_TRUE(layout.limited);
    EXPECT_EQ(layout.maxAcross, 16); // 512 / 32
    EXPECT_EQ(layout.maxDown, 8); // 128 / 16
    // 300 / 32 is 9.375, and 9 modules are counted across, so the count is rounded down.
    EXPECT_EQ(layout.across, 9);
    // 4 modules of 32 across and 2 of 16 down set the size to 128 x 32.
    window.SetModuleCounts(4, 2);
    EXPECT_EQ(window.EnteredWidth(), 128);
    EXPECT_EQ(window.EnteredHeight(), 32);

    // A 64-wide module halves the count across to 512 / 64 = 8. A zero width is refused.
    ASSERT_TRUE(window.SetCustomModuleSize(64, 32));
    EXPECT_EQ(window.Modules().maxAcross, 8);
    EXPECT_FALSE(window.SetCustomModuleSize(0, 32));

    // With the card set to 0, the window names the cards that fit the current settings.
    window.SetCardType(0);
    EXPECT_EQ(window.CompatibleCardTypes(), "CardB");
}

// First, a communication change is saved without a question and the programs stay. Then both
// screens are resized. Answering Cancel makes Save return false and leaves sizes and programs
// alone. The two recorded keys are one from the cancelled Save and one from the accepted one, so
// each Save asks once for both resized screens. Accepting clears both screens' programs.
TEST_F(ScreenParametersTest, SavingAsksOnceForAllScreensWhoseSizeChanged)
{
    ScreenParameters window = Window();
    window.Open();
    window.Select(0);
    window.SetCommunicationMode(2);
    ASSERT_TRUE(window.Save());
    EXPECT_TRUE(sink.keys.isEmpty()) << "a communication change asks nothing";
    EXPECT_EQ(project.Screen(0).Mode, 2);
    EXPECT_EQ(project.entries[0].programs, 2);

    window.SetSize(256, 32);
    window.Select(1);
    window.SetSize(64, 32);
    sink.answer = MessageAnswer::Cancel;
    EXPECT_FALSE(window.Save());
    EXPECT_EQ(project.Screen(0).Width, 128) << "cancel changes nothing";
    EXPECT_EQ(project.entries[1].programs, 3);

    sink.answer = MessageAnswer::Ok;
    ASSERT_TRUE(window.Save());
    EXPECT_EQ(sink.keys,
        QStringList({ "ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue",
            "ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue" }));
    EXPECT_EQ(project.Screen(0).Width, 256);
    EXPECT_EQ(project.Screen(1).Height, 32);
    EXPECT_EQ(project.entries[0].programs, 0);
    EXPECT_EQ(project.entries[1].programs, 0);
}

TEST_F(ScreenParametersTest, SubPixelScreensAreStoredAtHalfSizeOnce)
{
    project.zoom = 1;
    ScreenParameters window = Window();
    window.Open();
    window.SelectScanMode(15);
    window.SetSize(64, 32);
    ASSERT_TRUE(window.Save());
    // Scan mode 15 stores half the entered size, with a pixel scale of 2: 64 x 32 becomes 32 x 16.
    EXPECT_EQ(project.Screen(1).Width, 32);
    EXPECT_EQ(project.Screen(1).Height, 16);
    EXPECT_EQ(project.Screen(1).PixelScale(), 2);

    // Opening again shows the entered size; saving unchanged asks nothing
    // and does not halve the screen a second time.
    sink.keys.clear();
    ScreenParameters again = Window();
    again.Open();
    // The window rebuilds the entered size from the stored size times the pixel scale: 32 x 2 =
    // 64.
    EXPECT_EQ(again.EnteredWidth(), 64);
    ASSERT_TRUE(again.Save());
    EXPECT_TRUE(sink.keys.isEmpty());
    EXPECT_EQ(project.Screen(1).Width, 32);

    // Leaving scan mode 15 at the same stored size still asks.
    again.SelectScanMode(1);
    again.SetSize(32, 16);
    ASSERT_TRUE(again.Save());
    // keys was cleared before the second window opened, so this single key is the question for
    // leaving mode 15.
    EXPECT_EQ(sink.keys.size(), 1);
}

// Halving an odd size would lose a column or a row (65 x 33 would be sent
// as 64 x 32): such a screen is refused, naming its size, at every zoom.
TEST_F(ScreenParametersTest, OddSizesOnScanMode15AreRefused)
{
    // Each zoom reuses the same project. The width stored before the refused saves must still be
    // there after them.
    for (int zoom : { 1, 2, 3 }) {
        SCOPED_TRACE(zoom);
        project.zoom = zoom;
        ScreenParameters window = Window();
        window.Open();
        window.SelectScanMode(15);
        const uint16_t oldWidth = project.Screen(1).Width;
        for (const auto& [width, height] : { std::pair { 65, 32 }, std::pair { 64, 33 } }) {
            sink.keys.clear();
            sink.prefixes.clear();
            window.SetSize(width, height);
            EXPECT_FALSE(window.Save());
            EXPECT_EQ(sink.keys, QStringList { "TheWidthAndHeightOfAScreenOnScanMode15MustBeEven" });
            // The prefix names the screen and its size as entered, not as stored.
            EXPECT_EQ(sink.prefixes.value(0), QStringLiteral("\"显示屏2\" %1 x %2: ").arg(width).arg(height));
            EXPECT_EQ(project.Screen(1).Width, oldWidth);
            // AddScreen refuses the same odd size and adds nothing.
            EXPECT_FALSE(window.AddScreen());
            EXPECT_EQ(project.entries.size(), 2u);
        }
        window.SetSize(64, 32);
        ASSERT_TRUE(window.Save());
        // At zoom 3 the stored width is 64 / 2 * 3 = 96, and 96 / 3 * 2 gives back the entered 64.
        EXPECT_EQ(project.Screen(1).Width / zoom * project.Screen(1).PixelScale(), 64);
        EXPECT_EQ(project.Screen(1).Height / zoom * project.Screen(1).PixelScale(), 32);
    }
}

// At zoom 2 the entered 96 is stored as 192. The new screen takes the window's card, mode and scan
// settings, with the colour count of scan mode 6. It gets the next name number and becomes
// selected.
TEST_F(ScreenParametersTest, AddsAndDeletesScreensInWindowAndProjectAtOnce)
{
    project.zoom = 2;
    ScreenParameters window = Window();
    window.Open();
    window.SetCardType(3);
    window.SetCommunicationMode(5);
    window.SelectScanMode(6);
    window.SetSize(96, 48);
    ASSERT_TRUE(window.AddScreen());
    ASSERT_EQ(project.entries.size(), 3u);
    const CScreenInfo& added = project.Screen(2);
    EXPECT_EQ(added.Name, "显示屏3");
    EXPECT_EQ(added.Controller, 3);
    EXPECT_EQ(added.Mode, 5);
    EXPECT_EQ(added.Width, 192);
    EXPECT_EQ(added.Colors, 1);
    EXPECT_EQ(window.Selected(), 2);

    // Deleting at index 0 twice removes both original screens. With one screen left, a third
    // delete is refused with a message.
    window.Select(0);
    ASSERT_TRUE(window.DeleteScreen());
    ASSERT_TRUE(window.DeleteScreen());
    EXPECT_EQ(project.entries.size(), 1u);
    EXPECT_EQ(project.Screen(0).Name, "显示屏3");
    EXPECT_FALSE(window.DeleteScreen());
    EXPECT_EQ(sink.keys.last(), "DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList");
    // The new name reuses the smallest number not in use: only the third name is taken, so the
    // first is free.
    ASSERT_TRUE(window.AddScreen());
    EXPECT_EQ(project.Screen(1).Name, "显示屏1") << "the smallest free number";
}

TEST_F(ScreenParametersTest, TheThousandthScreenIsTheLast)
{
    // 999 screens plus one added reach the limit of 1000. The next add is refused and the project
    // keeps 1000 entries.
    while (project.entries.size() < 999) {
        project.Add(env, QStringLiteral("S%1").arg(project.entries.size()), 64, 32, 0);
    }
    ScreenParameters window = Window();
    window.Open();
    EXPECT_TRUE(window.AddScreen());
    EXPECT_FALSE(window.AddScreen());
    EXPECT_EQ(sink.keys.last(), "HasReachedTheMaximumNumberOfScreensUnableToAdd");
    EXPECT_EQ(project.entries.size(), 1000u);
}

// An item whose estimated payload is fixed.
class FixedEstimateItem : public CInfo {
public:
    int Draw() override { return 0; }
    int GenerateData(std::vector<uint8_t>&) override { return 0; }
    void ExchangeStyle(bool) override { }
    int EstimateDataSize() override { return 100; }
};

TEST(ScreenDataSizeTest, EstimatesTheScreenData)
{
    ModelEnvironment env;
    CScreenInfo screen(env);
    // Kind 2 is registered only while the two areas create their items, then removed. The area of
    // kind 3 holds no item.
    env.Items().Register(2, [](const ModelEnvironment&) { return std::make_unique<FixedEstimateItem>(); });
    CAreaInfo a(2, &screen, env), b(2, &screen, env), empty(3, &screen, env);
    a.CreateItem(2);
    b.CreateItem(2);
    env.Items().Unregister(2);
    CProgramInfo plain, timed, bordered;
    timed.Type = CProgramInfo::kPlayTimed;
    bordered.Type = CProgramInfo::kPlayFixedLength;
    bordered.Show = 1;
    bordered.Height = 9; // padded to 16 rows

    // Two plain programs, each with one 100-byte item, total 334.
    EXPECT_EQ(EstimateScreenDataSize(0, { { &plain, { &a } }, { &plain, { &b } } }), 334);
    EXPECT_EQ(EstimateScreenDataSize(0, { { &plain, {} } }), 0) << "no program has an area";
    // 19 + 8, then 15 + 15 + 130 for the timed one, 15 + 2 + 0 (empty area)
    // + border 9*2*4 + 2*2*32 + 7 = 207 for the other, then 17.
    EXPECT_EQ(EstimateScreenDataSize(1, { { &timed, { &a } }, { &bordered, { &empty } } }),
        19 + 8 + 160 + 224 + 17);
}

// Card 1's ROMSize of 2 allows exactly 2 * 1048576 bytes; one byte more is refused with a message.
// At zoom 2 the pane shows the stored 256 x 64 as 128 x 32. It shows 334 bytes as 0.33KB (334 /
// 1024 to two places), and 3 MiB in MBytes.
TEST_F(ScreenParametersTest, StorageCheckAndInformationPane)
{
    const ProductTables tables(config);
    CScreenInfo screen(env);
    screen.Controller = 1; // ROMSize 2
    screen.Width = 256;
    screen.Height = 64;
    EXPECT_TRUE(CheckStorage(tables, screen, 2 * 1048576, sink));
    EXPECT_TRUE(sink.keys.isEmpty());
    EXPECT_FALSE(CheckStorage(tables, screen, 2 * 1048576 + 1, sink));
    EXPECT_EQ(sink.keys, QStringList({ "TheProgramIsTooLargeToExceedTheInvalidStorageSpace" }));

    const ScreenInfoText info = DescribeScreen(tables, texts, screen, 2, 334);
    EXPECT_EQ(info.cardType, "KVT-T1");
    EXPECT_EQ(info.communication, "U盘");
    EXPECT_EQ(info.size, "128*32单色");
    EXPECT_EQ(info.storage, "0.33KB/2MBytes");
    EXPECT_EQ(DescribeScreen(tables, texts, screen, 1, 3 * 1048576).storage, "3.00MBytes/2MBytes");
}

// Devices are grouped ttyS, then ttyUSB, then ttyACM. Each group is sorted by number (2 before
// 10), and the list is numbered from COM1. tty0 and console are left out.
TEST(SerialPortsTest, NumbersTheDevicesGroupByGroup)
{
    TempDir dir;
    for (const char* name : { "ttyS10", "ttyS2", "ttyUSB0", "ttyACM1", "ttyS0", "tty0", "console" }) {
        dir.Write(name, "");
    }
    const auto ports = ListSerialPorts(dir.Path(""));
    QStringList devices;
    for (const SerialPortInfo& port : ports) {
        devices << QString("%1=%2").arg(port.name, port.device.section('/', -1));
    }
    EXPECT_EQ(
        devices, QStringList({ "COM1=ttyS0", "COM2=ttyS2", "COM3=ttyS10", "COM4=ttyUSB0", "COM5=ttyACM1" }));
}

} // namespace
} // namespace kavet
