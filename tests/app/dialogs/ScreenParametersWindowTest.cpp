/*
 * Tests the screen parameter window and the function that decides which of its controls are
 * enabled and how large the typed size may be. ScreenParameterControlsFor is checked against a
 * table of choice states. The window tests build the window over the LedConfig in the data
 * directory, the language document, a FakeProject with one 128×32 screen and a fixed one-port
 * serial list. They drive it through child widgets found by object name. Choices reach the
 * window's parameters through each combo's activated signal. Save changes the project only after
 * the sink answers the size-change question with OK.
 */
#include "app/dialogs/ScreenParametersWindow.h"

#include "DialogTestSupport.h"
#include "app/dialogs/ScreenParameterForm.h"
#include "config/ConfigEnvironment.h"
#include "config/LedConfig.h"
#include "config/ScreenProject.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace kavet::app {
namespace {

// ---- Enabled controls per choice -------------------------------------------

struct ControlsCase {
    const char* name;
    ScreenParameterState state;
    ScreenParameterControls expected;
};

class ScreenParameterControlsTest : public testing::TestWithParam<ControlsCase> { };

TEST_P(ScreenParameterControlsTest, FollowTheChoices)
{
    EXPECT_EQ(ScreenParameterControlsFor(GetParam().state), GetParam().expected);
}

// With no limits, the maxima stay at 65535 unless the zoom lowers them.
const SizeLimits kNoLimits {};
// With limits switched on, the expected maxima become 512 and 128.
const SizeLimits kLimits { true, 512, 128 };
// The last state value acts as the zoom. In ZoomBoundsTheSize it is 6, and 65535 / 6 rounds down
// to 10922 for both sizes. In ZoomBoundsTheLimits it is 4, so the 20000 width limit drops to 65535
// / 4 = 16383, while the 512 height limit is already below that and stays.
const ControlsCase kControlsCases[] = {
    // mode, network: serial list for 0 and 1, network for 2, server for WAN.
    { "Rs232", { 0, 0, 0, kNoLimits, 2, 1 }, { true, false, false, false, true, true, true, 65535, 65535 } },
    { "Rs485", { 3, 1, 0, kNoLimits, 1, 1 },
        { true, false, false, false, true, false, false, 65535, 65535 } },
    { "NetworkDirect", { 0, 2, 0, kLimits, 2, 1 },
        { false, true, false, true, false, true, true, 512, 128 } },
    { "NetworkWan", { 0, 2, 1, kLimits, 2, 1 }, { false, true, true, true, false, true, true, 512, 128 } },
    { "UsbDisk", { 5, 4, 1, kLimits, 2, 1 }, { false, false, false, true, false, false, true, 512, 128 } },
    // The typed size never exceeds what the zoomed 16-bit size holds.
    { "ZoomBoundsTheSize", { 5, 5, 0, kNoLimits, 1, 6 },
        { false, false, false, false, true, false, false, 10922, 10922 } },
    { "ZoomBoundsTheLimits", { 0, 5, 0, { true, 20000, 512 }, 1, 4 },
        { false, false, false, true, false, true, false, 16383, 512 } },
};

INSTANTIATE_TEST_SUITE_P(Choices, ScreenParameterControlsTest, testing::ValuesIn(kControlsCases),
    [](const testing::TestParamInfo<ControlsCase>& info) { return std::string(info.param.name); });

// ---- The window ------------------------------------------------------------

class FakeProject : public ScreenProject {
public:
    // A fixed zoom of 1 leaves the window's size bounds unscaled.
    int Zoom() const override { return 1; }
    // The pointers point into the screens vector and stay valid only until a screen is added or
    // deleted.
    std::vector<const CScreenInfo*> Screens() const override
    {
        std::vector<const CScreenInfo*> list;
        for (const auto& s : screens) {
            list.push_back(s.get());
        }
        return list;
    }
    int CurrentScreen() const override { return 0; }
    bool AppendScreen(const CScreenInfo& screen) override
    {
        screens.push_back(std::make_unique<CScreenInfo>(screen));
        return true;
    }
    bool DeleteScreen(int index) override
    {
        screens.erase(screens.begin() + index);
        return true;
    }
    // Counts calls so the test can check that programs are cleared exactly once, on the confirmed
    // save.
    void DeletePrograms(int) override { ++programsDeleted; }
    void ApplyScreen(int index, const CScreenInfo& values) override
    {
        // Copies only the parameters into the stored screen, so the test can read Width after
        // Save.
        CopyScreenParameters(values, *screens.at(index));
    }

