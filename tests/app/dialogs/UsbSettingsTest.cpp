/*
 * Tests the USB settings dialog at two levels: the pure rules, and the UsbSettingsWindow built on
 * them. The rules decide which controls are enabled for a state, what saving a state yields and
 * how the level captions are built. Stored settings come from the text forms parsed by Stored, and
 * kNow fixes the clock so that saved fixed times are predictable. Window tests drive real widgets
 * with clicks, typing and button-box presses, then read Choices(), which is empty after a refusal
 * or cancel, or the refusal keys gathered in the scripted sink. The last test renders every tab in
 * every language file for snapshots.
 */
#include "DialogTestSupport.h"
#include "app/dialogs/DeviceSettingsPanels.h"
#include "app/dialogs/UsbSettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kavet::app {
namespace {

using link::BrightnessMode;

// Fixed clock passed into every state and window; its fifth field, the hour 9, is what each saved
// fixedTime carries in the save rules test.
const link::CalendarTime kNow { 2026, 12, 14, 1, 9, 30, 0 };

// Builds stored settings from calibration and brightness texts, with the default timed-switch text
// and a dot frequency of 5. That frequency later shows as "5MHz" and must survive every save
// unchanged.
link::DeviceSettings Stored(const char* calibration, const char* brightness)
{
    link::DeviceSettings settings;
    settings.calibration = link::ParseCalibrationText(QString::fromUtf8(calibration));
    settings.timedSwitch = link::ParseSwitchText(link::kDefaultSwitchText);
    settings.brightness = link::ParseBrightnessText(QString::fromUtf8(brightness));
    settings.dotFrequency = 5;
    return settings;
}

// ---- Rules -----------------------------------------------------------------

TEST(UsbSettingsRules, EnabledControlsFollowTheSwitchesAndModes)
{
    // Each row sets only the two calibration switches, the brightness switch and the brightness
    // mode, and gives the whole expected enabled-flag structs, compared with operator==; {} means
    // every control is disabled.
    const struct {
        const char* name;
        bool calibrationOn, fixedTime;
        UsbTimeControls time;
        bool brightnessOn;
        BrightnessMode mode;
        UsbBrightnessControls brightness;
    } cases[] = {
        { "all off", false, true, {}, false, BrightnessMode::Manual, {} },
        { "fixed, manual", true, true, { true, true, false }, true, BrightnessMode::Manual,
            { true, { true, false } } },
        { "adjust, timed", true, false, { true, false, true }, true, BrightnessMode::Timed,
            { true, { false, true } } },
        { "off keeps timed off", false, false, {}, false, BrightnessMode::Timed, {} },
        { "cancel timed", true, false, { true, false, true }, true, BrightnessMode::CancelTimed,
            { true, { false, false } } },
    };
    // As the rows show, a switch that is off disables its whole tab whatever the mode, and
    // CancelTimed keeps the brightness tab on but both of its inner groups off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UsbSettingsState state;
        state.calibrationOn = c.calibrationOn;
        state.fixedTime = c.fixedTime;
        state.brightnessOn = c.brightnessOn;
        state.brightness.mode = c.mode;
        EXPECT_EQ(TimeControlsFor(state), c.time);
        EXPECT_EQ(BrightnessControlsFor(state), c.brightness);
    }
}

