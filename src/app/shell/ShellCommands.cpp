/*
 * Holds the static tables of the main tool bar and main menu, and derives from them the texts
 * shown for the active language, whether a command is enabled, and what a language, skin or add
 * command stands for. ToolSlots and MenuPopups are function-local statics built on the first call
 * and shared by every later lookup. BuiltInText scans these tables. ToolBarTexts and MainMenuTexts
 * run the language document's "ToolBar" or "MainMenu" walk and fall back to the built-in text one
 * entry at a time. The remaining functions map a Command to a number or a flag.
 */
#include "app/shell/ShellCommands.h"

#include "config/LanguageKeys.h"
#include "model/ItemKind.h"

#include <algorithm>

namespace kavet::app {

namespace {

using C = Command;

// A null key means the slot has no language-file entry, so its caption serves as both tip and
// caption in every locale. Separators also have a null key, which is why ToolBarTexts tests for
// Command::None first.
bool IsFixedText(const ToolSlot& slot)
{
    return slot.key == nullptr;
}

// The locales whose tool bar shows captions under the icons.
bool ShowsCaptions(int lcid)
{
    // These are the numbers LanguageOfCommand gives for the traditional, simplified and English
    // commands. Any other locale, including 0 for automatic, gets icon-only buttons.
    return lcid == 1028 || lcid == 2052 || lcid == 2057;
}

} // namespace

const std::vector<ToolSlot>& ToolSlots()
{
    // The order here is the order of the buttons and of both vectors that ToolBarTexts returns.
    // Each empty brace is a separator with command None and null pointers, so the 17 slots hold 15
    // buttons.
    static const std::vector<ToolSlot> table {
        { C::AddProgram, "Program", "节目", "program" },
        { C::AddSubtitle, "Subtitle", "字幕", "subtitle" },
        { C::AddText, "Text", "文本", "text" },
        { C::AddTable, "Table", "表格", "table" },
        { C::AddPicture, "Picture", "图片", "picture" },
        { C::AddAnimation, "Animation", "动画", "animation" },
        { C::AddDial, "Dial", "表盘", "dial" },
        { C::AddDate, "Date", "时间", "date" },
        { C::AddTiming, "Timing", "计时", "timing" },
        { C::AddLunar, "Lunar", "农历", "lunar" },
        {},
        { C::Delete, "Delete", "删除", "delete" },
        { C::Preview, "Preview", "预览", "preview" },
        {},
        { C::UsbExport, nullptr, "USB", "usb" },
        { C::WiFi, nullptr, "WiFi", "wifi" },
        { C::Send, "Send", "发送", "send" },
    };
    return table;
}

const std::vector<MenuPopup>& MenuPopups()
{
    // Entries include separators ({}), but the language file counts only command entries. In
    // "Edit", for example, item index 1 relabels the subtitle entry, not the separator that
    // follows the program entry.
    static const std::vector<MenuPopup> popups {
        { "File", "文件(&F)",
            { { C::NewProject, "新建(&N)" }, { C::OpenProject, "打开(&O)..." }, { C::SaveProject, "保存" },
                { C::SaveProjectAs, "另存为(&A)..." }, {}, { C::Exit, "退出(&X)" } } },
        { "Edit", "编辑(&E)",
            { { C::AddProgram, "添加节目" }, {}, { C::AddSubtitle, "添加字幕" }, { C::AddText, "添加文本" },
                { C::AddTable, "添加表格" }, { C::AddPicture, "添加图片" }, { C::AddAnimation, "添加动画" },
                { C::AddDial, "添加模拟时钟" }, { C::AddDate, "添加时间" }, { C::AddTiming, "添加计时" },
                { C::AddLunar, "添加农历" }, {}, { C::Delete, "删除" }, {}, { C::Undo, "撤销" },
                { C::Redo, "重做" } } },
        { "Setting", "设置(&S)",
            { { C::ScreenParameters, "设置屏参" }, { C::ControllerAddress, "设置控制卡IP" },
                { C::ServerAddress, "设置服务器IP" } } },
        { "Communication", "通讯(&C)",
            { { C::CalibrateTime, "校时" }, { C::Send, "发送" }, { C::Brightness, "调整亮度" },
                { C::TurnOn, "开机" }, { C::TurnOff, "关机" }, { C::TimedSwitch, "定时开关机" },
                { C::DotFrequency, "设置点频" } } },
        { "View", "查看(&V)", { { C::Preview, "预览" }, { C::StopPreview, "停止预览" } } },
        { "Language", "语言",
            { { C::LanguageAuto, "自动" }, { C::LanguageSimplified, "简体中文" },
                { C::LanguageTraditional, "繁体中文" }, { C::LanguageEnglish, "英语" },
                { C::LanguageArabic, "阿拉伯语" }, { C::LanguageRussian, "俄语" },
                { C::LanguageSpanish, "西班牙语" }, { C::LanguagePortuguese, "葡萄牙语" } } },
        { "ChangeSkin", "换肤",
            { { C::Skin1, "皮肤1(默认)" }, { C::Skin2, "皮肤2" }, { C::Skin3, "皮肤3" },
                { C::Skin4, "皮肤4" }, { C::Skin5, "皮肤5" }, { C::Skin6, "皮肤6" } } },
        { "Help", "帮助(&H)", { { C::HelpManual, "帮助手册" }, { C::About, "关于 KavetLED(&A)..." } } },
    };
    return popups;
}

QString BuiltInText(Command command)
{
    // Menu texts take precedence. A command that appears in both tables, such as Send or Delete,
    // returns its menu text; only tool-bar-only commands reach the second loop.
    for (const MenuPopup& popup : MenuPopups()) {
        for (const MenuEntry& entry : popup.entries) {
            if (entry.command == command) {
                return QString::fromUtf8(entry.text);
            }
        }
    }
    for (const ToolSlot& slot : ToolSlots()) {
        if (slot.command == command) {
            return QString::fromUtf8(slot.caption);
        }
    }
    return {};
}

ToolTexts ToolBarTexts(const LanguageDocument& texts, int activeLcid, bool previewing)
{
    const WindowWalk* walk = FindWindowWalk(QStringLiteral("ToolBar"));
    // With no "ToolBar" walk, `found` stays empty and textOf never queries it, so every slot shows
    // its built-in caption.
    const WalkResult found = walk ? RunWalk(texts, *walk) : WalkResult {};
    auto textOf = [&](const char* key, const char* builtIn) {
        if (walk) {
            if (auto text = found.Text(0, QString::fromLatin1(key))) {
                return *text;
            }
        }
        return QString::fromUtf8(builtIn);
    };
    ToolTexts result;
    for (const ToolSlot& slot : ToolSlots()) {
        QString tip;
        QString caption;
        if (slot.command == C::None) {
            // separator: no text
        } else if (IsFixedText(slot)) {
            tip = caption = QString::fromUtf8(slot.caption);
        } else {
            // During a preview, the Preview slot takes its text from the "StopPreview" key, which
            // has its own built-in fallback, so the same button reads as the way out.
            const bool stop = previewing && slot.command == C::Preview;
            tip = stop ? textOf("StopPreview", "停止预览") : textOf(slot.key, slot.caption);
            // One element is pushed per slot, separators included, so index i of captions and of
            // tips always matches ToolSlots()[i].
            caption = ShowsCaptions(activeLcid) ? tip : QString();
        }
        result.captions.push_back(caption);
        result.tips.push_back(tip);
    }
    return result;
}

MenuTexts MainMenuTexts(const LanguageDocument& texts)
{
    const WindowWalk* walk = FindWindowWalk(QStringLiteral("MainMenu"));
    const WalkResult found = walk ? RunWalk(texts, *walk) : WalkResult {};
    MenuTexts result;
    for (const MenuPopup& popup : MenuPopups()) {
        const WalkedKey* key = walk ? found.Find(0, QString::fromLatin1(popup.key)) : nullptr;
        // A file title replaces the built-in one only when the popup key was found and its title
        // is not empty.
        const bool present = key && key->found;
        result.titles.push_back(
            present && !key->popup.title.isEmpty() ? key->popup.title : QString::fromUtf8(popup.title));
        // The list starts with the built-in texts of the command entries only, which keeps its
        // indices aligned with the language file's item numbers.
        std::vector<QString> entries;
        for (const MenuEntry& entry : popup.entries) {
            if (entry.command != C::None) {
                entries.push_back(QString::fromUtf8(entry.text));
            }
        }
        if (present) {
            for (const auto& [index, text] : key->popup.items) {
                // Out-of-range items are dropped. "Help" has 2 commands, so an item at index 2 or
                // at -1 changes nothing.
                if (index >= 0 && index < static_cast<int>(entries.size())) {
                    entries[static_cast<size_t>(index)] = text;
                }
            }
        }
        result.entries.push_back(std::move(entries));
    }
    return result;
}

bool CommandEnabled(Command command, const CommandState& state)
{
    // This is checked before everything else, so a command without a handler stays off, even
    // StopPreview during a preview.
    if (!state.available) {
        return false;
    }
    // StopPreview must be tested before the previewing branch below. Otherwise that branch would
    // turn it off while the preview runs, which is the only time it should be on.
    if (command == C::StopPreview) {
        return state.previewing;
    }
    if (state.previewing) {
        // The preview button is the way out of the preview; the language
        // and skin menus sit in the disabled menu bar.
        return command == C::Preview;
    }
    if (command == C::Undo) {
        return state.canUndo;
    }
    if (command == C::Redo) {
        return state.canRedo;
    }
    if (command == C::MoveUp) {
        return state.canMoveUp;
    }
    if (command == C::MoveDown) {
        return state.canMoveDown;
    }
    // Every command without a state flag of its own, such as Send or the language commands, is on
    // whenever no preview runs.
    return true;
}

int LanguageOfCommand(Command command)
{
    // 0 means automatic and -1 means not a language command, so callers can tell the two apart.
    switch (command) {
    case C::LanguageAuto:
        return 0;
    case C::LanguageSimplified:
        return 2052;
    case C::LanguageTraditional:
        return 1028;
    case C::LanguageEnglish:
        return 2057;
    case C::LanguageArabic:
        return 5121;
    case C::LanguageRussian:
        return 1049;
    case C::LanguageSpanish:
        return 3082;
    case C::LanguagePortuguese:
        return 2070;
    default:
        return -1;
    }
}

int SkinOfCommand(Command command)
{
    static const Command skins[] = { C::Skin1, C::Skin2, C::Skin3, C::Skin4, C::Skin5, C::Skin6 };
    const auto* it = std::find(std::begin(skins), std::end(skins), command);
    // The skin number is the position in the array plus one, not the command number. Skin5 (32825)
    // gives 5 even though Skin6's number, 32824, is lower. Skin3 sits at index 2, so it gives 3.
    return it == std::end(skins) ? 0 : static_cast<int>(it - std::begin(skins)) + 1;
}

int KindOfAddCommand(Command command)
{
    switch (command) {
    case C::AddProgram:
        return kKindProgram;
    case C::AddSubtitle:
        return kKindSubtitle;
    case C::AddText:
        return kKindRichText;
    case C::AddTable:
        return kKindTable;
    case C::AddPicture:
        return kKindPicture;
    case C::AddAnimation:
        return kKindAnimation;
    case C::AddDial:
        return kKindDial;
    case C::AddDate:
        return kKindDate;
    case C::AddTiming:
        return kKindTiming;
    case C::AddLunar:
        return kKindLunar;
    default:
        // Every command that adds nothing, such as Delete or Preview, gives 0.
        return 0;
    }
}

QString VersionPaneText(const QString& version)
{
    QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() > 1) {
        parts.removeLast();
    }
    return QStringLiteral("V") + parts.join(QLatin1Char('.'));
}

} // namespace kavet::app
