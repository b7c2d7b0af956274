/*
 * Drives the device-setting dialogs and the add-brightness dialog through their widgets as a user
 * would. Each test checks what a dialog accepts, which message keys reach the scripted sink, and
 * the command frame or setting text it builds after OK. The fixture loads the English language
 * document before any dialog is built, so keys and visible texts come from that file. The last
 * test rebuilds every dialog under each language file to take screenshots when the environment
 * asks for them. A dialog's command is an optional that stays empty while the dialog refuses its
 * input.
 */
#include "app/dialogs/DeviceSettingsDialogs.h"

#include "DialogTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace kavet::app {
namespace {

using link::Bytes;

// The fixture's texts and sink are shared by every dialog a test builds.
class DeviceSettingsDialogsTest : public testing::Test {
protected:
    // ASSERT inside SetUp stops the test if the language file fails to load, so no dialog is built
    // over an empty document.
    void SetUp() override { ASSERT_TRUE(test::LoadLanguage(texts, "English.xml")); }
    LanguageDocument texts;
    // Collects every message key in order; with no scripted answers each question is answered OK.
    test::ScriptedSink sink;
};

TEST_F(DeviceSettingsDialogsTest, DotFrequencyPreselectsAndSendsItsCode)
{
    // The first argument is the current frequency, which picks the matching entry before the
    // dialog is shown.
    DotFrequencyDialog dialog(5, texts, sink);
    dialog.show();
    EXPECT_EQ(dialog.Choices()->currentText(), "5MHz");
    // Per the Frequency check below, index 2 is the 3 MHz entry, and the frame carries yet another
    // code for it. The combo index, the megahertz value and the frame code are therefore three
    // different numbers.
    dialog.Choices()->setCurrentIndex(2);
    test::Press(dialog, QDialogButtonBox::Ok);
    ASSERT_TRUE(dialog.Command().has_value());
    EXPECT_EQ(dialog.Frequency(), 3);
    // Byte 6 is checked as a fixed value for this command, while byte 7 carries the frequency
    // code.
    EXPECT_EQ(dialog.Command()->frame.at(6), 0x86);
    EXPECT_EQ(dialog.Command()->frame.at(7), 4); // 3 MHz is code 4
    test::Snapshot(dialog, QStringLiteral("dot-frequency-English"));
}

TEST_F(DeviceSettingsDialogsTest, TimedSwitchNeedsAPeriodUnlessCancelled)
{
    // The default switch text parses to a cancelled setting, so the Cancel radio starts checked
    // and the period controls start disabled.
    TimedSwitchDialog dialog(link::ParseSwitchText(link::kDefaultSwitchText), texts, sink);
    dialog.show();
    EXPECT_TRUE(dialog.CancelButton()->isChecked());
    EXPECT_FALSE(dialog.PeriodCheck(0)->isEnabled());
    // A real click inside the radio makes it emit its toggled signal, which enables the period
    // check boxes. The times stay disabled until a period is checked.
    QTest::mouseClick(dialog.SetButton(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(dialog.PeriodCheck(0)->isEnabled());
    EXPECT_FALSE(dialog.OnTime(0)->isEnabled());
    // OK with Set chosen but no period checked is refused: the dialog stays open and exactly one
    // message is shown.
    test::Press(dialog, QDialogButtonBox::Ok);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(sink.keys, std::vector<QString> { "PleaseSetTimeFirst" });
    dialog.PeriodCheck(0)->setChecked(true);
    dialog.OnTime(0)->setTime(QTime(7, 30));
    dialog.OffTime(0)->setTime(QTime(22, 0));
    test::Press(dialog, QDialogButtonBox::Ok);
    ASSERT_TRUE(dialog.Command().has_value());
    // Period one is checked with 07:30 and 22:00; the unchecked second period keeps zero times.
    EXPECT_EQ(link::SwitchText(dialog.Setting()), "0*1|07:30|22:00,0|00:00|00:00");
    test::Snapshot(dialog, QStringLiteral("timed-switch-English"));
}

TEST_F(DeviceSettingsDialogsTest, CancelledTimedSwitchSendsNineZeros)
{
    TimedSwitchDialog dialog(link::ParseSwitchText(link::kDefaultSwitchText), texts, sink);
    dialog.show();
    // With Cancel still selected, OK builds a CancelTimedSwitch command and shows no message at
    // all.
    test::Press(dialog, QDialogButtonBox::Ok);
    ASSERT_TRUE(dialog.Command().has_value());
    EXPECT_EQ(dialog.Command()->kind, link::DeviceCommandKind::CancelTimedSwitch);
    EXPECT_TRUE(sink.keys.empty());
}

TEST_F(DeviceSettingsDialogsTest, BrightnessModesEnableTheirControlsAndEntriesAreBounded)
{
    // The text "1*15" parses to manual mode at level 15.
    BrightnessDialog dialog(link::ParseBrightnessText(QString::fromUtf8("1*15")), texts, sink);
    dialog.show();
    EXPECT_TRUE(dialog.ModeButton(link::BrightnessMode::Manual)->isChecked());
    EXPECT_EQ(dialog.Level()->currentText(), "15");
    EXPECT_TRUE(dialog.Level()->isEnabled());
    EXPECT_FALSE(dialog.Entries()->isEnabled());

    // Switching to timed mode swaps which control is enabled: the level list turns off and the
    // entry table turns on.
    QTest::mouseClick(dialog.ModeButton(link::BrightnessMode::Timed), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_FALSE(dialog.Level()->isEnabled());
    EXPECT_TRUE(dialog.Entries()->isEnabled());
    // This press is refused with the first expected message, and the dialog stays open for the
    // steps below.
    test::Press(dialog, QDialogButtonBox::Ok); // timed without entries
    // This only adds the second expected message and leaves the table as it was.
    QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton); // nothing selected
    // Only four attempts add a row; on the fifth, CanAddEntry refuses, and the third expected key
    // records that refusal.
    for (int i = 0; i < 5; ++i) {
        if (dialog.CanAddEntry()) {
            // Each entry is hour 7, minutes 5 to 8 and level 1, so the first row is 07:05 at level
            // 1.
            dialog.AddEntry({ 7, 5 + i, 1 });
        }
    }
    EXPECT_EQ(dialog.Entries()->rowCount(), 4);
    EXPECT_EQ(sink.keys,
        (std::vector<QString> { "YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness",
            "PleaseSelectTheItemToDeletFirest", "TheAmountOfItemsAreNotAllowedToExceedFour" }));
    test::Snapshot(dialog, QStringLiteral("brightness-English"));
    test::Press(dialog, QDialogButtonBox::Ok);
    ASSERT_TRUE(dialog.Command().has_value());
    // The first entry's three bytes start at offset 7 of the frame.
    const Bytes& frame = dialog.Command()->frame;
    // The first entry 07:05 at level 1 is 07 05 EF.
    EXPECT_EQ(Bytes(frame.begin() + 7, frame.begin() + 10), (Bytes { 0x07, 0x05, 0xEF }));
}

// The ends of the level list show in the configured language; the stored
// text keeps the level texts that project files hold.
TEST_F(DeviceSettingsDialogsTest, BrightnessLevelsShowInTheLanguageAndStoreAsBefore)
{
    // The stored level text carries a suffix from project files that must appear with the
    // language's own label.
    BrightnessDialog dialog(link::ParseBrightnessText(QString::fromUtf8("1*16(最高)")), texts, sink);
    dialog.show();
    EXPECT_EQ(dialog.Level()->currentText(), "16 (brightest)");
    // The list runs from the highest level at index 0 down to level 1 at index kMaxBrightnessLevel
    // - 1.
    EXPECT_EQ(dialog.Level()->itemText(link::kMaxBrightnessLevel - 1), "1 (dimmest)");
    test::Press(dialog, QDialogButtonBox::Ok);
    // OK stores the original stored text rather than the English label that was shown.
    EXPECT_EQ(link::BrightnessText(dialog.Setting()), QString::fromUtf8("1*16(最高)"));

    AddBrightnessDialog add(texts);
    EXPECT_EQ(add.Level()->itemText(0), "16 (brightest)");
    add.Level()->setCurrentIndex(link::kMaxBrightnessLevel - 1);
    // Choosing the last index yields level 1, the same ordering as the brightness dialog.
    EXPECT_EQ(add.Entry().level, 1);
}

TEST_F(DeviceSettingsDialogsTest, HeartbeatAcceptsTenTo254)
{
    // The four values sit just inside and just outside both ends of the 10 to 254 range.
    const struct {
        int seconds;
        bool accepted;
    } cases[] = { { 9, false }, { 10, true }, { 254, true }, { 255, false } };
    for (const auto& c : cases) {
        // Each case gets its own sink, so a refusal's message cannot spill into the next case's
        // emptiness check.
        test::ScriptedSink own;
        HeartbeatDialog dialog(60, texts, own);
        dialog.show();
        dialog.Field()->setValue(c.seconds);
        test::Press(dialog, QDialogButtonBox::Ok);
        // An accepted value closes the dialog with no message; a refused one leaves it open with a
        // message.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.seconds;
        EXPECT_EQ(own.keys.empty(), c.accepted) << c.seconds;
    }
}

TEST_F(DeviceSettingsDialogsTest, SnapshotsInEveryLanguage)
{
    // Reloading the fixture's document before building the dialogs makes every dialog in this pass
    // take this language's texts.
    for (const char* file : test::kLanguageFiles) {
        ASSERT_TRUE(test::LoadLanguage(texts, file));
        const QString lang = QString::fromLatin1(file);
        BrightnessDialog brightness(link::ParseBrightnessText(link::kDefaultBrightnessText), texts, sink);
        TimedSwitchDialog timedSwitch(link::ParseSwitchText(link::kDefaultSwitchText), texts, sink);
        DotFrequencyDialog frequency(7, texts, sink);
        HeartbeatDialog heartbeat(60, texts, sink);
        AddBrightnessDialog addBrightness(texts);
        // A non-empty title shows that this language file supplies the brightness dialog's title.
        EXPECT_FALSE(brightness.windowTitle().isEmpty());
        test::Snapshot(brightness, "brightness-" + lang);
        test::Snapshot(timedSwitch, "timed-switch-" + lang);
        test::Snapshot(frequency, "dot-frequency-" + lang);
        test::Snapshot(heartbeat, "heartbeat-" + lang);
        test::Snapshot(addBrightness, "add-brightness-" + lang);
    }
}

} // namespace
} // namespace kavet::app