TEST(UsbSettingsRules, SaveGivesTheStoredTextsOrTheBrightnessRefusal)
{
    // Each row is a stored calibration and brightness text, the brightness switch as set in the
    // window, and the texts expected after saving. The window tests show the leading digit of a
    // calibration text as its mode: 0 off, 1 fixed time, 2 adjust.
    const struct {
        const char* calibration;
        const char* brightness;
        // Changes made in the window before saving.
        bool brightnessOn;
        const char* calibrationText; // after saving; nullptr: refused
        const char* brightnessText;
    } cases[] = {
        // A new screen: everything off; off forgets the adjustment.
        { "0*+|1:10", "0*16", false, "0*0", "0*0" },
        { "1*0", "1*16(最高)", true, "1*0", "1*16(最高)" },
        { "2*-|3:5", "2*07:05|1(最低)", true, "2*-|3:5", "2*07:05|1(最低)" },
        // Switched off, the brightness is not set whatever it was.
        { "2*+|0:0", "1*4", false, "2*+|0:0", "0*0" },
        { "0*0", "3*0", true, "0*0", "3*0" },
        // Timed without entries is refused on the brightness tab ...
        { "0*0", "2*", true, nullptr, nullptr },
        // ... but not while the tab is off.
        { "0*0", "2*", false, "0*0", "0*0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.calibration) + " " + c.brightness);
        // UsbStateOf turns stored settings into the editable state. Only the brightness switch,
        // and for the bare "2*" text the mode, is changed afterwards, so every other difference in
        // the saved texts comes from SaveUsbSettings itself.
        UsbSettingsState state = UsbStateOf(Stored(c.calibration, c.brightness), kNow);
        state.brightnessOn = c.brightnessOn;
        // Sets the mode explicitly, so the refusal rows do not depend on how UsbStateOf reads a
        // timed text with no entries.
        if (QString::fromUtf8(c.brightness) == u"2*") {
            state.brightness.mode = BrightnessMode::Timed;
        }
        const UsbSaveResult saved = SaveUsbSettings(state, QStringLiteral("/media/disk"));
        // A refusal gives no choices, names the tab to return to and the text key to show; nothing
        // more is checked for that row.
        if (c.calibrationText == nullptr) {
            EXPECT_FALSE(saved.choices);
            EXPECT_EQ(saved.tab, UsbTab::Brightness);
            ASSERT_TRUE(saved.refusal);
            EXPECT_EQ(saved.refusal->key, "YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness");
            continue;
        }
        ASSERT_TRUE(saved.choices);
        EXPECT_FALSE(saved.refusal);
        EXPECT_EQ(saved.choices->folder, "/media/disk");
        EXPECT_EQ(
            link::CalibrationText(saved.choices->settings.calibration), QString::fromUtf8(c.calibrationText));
        EXPECT_EQ(
            link::BrightnessText(saved.choices->settings.brightness), QString::fromUtf8(c.brightnessText));
        EXPECT_EQ(saved.choices->settings.dotFrequency, 5);
        // fixedTime is filled for every accepted row, even when calibration is not in fixed-time
        // mode, and takes its hour from kNow.
        ASSERT_TRUE(saved.choices->fixedTime);
        EXPECT_EQ(saved.choices->fixedTime->hour, 9);
    }
}

TEST(UsbSettingsRules, LevelCaptionsReplaceOnlyTheEnds)
{
    // The two texts stand in for the top and bottom levels. The list runs from the highest level
    // down, so index 1 is the plain "15" and the last entry is level 1.
    const QStringList captions
        = BrightnessLevelCaptions(QStringLiteral("16 (brightest)"), QStringLiteral("1 (dimmest)"));
    ASSERT_EQ(captions.size(), link::kMaxBrightnessLevel);
    EXPECT_EQ(captions.front(), "16 (brightest)");
    EXPECT_EQ(captions[1], "15");
    EXPECT_EQ(captions.back(), "1 (dimmest)");
    // A language without the texts keeps the stored ones.
    EXPECT_EQ(BrightnessLevelCaptions({}, {}), link::BrightnessLevelTexts());
}

// ---- The window ------------------------------------------------------------

class UsbSettingsWindowTest : public testing::Test {
protected:
    // Every window test starts in English, so the English captions and titles checked below depend
    // on this load succeeding.
    void SetUp() override { ASSERT_TRUE(test::LoadLanguage(texts, "English.xml")); }

    // Used for the check boxes and radio buttons below: a real mouse click toggles them through
    // the same signals a user would trigger, unlike calling setChecked.
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    }

    LanguageDocument texts;
    // Records each text key the window reports, in order, for comparison with the refusals
    // expected.
    test::ScriptedSink sink;
};