    std::vector<std::unique_ptr<CScreenInfo>> screens;
    int programsDeleted = 0;
};

class ScreenParametersWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::LoadLanguage(texts, "English.xml"));
        // The screen takes the environment, which is why env must be built before SetUp runs.
        auto screen = std::make_unique<CScreenInfo>(env);
        screen->Name = QStringLiteral("Screen1");
        screen->Width = 128;
        screen->Height = 32;
        project.screens.push_back(std::move(screen));
    }
    std::unique_ptr<ScreenParametersWindow> Open()
    {
        // The port lister returns a single COM1 entry, so the port combo has content without any
        // hardware.
        auto window = std::make_unique<ScreenParametersWindow>(config, texts, env, project, sink, [] {
            return std::vector<SerialPortInfo> { { 1, QStringLiteral("COM1"), {} } };
        });
        window->show();
        return window;
    }
    // Finds a child by object name; the result is null if no child of that type has the name.
    template<typename T> static T* Child(QWidget& window, const char* name)
    {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so it
    // is emitted by hand to run the window's handler.
    static void Choose(QComboBox* combo, int value)
    {
        combo->setCurrentIndex(combo->findData(value));
        emit combo->activated(combo->currentIndex());
    }

    // Members are built in declaration order, so config and texts exist before env, which takes
    // both.
    LedConfig config { QStringLiteral(KAVET_DATA_DIR "/LedConfig.ini") };
    LanguageDocument texts;
    ConfigEnvironment env { config, texts };
    FakeProject project;
    test::ScriptedSink sink;
};

TEST_F(ScreenParametersWindowTest, CommunicationModeShowsItsOwnControls)
{
    auto window = Open();
    QComboBox* mode = Child<QComboBox>(*window, "mode");
    // Card type 0 comes first so that the mode and size choices below are available.
    Choose(Child<QComboBox>(*window, "cardType"), 0);
    Choose(mode, 0);
    EXPECT_TRUE(Child<QComboBox>(*window, "port")->isVisible());
    EXPECT_FALSE(Child<QComboBox>(*window, "network")->isVisible());
    // Mode 2 is the network mode, which hides the port list and shows the network list.
    Choose(mode, 2);
    EXPECT_FALSE(Child<QComboBox>(*window, "port")->isVisible());
    EXPECT_TRUE(Child<QComboBox>(*window, "network")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*window, "serverAddress")->isVisible());
    // Network 1 is the WAN choice: it shows the server address button and is stored as para1Net 1.
    Choose(Child<QComboBox>(*window, "network"), 1);
    EXPECT_TRUE(Child<QPushButton>(*window, "serverAddress")->isVisible());
    EXPECT_EQ(window->Parameters().Screen(0).para1Net, 1);
    test::Snapshot(*window, QStringLiteral("screen-parameters-English"));
}

TEST_F(ScreenParametersWindowTest, SizeChangeAsksOnceAndCancelKeepsTheProject)
{
    auto window = Open();
    Choose(Child<QComboBox>(*window, "cardType"), 0);
    ASSERT_TRUE(Child<QComboBox>(*window, "across")->isEnabled());
    // Two modules across make the entered width twice the module width.
    Choose(Child<QComboBox>(*window, "across"), 2);
    EXPECT_EQ(window->Parameters().EnteredWidth(), 2 * window->Parameters().Modules().moduleWidth);
    // Cancelling the size-change question keeps the window open and the project's width at 128.
    sink.answers = { MessageAnswer::Cancel };
    test::Press(*window, QDialogButtonBox::Save);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(project.screens[0]->Width, 128);
    // An OK answer closes the window, applies the entered width and clears the programs.
    sink.answers = { MessageAnswer::Ok };
    test::Press(*window, QDialogButtonBox::Save);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(project.screens[0]->Width, window->Parameters().EnteredWidth());
    EXPECT_EQ(project.programsDeleted, 1);
    // The same question is asked once for each Save press.
    EXPECT_EQ(sink.keys,
        (std::vector<QString> { "ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue",
            "ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue" }));
}

TEST_F(ScreenParametersWindowTest, TheLastScreenCannotBeDeleted)
{
    auto window = Open();
    QPushButton* remove = Child<QPushButton>(*window, "deleteScreen");
    // With a single screen, the delete button starts disabled.
    EXPECT_FALSE(remove->isEnabled());
    // Adding a screen updates both the list widget and the project.
    QTest::mouseClick(Child<QPushButton>(*window, "addScreen"), Qt::LeftButton);
    EXPECT_EQ(Child<QListWidget>(*window, "screens")->count(), 2);
    EXPECT_EQ(project.screens.size(), 2u);
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(project.screens.size(), 1u);
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(ScreenParametersWindowTest, TextsFollowTheLanguage)
{
    auto window = Open();
    for (const char* file : test::kLanguageFiles) {
        ASSERT_TRUE(test::LoadLanguage(texts, file));
        window->RetranslateUi();
        EXPECT_FALSE(window->windowTitle().isEmpty());
        test::Snapshot(*window, QStringLiteral("screen-parameters-%1").arg(QString::fromLatin1(file)));
    }
    // English is the last file in kLanguageFiles, so the final title is the English one.
    EXPECT_EQ(window->windowTitle(), "Screen parameters");
}

} // namespace
} // namespace kavet::app
