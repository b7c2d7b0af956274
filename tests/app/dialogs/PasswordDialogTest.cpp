/*
 * Checks the password dialog in each of its modes: what OK does with the typed text, what it
 * leaves in the field, and which title and label each mode takes from the language document. OK
 * may refuse with a message, hand the text to an external service, or accept. Access-code modes
 * decide against codes stored in a temporary LedConfig and passed in through UseAccessCodes. The
 * advanced mode passes the text to a callback and stays open until ServiceReplied gives the
 * answer. Messages go to a ScriptedSink, whose keys are compared in order.
 */
#include "app/dialogs/PasswordDialog.h"

#include "DialogTestSupport.h"
#include "app/dialogs/AccessCodes.h"
#include "config/LedConfig.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kavet::app {
namespace {

using test::ScriptedSink;

class PasswordDialogTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::LoadLanguage(texts, "English.xml")); }

    // Types `text` into a fresh field and presses OK.
    static void TypeAndOk(PasswordDialog& dialog, const QString& text)
    {
        // Clearing first is needed because keyClicks appends, and a refused entry can leave text
        // such as padding in the field.
        dialog.Field()->clear();
        QTest::keyClicks(dialog.Field(), text);
        test::Press(dialog, QDialogButtonBox::Ok);
    }

    LanguageDocument texts;
    ScriptedSink sink;
};

TEST_F(PasswordDialogTest, ScreenParameterCodeRefusesAsksAndAccepts)
{
    // The temporary directory gives each run its own ini, so stored codes never touch the data
    // directory.
    QTemporaryDir dir;
    LedConfig config(dir.filePath("LedConfig.ini"));
    // Two codes stored under the screen-parameters gate, either of which must open the dialog.
    ASSERT_TRUE(AccessCodes::Store(config, AccessGate::ScreenParameters, { "4455", "8127" }));
    const AccessCodes codes(config);
    // A new dialog is built for each code while the sink is shared, which is why the expected keys
    // below repeat once per loop.
    for (const char* code : { "4455", "8127" }) {
        PasswordDialog dialog(PasswordMode::ScreenParameters, texts, sink);
        dialog.UseAccessCodes(codes);
        dialog.show();
        // An empty entry asks for the password and a wrong one gets the error message; both leave
        // the dialog open.
        TypeAndOk(dialog, "");
        TypeAndOk(dialog, "9999");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.Field()->text(), ""); // a wrong code empties the field
        TypeAndOk(dialog, code);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(sink.keys,
        (std::vector<QString> { "pleaseEnterThePassword", "PasswordErrorPleaseEnterPasswordAgain",
            "pleaseEnterThePassword", "PasswordErrorPleaseEnterPasswordAgain" }));
}

TEST_F(PasswordDialogTest, NewPasswordIsPaddedInTheFieldAndReturnedPadded)
{
    PasswordDialog dialog(PasswordMode::NewControllerPassword, texts, sink);
    dialog.show();
    // Five characters are padded with tildes to eight and written back into the field. The padded
    // "ab1cd~~~" ends in three equal characters, so the repetition rule refuses it.
    TypeAndOk(dialog, "ab1cd");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Field()->text(), "ab1cd~~~");
    // Six characters need only two tildes, and no rule fails, so the dialog accepts and Text
    // returns the padded form.
    TypeAndOk(dialog, "ab1cd9");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Text(), "ab1cd9~~");
    EXPECT_EQ(sink.keys, (std::vector<QString> { "TooManySameCharactersInARow" }));
}