TEST_F(UsbSettingsWindowTest, OpensOnTheCommandsTabFilledFromTheScreen)
{
    // Opens on the Frequency tab, which sits at index 3, with an adjust-mode calibration and
    // manual brightness at level 15.
    UsbSettingsWindow window(
        Stored("2*-|3:5", "1*15"), kNow, QStringLiteral("/media/disk"), UsbTab::Frequency, texts, sink);
    window.show();
    EXPECT_EQ(window.Tabs()->currentIndex(), 3);
    EXPECT_EQ(window.Frequency()->Choices()->currentText(), "5MHz");
    EXPECT_TRUE(window.CalibrationSwitch()->isChecked());
    EXPECT_TRUE(window.AdjustButton()->isChecked());
    EXPECT_EQ(window.Sign()->currentText(), "-");
    EXPECT_EQ(window.Hours()->value(), 3);
    // In adjust mode the date-time picker is disabled, while the sign and hours are filled from
    // the stored "-|3".
    EXPECT_FALSE(window.Moment()->isEnabled());
    EXPECT_TRUE(window.BrightnessSwitch()->isChecked());
    EXPECT_EQ(window.Brightness()->Level()->currentText(), "15");
    EXPECT_EQ(window.windowTitle(), "Settings");
}

TEST_F(UsbSettingsWindowTest, TimedBrightnessWithoutEntriesKeepsTheWindowOpenOnItsTab)
{
    UsbSettingsWindow window(
        Stored("0*+|1:10", "0*16"), kNow, QStringLiteral("/media/disk"), UsbTab::Time, texts, sink);
    window.show();
    // Moving to the brightness tab first shows that its panel starts disabled, because the stored
    // brightness text begins with 0.
    window.Tabs()->setCurrentIndex(static_cast<int>(UsbTab::Brightness));
    EXPECT_FALSE(window.Brightness()->isEnabled());
    Click(window.BrightnessSwitch());
    EXPECT_TRUE(window.Brightness()->isEnabled());
    Click(window.Brightness()->ModeButton(BrightnessMode::Timed));
    // Timed mode with an empty entry list: Save is refused, and the window stays open with no
    // choices.
    test::Press(window, QDialogButtonBox::Save);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Choices());
    // Saving from another tab is refused again and switches back to the brightness tab, which is
    // why the sink holds the same key twice.
    window.Tabs()->setCurrentIndex(static_cast<int>(UsbTab::Time));
    test::Press(window, QDialogButtonBox::Save);
    EXPECT_EQ(window.Tabs()->currentIndex(), static_cast<int>(UsbTab::Brightness));
    const QString refusal = QStringLiteral("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness");
    EXPECT_EQ(sink.keys, (std::vector<QString> { refusal, refusal }));

    // The entry reads hour 7, minute 5, level 1, as the saved "07:05|1" shows. The table shows the
    // English caption, while the saved text keeps the stored one.
    window.Brightness()->AddEntry({ 7, 5, 1 });
    EXPECT_EQ(window.Brightness()->Entries()->item(0, 1)->text(), "1 (dimmest)");
    test::Press(window, QDialogButtonBox::Save);
    ASSERT_TRUE(window.Choices());
    EXPECT_EQ(
        link::BrightnessText(window.Choices()->settings.brightness), QString::fromUtf8("2*07:05|1(最低)"));
}

