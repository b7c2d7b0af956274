/*
 * Tests the shell command helpers without a window. They cover tool-bar and menu texts built from
 * a LanguageDocument with built-in fallbacks, the rule that enables a command from a CommandState,
 * and lookups from a command to its language, skin or item kind. English() loads the English
 * language file from the data folder once and shares it across tests. A default-constructed
 * LanguageDocument stands for no file loaded, which brings out the built-in texts.
 */
#include "app/shell/ShellCommands.h"

#include "config/LanguageDocument.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kavet::app {
namespace {

const LanguageDocument& English()
{
    static LanguageDocument texts;
    // The static is initialised once, so the file is read only on the first call; the result is
    // discarded, leaving a failed load to show in the expectations.
    static const bool loaded
        = texts.Load(QDir(QStringLiteral(KAVET_DATA_DIR)).filePath(QStringLiteral("Language/English.xml")));
    (void)loaded;
    return texts;
}

TEST(ToolBarTextsTest, CaptionsOnlyUnderTheThreeCaptionedLocales)
{
    const LanguageDocument& texts = English();
    struct Case {
        int lcid;
        bool captions;
    };
    // Captions appear only under 2057, 2052 and 1028; the other locales still get tips but empty
    // captions.
    for (const Case& c : { Case { 2057, true }, Case { 2052, true }, Case { 1028, true },
             Case { 1049, false }, Case { 5121, false } }) {
        const ToolTexts tool = ToolBarTexts(texts, c.lcid, false);
        ASSERT_EQ(tool.captions.size(), 17u);
        EXPECT_EQ(tool.tips[0], QStringLiteral("Program")) << c.lcid;
        EXPECT_EQ(tool.captions[0], c.captions ? QStringLiteral("Program") : QString()) << c.lcid;
        // USB and WiFi are fixed texts, captioned under every locale.
        EXPECT_EQ(tool.captions[14], QStringLiteral("USB")) << c.lcid;
        EXPECT_EQ(tool.tips[15], QStringLiteral("WiFi")) << c.lcid;
        // Slot 10 is a separator, so its tip is empty.
        EXPECT_TRUE(tool.tips[10].isEmpty());
    }
}

TEST(ToolBarTextsTest, PreviewButtonReadsStopWhilePreviewingAndBuiltInsServeWithoutFile)
{
    const LanguageDocument& texts = English();
    // The previewing flag swaps slot 12's caption between Preview and Stop.
    EXPECT_EQ(ToolBarTexts(texts, 2057, true).captions[12], QStringLiteral("Stop"));
    EXPECT_EQ(ToolBarTexts(texts, 2057, false).captions[12], QStringLiteral("Preview"));
    const LanguageDocument none;
    // With no file loaded, the built-in Chinese texts are used.
    const ToolTexts builtIn = ToolBarTexts(none, 2052, true);
    EXPECT_EQ(builtIn.captions[0], QStringLiteral("节目"));
    EXPECT_EQ(builtIn.captions[12], QStringLiteral("停止预览"));
    EXPECT_EQ(builtIn.captions[16], QStringLiteral("发送"));
}

TEST(MainMenuTextsTest, RelabelsByPositionAndKeepsBuiltInsForMissingItems)
{
    LanguageDocument texts;
    // The File menu gets the title "F" and item 1 the text "O"; item 9 lies beyond the menu's five
    // entries and is ignored.
    ASSERT_TRUE(texts.LoadBytes("<Language><Menu><File Text=\"F\"><Item Index=\"1\">O</Item>"
                                "<Item Index=\"9\">beyond</Item></File></Menu></Language>"));
    const MenuTexts menu = MainMenuTexts(texts);
    ASSERT_EQ(menu.titles.size(), 8u);
    EXPECT_EQ(menu.titles[0], QStringLiteral("F"));
    // Menus absent from the document keep their built-in titles.
    EXPECT_EQ(menu.titles[1], QStringLiteral("编辑(&E)"));
    EXPECT_EQ(menu.entries[0],
        (std::vector<QString> { QStringLiteral("新建(&N)"), QStringLiteral("O"), QStringLiteral("保存"),
            QStringLiteral("另存为(&A)..."), QStringLiteral("退出(&X)") }));
    const MenuTexts english = MainMenuTexts(English());
    EXPECT_EQ(english.entries[1].back(), QStringLiteral("Redo"));
    // In English, the Edit menu ends with Redo and has Delete at position 10.
    EXPECT_EQ(english.entries[1][10], QStringLiteral("Delete"));
}

TEST(CommandEnabledTest, PreviewLeavesOnlyItsOwnButton)
{
    struct Case {
        Command command;
        CommandState state;
        bool enabled;
    };
    // An empty state enables AddProgram, so the defaults leave commands available; previewing
    // disables all but Preview and StopPreview, and each move needs its own flag.
    const Case cases[] = {
        { Command::AddProgram, {}, true },
        { Command::AddProgram, { .previewing = true }, false },
        { Command::Send, { .previewing = true }, false },
        { Command::Preview, { .previewing = true }, true },
        { Command::StopPreview, {}, false },
        { Command::StopPreview, { .previewing = true }, true },
        { Command::Send, { .available = false }, false },
        { Command::Undo, {}, false },
        { Command::Undo, { .canUndo = true }, true },
        { Command::Undo, { .previewing = true, .canUndo = true }, false },
        { Command::Redo, { .canRedo = true }, true },
        { Command::MoveUp, {}, false },
        { Command::MoveUp, { .canMoveUp = true }, true },
        { Command::MoveUp, { .canMoveDown = true }, false },
        { Command::MoveDown, { .canMoveDown = true }, true },
        { Command::MoveDown, { .canMoveUp = true }, false },
        { Command::MoveDown, { .previewing = true, .canMoveDown = true }, false },
        { Command::MoveUp, { .available = false, .canMoveUp = true }, false },
    };
    for (const Case& c : cases) {
        // Printing the command's number identifies the failing case.
        EXPECT_EQ(CommandEnabled(c.command, c.state), c.enabled) << static_cast<int>(c.command);
    }
}

TEST(ShellCommandsTest, VersionLanguageSkinAndKindTables)
{
    // Only the first three parts are kept, and a one-part version stays whole.
    EXPECT_EQ(VersionPaneText(QStringLiteral("6.0.4.0")), QStringLiteral("V6.0.4"));
    EXPECT_EQ(VersionPaneText(QStringLiteral("7")), QStringLiteral("V7"));
    // LanguageAuto maps to 0, and a non-language command maps to -1.
    EXPECT_EQ(LanguageOfCommand(Command::LanguageAuto), 0);
    EXPECT_EQ(LanguageOfCommand(Command::LanguageEnglish), 2057);
    EXPECT_EQ(LanguageOfCommand(Command::Send), -1);
    EXPECT_EQ(SkinOfCommand(Command::Skin5), 5);
    EXPECT_EQ(SkinOfCommand(Command::Skin6), 6);
    // Non-skin and non-add commands map to 0.
    EXPECT_EQ(SkinOfCommand(Command::About), 0);
    EXPECT_EQ(KindOfAddCommand(Command::AddLunar), 10);
    EXPECT_EQ(KindOfAddCommand(Command::Delete), 0);
}

} // namespace
} // namespace kavet::app