TEST_F(PasswordDialogTest, AdvancedPasswordWaitsForTheServiceReply)
{
    PasswordDialog dialog(PasswordMode::AdvancedPassword, texts, sink);
    std::vector<QString> requests;
    // The callback records each text sent for checking; sending it does not close the dialog.
    dialog.SetServiceRequest([&](const QString& text) { requests.push_back(text); });
    dialog.show();
    TypeAndOk(dialog, "adv1");
    // A second OK before the reply sends nothing, so the callback still holds only the first text.
    TypeAndOk(dialog, "adv2"); // ignored while the first is being checked
    EXPECT_EQ(requests, std::vector<QString> { "adv1" });
    // A false reply shows the failure message and leaves the dialog open for another try.
    dialog.ServiceReplied(false);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(sink.keys, std::vector<QString> { "GPRSPWDVerifyFailed" });
    TypeAndOk(dialog, "adv3");
    // Only a true reply from the service accepts the dialog.
    dialog.ServiceReplied(true);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(requests, (std::vector<QString> { "adv1", "adv3" }));
}

TEST_F(PasswordDialogTest, CancelClosesWithoutAnyCheck)
{
    // Cancel rejects the dialog without running any of the mode's checks, so no message is shown.
    PasswordDialog dialog(PasswordMode::NewControllerName, texts, sink);
    dialog.show();
    test::Press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(sink.keys.empty());
}

// Every mode masks its field and takes its title and label from the
// language; the snapshots show each mode in each language.
TEST_F(PasswordDialogTest, EveryModeShowsItsLanguageTexts)
{
    struct Expect {
        PasswordMode mode;
        const char* title;
        const char* label;
    };
    // Several modes share the same title and label, while the others each have their own.
    const Expect english[] = {
        { PasswordMode::ScreenParameters, "Password", "Enter the password:" },
        { PasswordMode::ControllerLogin, "Password", "Enter the password:" },
        { PasswordMode::NewControllerPassword, "Change password",
            "New password (digits and letters, 1 to 19 characters)" },
        { PasswordMode::NewControllerName, "Rename", "New name (digits and letters, 1 to 19 characters)" },
        { PasswordMode::AdvancedPassword, "Password", "Repeat the password:" },
        { PasswordMode::Maintenance, "Password", "Set the advanced password" },
        { PasswordMode::FindDevice, "Input", "Find device" },
        { PasswordMode::SendConfirmation, "Password", "Enter the password:" },
    };
    for (const Expect& e : english) {
        PasswordDialog dialog(e.mode, texts, sink);
        EXPECT_EQ(dialog.windowTitle(), e.title);
        EXPECT_EQ(dialog.findChild<QLabel*>()->text(), e.label);
        // Even the name and find-device modes mask what is typed.
        EXPECT_EQ(dialog.Field()->echoMode(), QLineEdit::Password);
    }
    for (const char* file : test::kLanguageFiles) {
        ASSERT_TRUE(test::LoadLanguage(texts, file));
        // The loop casts each integer below kPasswordModes to a mode, so modes are taken to be
        // numbered from 0 upward.
        for (int mode = 0; mode < kPasswordModes; ++mode) {
            PasswordDialog dialog(static_cast<PasswordMode>(mode), texts, sink);
            EXPECT_FALSE(dialog.windowTitle().isEmpty());
            test::Snapshot(dialog, QStringLiteral("password-%1-%2").arg(mode).arg(QString::fromLatin1(file)));
        }
    }
}

TEST_F(PasswordDialogTest, RetranslateFollowsTheLanguageDocument)
{
    // The dialog is built under English, then the document is reloaded beneath it; RetranslateUi
    // must read the texts again.
    PasswordDialog dialog(PasswordMode::FindDevice, texts, sink);
    ASSERT_TRUE(test::LoadLanguage(texts, "Chinese.xml"));
    dialog.RetranslateUi();
    const QString chinese = dialog.windowTitle();
    ASSERT_TRUE(test::LoadLanguage(texts, "English.xml"));
    dialog.RetranslateUi();
    EXPECT_EQ(dialog.windowTitle(), "Input");
    EXPECT_NE(chinese, "Input");
    // With the document emptied, the title falls back to a built-in text that is not the English
    // one.
    texts.Clear();
    dialog.RetranslateUi();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("请输入设置屏参密码"));
}

} // namespace
} // namespace kavet::app