TEST_F(UsbSettingsWindowTest, TypedAdjustmentAboveTheByteIsSetBackAndSaved)
{
    UsbSettingsWindow window(
        Stored("0*+|1:10", "0*16"), kNow, QStringLiteral("/media/disk"), UsbTab::Time, texts, sink);
    window.show();
    // Calibration starts off, so the mode buttons stay disabled until the switch is clicked.
    EXPECT_FALSE(window.AdjustButton()->isEnabled());
    Click(window.CalibrationSwitch());
    EXPECT_TRUE(window.AdjustButton()->isEnabled());
    EXPECT_TRUE(window.Hours()->isEnabled());
    // Index 1 picks the "-" sign, as the saved text confirms.
    window.Sign()->setCurrentIndex(1);
    window.Hours()->selectAll();
    // Typing 300 into a field capped at 255 leaves 255, and that value, not the typed one, is
    // saved; the 10 after the colon is kept from the stored text.
    QTest::keyClicks(window.Hours(), QStringLiteral("300"));
    EXPECT_EQ(window.Hours()->value(), 255);
    test::Press(window, QDialogButtonBox::Save);
    ASSERT_TRUE(window.Choices());
    EXPECT_EQ(link::CalibrationText(window.Choices()->settings.calibration), "2*-|255:10");

    // Fixed time: the picker's moment goes to the disk.
    UsbSettingsWindow fixed(
        Stored("1*0", "0*16"), kNow, QStringLiteral("/media/disk"), UsbTab::Time, texts, sink);
    // A stored "1*0" opens in fixed-time mode: the picker is enabled and the hours field is not.
    fixed.show();
    EXPECT_TRUE(fixed.Moment()->isEnabled());
    EXPECT_FALSE(fixed.Hours()->isEnabled());
    // The saved fixedTime is taken from the picker rather than from kNow, including the weekday it
    // works out.
    fixed.Moment()->setDateTime(QDateTime(QDate(2027, 1, 3), QTime(8, 0, 0)));
    test::Press(fixed, QDialogButtonBox::Save);
    ASSERT_TRUE(fixed.Choices() && fixed.Choices()->fixedTime);
    EXPECT_EQ(fixed.Choices()->settings.calibration.mode, link::CalibrationMode::FixedTime);
    EXPECT_EQ(fixed.Choices()->fixedTime->year, 2027);
    EXPECT_EQ(fixed.Choices()->fixedTime->weekday, 0); // 3 January 2027 is a Sunday
    EXPECT_EQ(fixed.Choices()->fixedTime->hour, 8);
}

TEST_F(UsbSettingsWindowTest, FolderChooserIsTitledInTheLanguage)
{
    // The chooser title follows whichever language document is loaded, with no window built.
    EXPECT_EQ(UsbFolderChooserTitle(texts), "Choose the USB disk");
    ASSERT_TRUE(test::LoadLanguage(texts, "Chinese.xml"));
    EXPECT_EQ(UsbFolderChooserTitle(texts), QString::fromUtf8("请选择U盘"));
}

TEST_F(UsbSettingsWindowTest, CancelGivesNothing)
{
    UsbSettingsWindow window(
        Stored("1*0", "1*4"), kNow, QStringLiteral("/media/disk"), UsbTab::Switch, texts, sink);
    window.show();
    // Cancel hides the window and leaves Choices empty, even though the stored settings were
    // valid.
    test::Press(window, QDialogButtonBox::Cancel);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.Choices());
}

TEST_F(UsbSettingsWindowTest, FollowsALanguageSwitchAndSnapshotsEveryTab)
{
    UsbSettingsWindow window(Stored("2*+|1:10", "2*07:05|1(最低),22:00|16(最高)"), kNow,
        QStringLiteral("/media/disk"), UsbTab::Time, texts, sink);
    window.show();
    // For each language file, every tab is shown and snapshotted under a name built from the tab
    // index and the file name.
    for (const char* file : test::kLanguageFiles) {
        ASSERT_TRUE(test::LoadLanguage(texts, file));
        window.RetranslateUi();
        const QString lang = QString::fromLatin1(file);
        for (int tab = 0; tab < window.Tabs()->count(); ++tab) {
            window.Tabs()->setCurrentIndex(tab);
            test::Snapshot(window, QStringLiteral("usb-settings-%1-").arg(tab) + lang);
        }
    }
    // In Chinese the ends of the level list read as stored.
    ASSERT_TRUE(test::LoadLanguage(texts, "Chinese.xml"));
    window.RetranslateUi();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("设置"));
    // Row 1 holds the stored 22:00 entry at level 16; in Chinese its caption is the stored text
    // unchanged.
    EXPECT_EQ(window.Brightness()->Entries()->item(1, 1)->text(), QString::fromUtf8("16(最高)"));
    ASSERT_TRUE(test::LoadLanguage(texts, "English.xml"));
    window.RetranslateUi();
    EXPECT_EQ(window.Tabs()->tabText(0), "Clock");
    // Switching back to English replaces the end caption both in the entry table and in the level
    // list.
    EXPECT_EQ(window.Brightness()->Entries()->item(1, 1)->text(), "16 (brightest)");
    EXPECT_EQ(window.Brightness()->Level()->itemText(0), "16 (brightest)");
}

} // namespace
} // namespace kavet::app
