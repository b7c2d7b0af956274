#pragma once

#include <QString>
#include <vector>

namespace kavet {

class LanguageDocument;

namespace app {

// The commands of the main menu and the tool bar, by their command numbers.
enum class Command : int {
    None = 0,
    NewProject = 57600,
    OpenProject = 32771,
    SaveProject = 32890,
    SaveProjectAs = 32772,
    Exit = 57665,
    AddProgram = 32773,
    AddSubtitle = 32786,
    AddText = 32775,
    AddTable = 32776,
    AddPicture = 32777,
    AddAnimation = 32778,
    AddDial = 32779,
    AddDate = 32789,
    AddTiming = 32792,
    AddLunar = 32791,
    Delete = 32790,
    Undo = 1,
    Redo = 2,
    Preview = 32784,
    StopPreview = 32785,
    ScreenParameters = 32788,
    ControllerAddress = 32830,
    ServerAddress = 32831,
    CalibrateTime = 32793,
    Send = 32794,
    Brightness = 32795,
    TurnOn = 32799,
    TurnOff = 32800,
    TimedSwitch = 32801,
    DotFrequency = 32810,
    UsbExport = 32902,
    WiFi = 32903,
    LanguageAuto = 32871,
    LanguageSimplified = 32796,
    LanguageTraditional = 32797,
    LanguageEnglish = 32798,
    LanguageArabic = 32847,
    LanguageRussian = 32855,
    LanguageSpanish = 32873,
    LanguagePortuguese = 32897,
    Skin1 = 32819,
    Skin2 = 32820,
    Skin3 = 32821,
    Skin4 = 32822,
    Skin5 = 32825,
    Skin6 = 32824,
    HelpManual = 32896,
    About = 57664,
    // The tree's pop-up menu and its shortcuts (Alt+Up, Alt+Down): the
    // selected node one place up or down among its siblings.
    MoveUp = 32904,
    MoveDown = 32905,
};

// One slot of the main tool bar: a button or a separator.
struct ToolSlot {
    Command command = Command::None; // None for a separator
    const char* key = nullptr; // key of section "ToolBar"; nullptr for fixed texts
    const char* caption = nullptr; // the built-in caption
    const char* icon = nullptr; // resource name of the icon
};

// The 17 slots in their order.
const std::vector<ToolSlot>& ToolSlots();

// One entry of a popup of the main menu.
struct MenuEntry {
    Command command = Command::None; // None for a separator
    const char* text = nullptr; // built-in text
};

struct MenuPopup {
    const char* key; // popup key of section "Menu"
    const char* title; // built-in title
    std::vector<MenuEntry> entries;
};

// The eight popups of the main menu in their order; the language file
// relabels an entry by its position among the popup's commands
// (separators are not counted).
const std::vector<MenuPopup>& MenuPopups();

// The built-in text of a command (its menu text, or its tool bar caption).
QString BuiltInText(Command command);

// The texts of the tool bar: for every slot its caption (shown under the
// icon) and its tool tip. Captions are empty (icon only) unless the active
// locale is 1028, 2052 or 2057; while a preview runs the preview button
// carries the text of "StopPreview".
struct ToolTexts {
    std::vector<QString> captions;
    std::vector<QString> tips;
};
ToolTexts ToolBarTexts(const LanguageDocument& texts, int activeLcid, bool previewing);

// The texts of the main menu: per popup its title and the texts of its
// commands in order.
struct MenuTexts {
    std::vector<QString> titles;
    std::vector<std::vector<QString>> entries; // per popup, one per command entry
};
MenuTexts MainMenuTexts(const LanguageDocument& texts);

// What the window knows when it decides whether a command can run.
struct CommandState {
    bool previewing = false;
    bool available = true; // the command has a handler in this build
    bool canUndo = false;
    bool canRedo = false;
    // The selected node has a sibling above (below) it.
    bool canMoveUp = false;
    bool canMoveDown = false;
};

// Whether a command is enabled. While a preview runs everything that edits
// or sends is off and only stopping the preview stays on; a command whose
// window is not part of this build is always off.
bool CommandEnabled(Command command, const CommandState& state);

// Language menu: the locale each language command stands for.
int LanguageOfCommand(Command command);
// Skin menu: the skin number 1 to 6 of a skin command, 0 for another.
int SkinOfCommand(Command command);
// The area kind a tool bar or menu add command adds (1 for a program, 0 for
// a command that adds nothing).
int KindOfAddCommand(Command command);

// "V" and the version without its last component ("6.0.4.0" -> "V6.0.4").
QString VersionPaneText(const QString& version);

} // namespace app
} // namespace kavet
