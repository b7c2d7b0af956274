/*
 * Declares which keys of the language document each window reads and in what order, and runs those
 * reads. BuildWalks describes each window as a WindowWalk: an ordered list of passes, each of
 * which enters a section or subsection and then names Text, List or Popup keys. BuildLookups lists
 * keys that are read singly, by section path. Both tables are built once behind WindowWalks and
 * KeyLookups. RunWalk moves one LanguageWalk cursor through a window's passes via RunPass. The
 * WalkResult it returns keeps one WalkedKey per requested key, which Find and Text pick by pass
 * index, key name and occurrence.
 */
#include "config/LanguageKeys.h"

#include "model/ItemKind.h"
#include "model/ModelEnvironment.h"

namespace kavet {

namespace {

// Builds a key from its name alone; the shape and the other fields keep whatever defaults KeySpec
// gives them, and the name is read as Latin-1.
KeySpec T(const char* name)
{
    return KeySpec { QString::fromLatin1(name) };
}

// Builds a List key: `items` is the number of entries expected and `itemName` is the element name
// each entry carries, "Item" unless given. RunPass hands both to LanguageWalk::List and keeps the
// list's title as the key's text.
KeySpec L(const char* name, int items, const char* itemName = "Item")
{
    return KeySpec { QString::fromLatin1(name), KeyShape::List, items, QString::fromLatin1(itemName) };
}

// Builds a Popup key with its item count; no item name is set because RunPass asks
// LanguageWalk::Popup by the key name alone. In the main menu, P("Edit", 13) asks for a popup with
// 13 items.
KeySpec P(const char* name, int items)
{
    return KeySpec { QString::fromLatin1(name), KeyShape::Popup, items };
}

// Turns names into Text keys in the same order, because the order of keys in a pass is the order
// of WalkedKey entries in the result.
std::vector<KeySpec> Texts(std::initializer_list<const char*> names)
{
    std::vector<KeySpec> keys;
    for (const char* name : names) {
        keys.push_back(T(name));
    }
    return keys;
}

// Appends b after a and returns a. `a` is taken by value, so nested Joins build the full list
// without touching their arguments. Nesting is how the walks mix Text runs with List or Popup keys
// in file order; for example, Join(Texts({x, y}), {L(z, 4)}) yields x, y, z.
std::vector<KeySpec> Join(std::vector<KeySpec> a, const std::vector<KeySpec>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A pass over a top-level section: the empty sub makes RunPass call EnterSection, and `forward` is
// not looked at in that case.
WalkPass Section(const char* section, std::vector<KeySpec> keys)
{
    return WalkPass { QString::fromLatin1(section), {}, false, std::move(keys) };
}

// A pass over a subsection of the bottom view section. With forward false, RunPass enters it by
// section and name through EnterSubSection; with forward true, the section field is ignored and
// EnterNextSubSection is used.
WalkPass Sub(const char* sub, std::vector<KeySpec> keys, bool forward = false)
{
    return WalkPass { LanguageSections::kMyBottomView, QString::fromLatin1(sub), forward, std::move(keys) };
}

// Shorthand for a forward Sub, used by the item editors for the passes that follow their shared
// "Common" pass.
WalkPass NextSub(const char* sub, std::vector<KeySpec> keys)
{
    return Sub(sub, std::move(keys), true);
}

// Area border move modes: static, clockwise, anticlockwise.
constexpr int kAreaBorderModes = 3;
// Program border move modes: the three above and blinking.
constexpr int kProgramBorderModes = 4;
// Zoom modes; both the table and the picture editor ask the TableDlg subsection for a ZoomMode
// list with this many items.
constexpr int kZoomModes = 4;
// Program background: none and five kinds, seven colours, three positions
// across and down.
constexpr int kBackgroundKinds = 6;
constexpr int kBackgroundColors = 7;
constexpr int kBackgroundPositions = 3;

// The keys every item editor shares, read as the first pass of each ItemEditor walk. All of them
// are Text keys except two lists: DisplayMode expects kEffectNames items and BorderStunt expects
// kAreaBorderModes, that is 3.
std::vector<KeySpec> CommonKeys()
{
    return { T("Location"), T("X-coordinate"), T("Y-coordinate"), T("Width"), T("Height"), T("Display"),
        L("DisplayMode", kEffectNames), T("RunSpeed"), T("HoldTime"), T("Border"), T("BorderColor"),
        L("BorderStunt", kAreaBorderModes), T("Bold"), T("Italic"), T("Underline"), T("Strikeout") };
}

// An item editor reads the shared part first and its own part after it.
WindowWalk ItemEditor(const char* window, std::vector<WalkPass> own)
{
    // Pass 0 is always the non-forward "Common" subsection, so an editor's own passes start at
    // index 1 in its WalkResult.
    WindowWalk walk { QString::fromLatin1(window), { Sub("Common", CommonKeys()) } };
    for (WalkPass& pass : own) {
        walk.passes.push_back(std::move(pass));
    }
    return walk;
}

// Each entry pairs a window name, which FindWindowWalk matches exactly, with its passes. The order
// of the passes and the order of keys inside a pass fix the indexes that callers use with
// WalkResult::Find and Text. Inserting or moving a key or a pass shifts every later index and
// occurrence count for that window.
std::vector<WindowWalk> BuildWalks()
{
    std::vector<WindowWalk> walks;
    // Main menu: popups at positions 0 to 7 with their item counts.
    walks.push_back({ "MainMenu",
        { Section("Menu",
            { P("File", 5), P("Edit", 13), P("Setting", 3), P("Communication", 7), P("View", 2),
                P("Language", 8), P("ChangeSkin", 6), P("Help", 2) }) } });
    // One section with fourteen Text keys; a walk with a single pass has its keys at pass index 0.
    walks.push_back({ "ToolBar",
        { Section("ToolBar",
            Texts({ "Program", "Subtitle", "Text", "Table", "Picture", "Animation", "Dial", "Date", "Timing",
                "Lunar", "Delete", "Preview", "Send", "StopPreview" })) } });
    walks.push_back({ "ControlView",
        { Section("ControlView",
            Texts({ "PreviousPage", "NextPage", "ZoomIn", "ZoomOut", "Restore", "Left", "Right", "Top",
                "Bottom", "Stretch", "Compress", "MoveUp", "MoveDown", "ExpandUp", "ExpandDown", "ExpandLeft",
                "ExpandRight", "ExpandUpDown", "ExpandLeftRight", "ExpandAll", "LedView" })) } });

    // CaptionDlg is entered through EnterNextSubSection from where the Common pass left the
    // cursor, not looked up by name.
    walks.push_back(ItemEditor("SubtitleEditor",
        { NextSub("CaptionDlg",
            Texts({ "Caption", "CharacterSpacing", "CaptionList", "AddCaption", "DelCaption", "MoveUp",
                "MoveDown", "DefaultDisplayText" })) }));
    walks.push_back(ItemEditor("TextEditor",
        { NextSub("TextDlg",
            Texts({ "TextList", "Multi-lineText", "Single-lineText", "New", "Open", "Save", "HorLeft",
                "HorCenter", "HorRight", "VerTop", "VerCenter", "VerBottom", "LineSpacing", "MulitSpace",
                "UDSpace", "NewMulti-lineText", "NewSingle-lineText", "DeleteText", "MoveUp", "MoveDown",
                "EditText", "Undo", "Cut", "Copy", "Paste", "SelectAll" })) }));
    // Kept as a named list because the table editor's one pass needs ten Text keys followed by the
    // ZoomMode list.
    const std::vector<KeySpec> tableKeys
        = Join(Texts({ "Table", "New", "Open", "Save", "AddRowColum", "DeleteRowColum", "MergeCells",
                   "UnMergeCells", "TheFilePathOfTable", "EditTable" }),
            { L("ZoomMode", kZoomModes) });
    walks.push_back(ItemEditor("TableEditor", { NextSub("TableDlg", tableKeys) }));
    // Two forward passes after Common: the picture editor borrows ZoomMode from TableDlg at pass 1
    // and then reads Invert from ImageDlg at pass 2.
    walks.push_back(ItemEditor("PictureEditor",
        { NextSub("TableDlg", { L("ZoomMode", kZoomModes) }), NextSub("ImageDlg", Texts({ "Invert" })) }));
    walks.push_back(ItemEditor("AnimationEditor",
        { NextSub("AnimationDlg",
            Texts({ "TheFilePathOfAnimation", "CurrentFrame", "TotalFrames", "ResidenceTimePerFrame" })) }));
    // Several names repeat in this pass, so callers reach the later ones through the occurrence
    // argument. "Round" appears three times; Find(1, "Round", 2) passes over the first two matches
    // and returns the one after "The3.6.9PointAttributes".
    walks.push_back(ItemEditor("DialEditor",
        { NextSub("DialDlg",
            Texts({ "TheShapeOfDial", "Round", "Oval", "DisplayTheScaleOfMinuteHand",
                "AttributeOfIntegralPoint", "Round", "Digital", "Linear", "The3.6.9PointAttributes", "Round",
                "Digital", "Linear", "HourHand", "MinuteHand", "SecondHand", "FixedText", "Date", "Week",
                "SelectUnit", "FixedText", "Date", "Week", "MoveUp", "MoveDown", "MoveLeft", "MoveRight",
                "Restore" })) }));
    // The date and timing editors each add a single forward pass, so their own keys are at pass
    // index 1.
    walks.push_back(ItemEditor("DateEditor",
        { NextSub(
            "DateDlg", Texts({ "TimeAttributes", "Single-line", "Multi-line", "Date", "Week", "Time" })) }));
    walks.push_back(ItemEditor("TimingEditor",
        { NextSub("TimingDlg",
            Texts({ "TimeAttributes", "Single-line", "Multi-line", "HorLeft", "HorCenter", "HorRight",
                "Caption", "ObjectTime", "TimeFormat", "Day", "Hour", "Minute", "Second", "HideUnits" })) }));
    // The lunar editor has no subsection of its own here; after Common it reads only
    // TheShapeOfDial from DialDlg.
    walks.push_back(ItemEditor("LunarEditor", { NextSub("DialDlg", Texts({ "TheShapeOfDial" })) }));
    // Not built with ItemEditor, so there is no Common pass: the single ProgramDlg pass is entered
    // by name and sits at index 0. Its keys are joined in file order from Text runs and Lists. The
    // border DisplayMode list takes kProgramBorderModes items and the background lists take the
    // counts declared above.
    walks.push_back({ "ProgramEditor",
        { Sub("ProgramDlg",
            Join(Join(Texts({ "PlayMode", "OrderPlay", "TimingPlay", "Fixed-lengthPlay", "Second", "PlayTime",
                          "StartTime", "EndTime", "EveryDay", "Monday", "Tuesday", "Wednesday", "Thursday",
                          "Friday", "Saturday", "Sunday", "ShowLace", "LacePattern", "MoveSteps",
                          "RunSpeed" }),
                     { L("DisplayMode", kProgramBorderModes) }),
                Join(Join(Texts({ "Background", "BackgroundColor", "BackgroundMinSize", "BackgroundWidth",
                              "BackgroundHeight", "BackgroundReverse", "SelectBackgroundFile" }),
                         { L("BackgroundKind", kBackgroundKinds), T("BackgroundDesign"),
                             L("BackgroundColors", kBackgroundColors), T("ElementsPerRow"),
                             T("ElementsPerColumn"), L("HorizontalPosition", kBackgroundPositions),
                             L("VerticalPosition", kBackgroundPositions) }),
                    Texts({ "BackgroundFrames", "SelectAnimationFile", "PictureFiles", "AnimationFiles",
                        "ImportPicture", "ImportPictureNote", "BackgroundSpeed", "BackgroundMovement",
                        "Close" })))) } });
    // Reads the bottom view's ScreenDlg subsection by name; BuildLookups places the ScreenColor
    // keys in the same subsection.
    walks.push_back({ "ScreenInfoPane",
        { Sub("ScreenDlg", Texts({ "DeviceType", "CommunicationModes", "ScreenAttributes" })) } });

    // CommunicationMode is requested as a list with an item count of 0; BuildLookups registers the
    // per-mode texts Comm0, Comm1 and so on separately, under the subsection CommunicationMode.
    // ControllerScannings expects kScanModeNames items.
    walks.push_back({ "SetScreenPDlg",
        { Section("SetScreenPDlg",
            Join(Join(Texts({ "SetScreenParameters", "DisplayScreenList", "AddScreen", "DeleteScreen",
                          "BasicConfiguration", "Communication", "Device" }),
                     { L("CommunicationMode", 0) }),
                Join(Texts({ "SerialPort", "SearchSerialPort", "ScreenParameter", "DataPolarity",
                         "OEPolarity", "Standalone", "WAN", "DeviceConfiguration", "ServerConfiguration",
                         "ScreenNums", "ScreenPoints", "ScreenWidth", "ScreenHeight", "AvailableDevice",
                         "SaveSettings", "Exit" }),
                    Join({ L("ControllerScannings", kScanModeNames), T("Self-adaption") },
                        Texts({ "PositivePolarity", "NegativePolarity", "ActiveLow", "ActiveHigh",
                            "ColorMode", "ModuleSize", "CustomModuleSize" }))))) } });
    // Each of these small dialogs reads one section in one pass, so its keys are found at pass
    // index 0.
    walks.push_back({ "CustomWHDlg",
        { Section("CustomWHDlg", Texts({ "PerWidth", "PerHeight", "OK", "CANCEL", "TIP" })) } });
    walks.push_back({ "USBSetDlg",
        { Section("USBSetDlg",
            Texts({ "Settings", "TimingSettings", "SwitchSettings", "SetTiming", "CancelTiming", "TurnOn",
                "TurnOff", "BrightnessAdjustment", "ManualBrighter", "SelectBrightness", "TimingBrighter",
                "CancelTimingBrighter", "AddBrightness", "Time", "Brightness", "AddItem", "DeleteItem",
                "ScanningFrequency", "Frequency", "Save", "Cancel", "OK", "SetClock", "FixedTime",
                "AdjustTime", "Hours", "Minutes", "HeartbeatInterval", "Seconds", "HighestBrightness",
                "LowestBrightness" })) } });
    walks.push_back({ "USBSelectDlg", { Section("USBSelectDlg", Texts({ "SelectUDisk" })) } });
    walks.push_back({ "SearchControllerDlg",
        { Section("SearchControllerDlg",
            Texts({ "SearchDevice", "IPAddress", "MACAddress", "SubnetMask", "Gateway", "WorkPattern", "Name",
                "ServerAddress", "ServerPort", "DeviceName", "Search", "Modify", "Close", "OK",
                "Cancel" })) } });
    walks.push_back({ "SetServerIPDlg",
        { Section("SetServerIPDlg",
            Texts({ "ConfigureServer", "ServerIP", "ServerPort", "LocalIP", "StartServer", "StopServer", "OK",
                "Cancel" })) } });
    // The WAN window reads its own section, then a few texts of the cloud
    // window's section.
    walks.push_back({ "NetworkDlg",
        { Section("NetworkDlg",
              Join({ T("NetworkSendingWindow"), P("System", 1), P("Commands", 6), P("Management", 3) },
                  Texts({ "Sending", "ToSend", "SentSuccessfully", "SendFailed", "TimingSuccessfully",
                      "BrightnessAdjustmentSuccessfully", "TurnOnSuccessfully", "TurnOffSuccessfully",
                      "SetupHaveBeenSaved", "SetFrequencySuccessfully", "HeartbeatSetSuccessfully",
                      "HeartbeatSetFailed", "UpgradeSuccessfully" }))),
            Section("GPRSDlg",
                Texts({ "Online", "Offline", "DeviceQuantity", "SelectAll", "Refresh", "Send", "Exit" })),
            // The device list and the server commands, each pass in file order.
            Section("GPRSDlg",
                Texts({ "DeviceName", "Status", "SendingContent", "SendingStatus", "SelectAll", "Send" })),
            Section("SetServerIPDlg", Texts({ "ServerPort", "StartServer", "StopServer" })),
            Section("AddDeviceDlg", Texts({ "CaptionChange", "NewName", "DeviceNum", "OK", "Cancel" })),
            Section("ToolBar", Texts({ "Delete" })) } });
    // Uses the same popup names as the WAN window, but with item counts of 2, 7 and 8 here against
    // 1, 6 and 3 there, because each window reads its own section.
    walks.push_back({ "GPRSDlg",
        { Section("GPRSDlg",
              Join({ T("GPRSSendingWindow"), P("System", 2), P("Commands", 7), P("Management", 8) },
                  Texts({ "DeviceName", "Status", "SendingContent", "SignalStrength", "SendingStatus",
                      "DeviceType", "Width", "Height", "ScanningMode", "RowOrder", "SelectAll", "Refresh",
                      "Send", "Hide", "Exit", "Online", "Offline", "CommandHasBeenSent",
                      "DataUploadedToTheServer", "SendComplete", "DeviceQuantity" }))),
            Section("WiFiDlg", Texts({ "Strongest", "Strong", "Medium", "Weak", "Weakest" })) } });
    walks.push_back(
        { "LoginDlg", { Section("LoginDlg", Texts({ "Login", "Account", "Password", "SavePassword" })) } });
    // Three walks read the AddDeviceDlg section with different key sets; the part after the dot
    // keeps their window names distinct for FindWindowWalk.
    walks.push_back({ "AddDeviceDlg.Rename",
        { Section("AddDeviceDlg", Texts({ "CaptionChange", "OldName", "NewName", "OK", "Cancel" })) } });
    walks.push_back({ "AddDeviceDlg.Address",
        { Section("AddDeviceDlg", Texts({ "CaptionIPPORT", "IP", "PORT", "OK", "Cancel" })) } });
    walks.push_back({ "AddDeviceDlg.Add",
        { Section("AddDeviceDlg", Texts({ "CaptionAdd", "DeviceNum", "DeviceName", "OK", "Cancel" })) } });
    // The password dialog reads a second section in its own pass, so its WiFiDlg texts land at
    // pass index 1.
    walks.push_back({ "PasswordDlg",
        { Section("PasswordDlg",
              Texts({ "PasswordDialog", "PleaseEnterThePassword", "SecondaryPassword", "GPRSSetAdvPwd",
                  "InputBoxCap", "FindDevice", "OK", "Cancel" })),
            Section("WiFiDlg",
                Texts({ "ChangeName", "ChangePassword",
                    "PleaseEnterTheNewPasswordOnlySupportsDigitalEnglishLength1To19",
                    "PleaseEnterTheNewNameOnlySupportsDigitalEnglishLength1To19" })) } });
    // Several of these names are also read by the PasswordDlg and GPRSDlg walks; each walk gets
    // its own WalkedKey entries for them.
    walks.push_back({ "WiFiDlg",
        { Section("WiFiDlg",
            Texts({ "PleaseSelectTheWiFi", "Name", "SignalStrength", "ConnectStatus", "RefreshList", "Send",
                "Timing", "BrightnessAdjustMent", "TurnOn", "TurnOff", "TimeSwitch", "ScanningFrequency",
                "MoreFeatures", "Close", "Connection", "ExportDataToMobilePhone", "Password", "Plaintext",
                "ChangeName", "ChangePassword",
                "PleaseEnterTheNewPasswordOnlySupportsDigitalEnglishLength1To19",
                "PleaseEnterTheNewNameOnlySupportsDigitalEnglishLength1To19", "Strongest", "Strong", "Medium",
                "Weak", "Weakest", "Connected", "Unconnected" })) } });
    return walks;
}

// Unlike the walks, each entry here pairs a section path of one or two strings (a section and,
// when present, a subsection) with a single key, and no entry depends on another's position.
std::vector<KeyLookup> BuildLookups()
{
    using namespace LanguageSections;
    std::vector<KeyLookup> lookups;
    // Every prompt key sits directly in the Prompt section and every command-line key in the
    // CommandLine section, as plain keys in list order.
    for (const QString& key : PromptKeys()) {
        lookups.push_back({ { kPrompt }, KeySpec { key } });
    }
    for (const QString& key : CommandLineKeys()) {
        lookups.push_back({ { kCommandLine }, KeySpec { key } });
    }
    // One tree name key per kind, from kKindScreen through kLastItemKind inclusive; TreeNameKey
    // gives the key for each kind.
    for (int kind = kKindScreen; kind <= kLastItemKind; ++kind) {
        lookups.push_back({ { kMyTreeView }, KeySpec { TreeNameKey(kind) } });
    }
    // The tree's pop-up menu.
    lookups.push_back({ { kMyTreeView }, T("MoveDown") });
    lookups.push_back({ { kMyTreeView }, T("MoveUp") });
    lookups.push_back({ { kMyTreeView }, T("Rename") });
    // DefaultDisplayText is also read by the subtitle editor's walk; here it is a standalone entry
    // with a two-level path.
    lookups.push_back({ { kMyBottomView, QStringLiteral("CaptionDlg") }, T("DefaultDisplayText") });
    // The table editor's own texts, after the area editor's.
    for (const char* key :
        { "TableColumn", "TableColumnWidth", "TableColumns", "TableInsertAtEnd", "TableInsertAtSelection",
            "TableInsertCount", "TableRow", "TableRowHeight", "TableRows", "TableTextColor" }) {
        // Each of these TableDlg keys becomes its own entry under the bottom view and TableDlg.
        lookups.push_back({ { kMyBottomView, QStringLiteral("TableDlg") }, T(key) });
    }
    // The status bar reads two send results from its own section.
    lookups.push_back({ { kStatusBar }, T("SentSuccessfully") });
    lookups.push_back({ { kStatusBar }, T("SendFailed") });
    // SelectUDisk, Self-adaption and ControllerScannings are also read by the USBSelectDlg and
    // SetScreenPDlg walks; here each is a standalone entry under the same section.
    lookups.push_back({ { QStringLiteral("USBSelectDlg") }, T("SelectUDisk") });
    lookups.push_back({ { kSetScreenPDlg }, T("Self-adaption") });
    lookups.push_back({ { kSetScreenPDlg }, L("ControllerScannings", kScanModeNames) });
    // Mode 0 upward gives Comm0, Comm1 and so on, one entry for each mode below
    // kCommunicationModes.
    for (int mode = 0; mode < kCommunicationModes; ++mode) {
        lookups.push_back({ { kSetScreenPDlg, QStringLiteral("CommunicationMode") },
            KeySpec { CommunicationModeKey(mode) } });
    }
    // Likewise ScreenColor0 upward, one entry for each colour mode below kColorModes, in the
    // ScreenDlg subsection of the bottom view.
    for (int colors = 0; colors < kColorModes; ++colors) {
        lookups.push_back(
            { { kMyBottomView, QStringLiteral("ScreenDlg") }, KeySpec { ScreenColorKey(colors) } });
    }
    return lookups;
}

// Runs one pass; the walk already holds the document.
std::vector<WalkedKey> RunPass(LanguageWalk& walk, const WalkPass& pass)
{
    // There are three ways in. A pass with no sub enters a top-level section. A forward pass moves
    // to the next subsection by name only. Any other pass enters the named subsection of its
    // section.
    if (pass.sub.isEmpty()) {
        walk.EnterSection(pass.section);
    } else if (pass.forward) {
        walk.EnterNextSubSection(pass.sub);
    } else {
        walk.EnterSubSection(pass.section, pass.sub);
    }
    // Gets one entry per spec, found or not, in spec order; WalkResult::Find counts occurrences by
    // this position.
    std::vector<WalkedKey> found;
    for (const KeySpec& spec : pass.keys) {
        WalkedKey key;
        // The pointer refers into pass.keys, so the result is usable only while that WalkPass
        // lives. Passes from WindowWalks() belong to a function-local static and last until the
        // program exits.
        key.spec = &spec;
        switch (spec.shape) {
        case KeyShape::Text:
            // A missing text leaves found false and text empty, but the entry is still added.
            if (std::optional<QString> text = walk.Text(spec.name)) {
                key.found = true;
                key.text = *text;
            }
            break;
        case KeyShape::List:
            // For lists and popups the key's text is the title, and the whole list or popup is
            // kept beside it.
            if (std::optional<LanguageList> list = walk.List(spec.name, spec.itemName)) {
                key.found = true;
                key.text = list->title;
                key.list = *list;
            }
            break;
        case KeyShape::Popup:
            if (std::optional<LanguagePopup> popup = walk.Popup(spec.name)) {
                key.found = true;
                key.text = popup->title;
                key.popup = *popup;
            }
            break;
        }
        // Pushed in every case, including unfound keys, so indexes within a pass match the spec
        // list.
        found.push_back(std::move(key));
    }
    return found;
}

} // namespace

// Built on the first call and kept for the life of the program; every call returns a reference to
// the same list. It includes TheDefaultLanguageFileDoesNotExist, the prompt that
// ResolveLanguageFile shows.
const QStringList& PromptKeys()
{
    static const QStringList keys = {
        QStringLiteral("ControllerPasswordWrong"),
        QStringLiteral("FactoryPasswordMustBeChanged"),
        QStringLiteral("FailedToConnectToTheController"),
        QStringLiteral("FailedToCreateFolder"),
        QStringLiteral("FailedToReadFile"),
        QStringLiteral("FailedToWriteFile"),
        QStringLiteral("FirmwareFileTooLarge"),
        QStringLiteral("LoginCommandError"),
        QStringLiteral("NoProjectArchiveSectionWasFound"),
        QStringLiteral("NotEnoughFreeSpaceForTheMediaFiles"),
        QStringLiteral("Prompt"),
        QStringLiteral("AddInfoFailed"),
        QStringLiteral("AddTheMultilineTextInfoErrors"),
        QStringLiteral("AddTheSinglelineTextInfoErrors"),
        QStringLiteral("APartOfThePathIsNotAFolder"),
        QStringLiteral("AProgramDialAreaMustSame"),
        QStringLiteral("AProgramOnlySupportADialArea"),
        QStringLiteral("AreYouSureYouWantToDeleteTheArea"),
        QStringLiteral("AreYouSureYouWantToDeleteTheController"),
        QStringLiteral("AreYouSureYouWantToDeleteTheProgram"),
        QStringLiteral("AreYouSureYouWantToDeleteTheScreen"),
        QStringLiteral("AreYouSureYouWantToExit"),
        QStringLiteral("BrightnessAdjustmentSuccessfully"),
        QStringLiteral("CanNotFindController"),
        QStringLiteral("ChangeSysColorModeError"),
        QStringLiteral("ConfirmPwdFailed"),
        QStringLiteral("ConnectionError"),
        QStringLiteral("ConnectionIsAbort"),
        QStringLiteral("ContainOverlapAreaspleaseReeditBeforeSending"),
        QStringLiteral("ControllerNameModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation"),
        QStringLiteral("ControllerPasswordModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation"),
        QStringLiteral("CreateExcelFailed"),
        QStringLiteral("DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList"),
        QStringLiteral("FailedToBindTheLocalPort"),
        QStringLiteral("FailedToBlind"),
        QStringLiteral("FailedToConfigureSerialPort"),
        QStringLiteral("FailedToConnectControlleIP"),
        QStringLiteral("FailedToCreateAcceptionThread"),
        QStringLiteral("FailedToCreateListeningSocket"),
        QStringLiteral("FailedToCreateNetworkDetectionThread"),
        QStringLiteral("FailedToCreateSocket"),
        QStringLiteral("FailedToDeleteFile"),
        QStringLiteral("FailedToEnumWirelessNetworkAdapterErrorCode"),
        QStringLiteral("FailedToGenerateScreenData"),
        QStringLiteral("FailedToGetsTheListOfAvailableNetworks"),
        QStringLiteral("FailedToGetTheScreenNode"),
        QStringLiteral("FailedToGetTheSelectedAreaClass"),
        QStringLiteral("FailedToInitializeSocket"),
        QStringLiteral("FailedToOpenSerialPort"),
        QStringLiteral("FailedToRegisterWLANNotification"),
        QStringLiteral("FailedToSaveCurrentProject"),
        QStringLiteral("FailedToSetConfigurationFile"),
        QStringLiteral("FalidToLoadBitmap"),
        QStringLiteral("FileNotExist"),
        QStringLiteral("FirstlyPleaseCheckTheItemYouWantToSend"),
        QStringLiteral("GPRSAddDevFailed"),
        QStringLiteral("GPRSChangePWDFailed"),
        QStringLiteral("GPRSDelDevFailed"),
        QStringLiteral("GPRSDevIsExist"),
        QStringLiteral("GPRSPWDVerifyFailed"),
        QStringLiteral("GPRSSettingDiff"),
        QStringLiteral("GPRSSettingDiffCap"),
        QStringLiteral("GPRSSettingDiffControlType"),
        QStringLiteral("GPRSSettingDiffDevScan"),
        QStringLiteral("GPRSSettingDiffHeight"),
        QStringLiteral("GPRSSettingDiffLine"),
        QStringLiteral("GPRSSettingDiffProgramScan"),
        QStringLiteral("GPRSSettingDiffWidth"),
        QStringLiteral("GPRSUserExpire"),
        QStringLiteral("HANDLEError"),
        QStringLiteral("HasReachedTheMaximumNumberOfScreensUnableToAdd"),
        QStringLiteral("HeartBeatNumError"),
        QStringLiteral("IPAddressIsEmpty"),
        QStringLiteral("IsSaveProject"),
        QStringLiteral("ListeningError"),
        QStringLiteral("LoginFailed"),
        QStringLiteral("NoScreenIsNamed"),
        QStringLiteral("NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea"),
        QStringLiteral("NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram"),
        QStringLiteral("NotFound"),
        QStringLiteral("OneProgramCanOnlySupportNoMoreThan8Areas"),
        QStringLiteral("OpenFileFailedPleaseTryAgain"),
        QStringLiteral("OperatingSystemVersionIsTooLowToUseTheWiFi"),
        QStringLiteral("ParametersError"),
        QStringLiteral("PasswordErrorPleaseEnterPasswordAgain"),
        QStringLiteral("PasswordNeedsALetterAndADigit"),
        QStringLiteral("PermissionError"),
        QStringLiteral("PleaseChooseTheNodeYouWantToAddAreaFirst"),
        QStringLiteral("pleaseEnterThePassword"),
        QStringLiteral("PleaseInputAdvPwd"),
        QStringLiteral("PleaseInputNewPwd"),
        QStringLiteral("PleaseOpenTheNetworkServerFirst"),
        QStringLiteral("PleaseSelectDTU"),
        QStringLiteral("PleaseSelectItemToModify"),
        QStringLiteral("PleaseSelectTheItemToDeletFirest"),
        QStringLiteral("PleaseSelectTheItemToSetupFirst"),
        QStringLiteral("PleaseSelectTheScreenIermsToDeleteFirst"),
        QStringLiteral("PleaseSelectTheWiFi"),
        QStringLiteral("PleaseSetTimeFirst"),
        QStringLiteral("ReadBackConnectionFailed"),
        QStringLiteral("ReadBackDecodeFailed"),
        QStringLiteral("ReadBackLengthTooLarge"),
        QStringLiteral("ReadBackNoData"),
        QStringLiteral("ReadBackReplyError"),
        QStringLiteral("ReadingFromTheControllerFailed"),
        QStringLiteral("RichTextDoesNotStartAsRtf"),
        QStringLiteral("RichTextNestedTooDeep"),
        QStringLiteral("SaveError"),
        QStringLiteral("SaveTheProgramCompleted"),
        QStringLiteral("ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue"),
        QStringLiteral("SendingInThisCommunicationModeIsNotAvailableYet"),
        QStringLiteral("SetFrequencySuccessfully"),
        QStringLiteral("SetSocketBroadcastTypeError"),
        QStringLiteral("SetupHaveBeenSaved"),
        QStringLiteral("SpreadsheetBadCellReference"),
        QStringLiteral("SpreadsheetHasNoCellData"),
        QStringLiteral("SpreadsheetHasNoSheet"),
        QStringLiteral("SpreadsheetNotAZipContainer"),
        QStringLiteral("SpreadsheetPartsTooLarge"),
        QStringLiteral("SpreadsheetPartTooLarge"),
        QStringLiteral("SpreadsheetPartUnreadable"),
        QStringLiteral("SpreadsheetQuoteNotClosed"),
        QStringLiteral("SpreadsheetRangeTooLarge"),
        QStringLiteral("SpreadsheetSheetTooLarge"),
        QStringLiteral("SpreadsheetTooManyCells"),
        QStringLiteral("SpreadsheetZipDamaged"),
        QStringLiteral("SysColorModeError"),
        QStringLiteral("TableColumnCountOutOfRange"),
        QStringLiteral("TableFileEndsEarly"),
        QStringLiteral("TableLongerThanTheFile"),
        QStringLiteral("TableRowCountOutOfRange"),
        QStringLiteral("TableTextLongerThanTheFile"),
        QStringLiteral("TableTextWithoutItsTag"),
        QStringLiteral("TCPServerEnd"),
        QStringLiteral("TCPServerStart"),
        QStringLiteral("TheAddressIsNotAnIPv4Address"),
        QStringLiteral("TheAmountOfInfoCanNotExceed255InAArea"),
        QStringLiteral("TheAmountOfItemsAreNotAllowedToExceedFour"),
        QStringLiteral("TheArchivedScreenIsTooLargeForTheZoomFactor"),
        QStringLiteral("TheArchiveSectionHasATextThatDoesNotParse"),
        QStringLiteral("TheArchiveSectionHasTooManyAreas"),
        QStringLiteral("TheArchiveSectionHasTooManyDialAreas"),
        QStringLiteral("TheArchiveSectionHasTooManyItems"),
        QStringLiteral("TheArchiveSectionHasTooManyMediaFiles"),
        QStringLiteral("TheArchiveSectionHasTooManyPrograms"),
        QStringLiteral("TheArchiveSectionIsDamaged"),
        QStringLiteral("TheArchiveSectionIsTooLarge"),
        QStringLiteral("TheAreaContentIsTooLong"),
        QStringLiteral("TheAreaItemIsTooLong"),
        QStringLiteral("TheBackgroundCannotBeMade"),
        QStringLiteral("TheBorderCannotBeMade"),
        QStringLiteral("TheColorModeIsNotSupportedByAnyController"),
        QStringLiteral("TheConfigurationFileCodePageCannotHoldTheText"),
        QStringLiteral("TheConfigurationFileIsMissingTheScreenIsSentWithoutScanTable"),
        QStringLiteral("TheConnectionToTheControllerWasClosed"),
        QStringLiteral("TheControllerAnsweredWithTheWrongLength"),
        QStringLiteral("TheControllerCardTypeIsUnknown"),
        QStringLiteral("TheControllerDidNotAcknowledgeThePacketInTime"),
        QStringLiteral("TheControllerDidNotAnswerInTime"),
        QStringLiteral("TheControllerDidNotConfirmTheDataInTime"),
        QStringLiteral("TheControllerDidNotGetReadyInTime"),
        QStringLiteral("TheControllerGaveAnUnexpectedAnswer"),
        QStringLiteral("TheDataCouldNotBeWrittenInTime"),
        QStringLiteral("TheDataIsTooLargeForOneTransfer"),
        QStringLiteral("TheDataWasNotSentWhole"),
        QStringLiteral("TheDefaultLanguageFileDoesNotExist"),
        QStringLiteral("TheDeviceTableHasNoRowForTheController"),
        QStringLiteral("TheDiskHasNoSpaceLeft"),
        QStringLiteral("TheDiskIsFullTheFileIsNotWritten"),
        QStringLiteral("TheDiskQuotaIsExceeded"),
        QStringLiteral("TheFileIsLargerThanMiB"),
        QStringLiteral("TheFileIsNotAProjectFile"),
        QStringLiteral("TheFileIsNotARegularFile"),
        QStringLiteral("TheFileIsTooLarge"),
        QStringLiteral("TheFileNameIsEmpty"),
        QStringLiteral("TheFileOrFolderDoesNotExist"),
        QStringLiteral("TheFileSystemIsReadOnly"),
        QStringLiteral("TheInfoExceedsTheAreaRangePleaseReeditBeforeSending"),
        QStringLiteral("TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords"),
        QStringLiteral("TheInfoKindDoesNotMatchItsAreaPleaseReeditBeforeSending"),
        QStringLiteral("TheInfoProducedNoData"),
        QStringLiteral("TheLengthOfNameCannotExceed19"),
        QStringLiteral("TheLengthOfPasswordCannotExceed19"),
        QStringLiteral("TheLengthOfTheNameCannotExceed255Characters"),
        QStringLiteral("TheMediaFileIsMissingOrUnreadable"),
        QStringLiteral("TheMediaFileIsMissingPleaseReeditBeforeSending"),
        QStringLiteral("TheModuleWidthAndHeightMustBePositive"),
        QStringLiteral("TheNameCanNotBeEmpty"),
        QStringLiteral("TheOperationWasCancelled"),
        QStringLiteral("ThePacketSizeIsNotAPositiveNumber"),
        QStringLiteral("ThePacketSizeIsTooLarge"),
        QStringLiteral("ThePathIsAFolder"),
        QStringLiteral("ThePermissionIsDenied"),
        QStringLiteral("TheProgramIsTooLargeToExceedTheInvalidStorageSpace"),
        QStringLiteral("TheBackgroundFileIsOutsideTheProjectFolder"),
        QStringLiteral("TheBackgroundHasMoreThan255FramesOnlyTheFirst255AreSent"),
        QStringLiteral("TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending"),
        QStringLiteral("TheProjectFileDoesNotExist"),
        QStringLiteral("TheProjectFileHasAnAreaOfUnknownKind"),
        QStringLiteral("TheProjectFileIsDamagedAnElementIsMissing"),
        QStringLiteral("TheProjectFileIsNotWellFormed"),
        QStringLiteral("TheQuantityOfProgramsCanNotExceed255"),
        QStringLiteral("TheRichTextFileIsDamaged"),
        QStringLiteral("TheScanModeHasNoScanTableTheModuleWiringIsNotSent"),
        QStringLiteral("TheScanModeIsNotSupportedByTheControllerCard"),
        QStringLiteral("TheScreenCannotBeSentAsItIs"),
        QStringLiteral("TheScreenDataFileIsTooLarge"),
        QStringLiteral("TheScreenDataFileIsTooShort"),
        QStringLiteral("TheScreenDataFilePointsOutsideItself"),
        QStringLiteral("TheScreenDataFileRepeatsItsRecords"),
        QStringLiteral("TheScreenIsTooLargeForThisZoomFactor"),
        QStringLiteral("TheScreenIsTooSmallToDisplayDate"),
        QStringLiteral("TheScreenIsTooSmallToDisplayLunar"),
        QStringLiteral("TheScreenIsTooSmallToDisplayTiming"),
        QStringLiteral("TheScreenNameIsNotAllowedToRepeat"),
        QStringLiteral("TheScreenSizeIsNotSupportedByTheControllerCard"),
        QStringLiteral("TheSerialPortCannotRunAtThisBaudRate"),
        QStringLiteral("TheSerialPortIsInUse"),
        QStringLiteral("TheSettingMustBeAPositiveWholeNumber"),
        QStringLiteral("TheSettingNameCannotBeWritten"),
        QStringLiteral("TheSettingValueHasALineBreak"),
        QStringLiteral("TheSkinDllFileSpecifiedPathIsNotExist"),
        QStringLiteral("TheSkinFileSpecifiedPathIsNotExist"),
        QStringLiteral("TheSpreadsheetCannotBeImported"),
        QStringLiteral("TheTableFileIsDamaged"),
        QStringLiteral("TheTextHasCharactersTheCodePageCannotHold"),
        QStringLiteral("TheTextIsTooLongForTheScreenData"),
        QStringLiteral("TheValueDoesNotFitTheScreenDataPleaseReeditBeforeSending"),
        QStringLiteral("TheWidthAndHeightOfAScreenOnScanMode15MustBeEven"),
        QStringLiteral("TheWirelessNetworkAdapterIsNotReadyCanNotUseThisFunction"),
        QStringLiteral("TheXmlDeclaresAnUnknownEncoding"),
        QStringLiteral("TheXmlHasAMalformedTag"),
        QStringLiteral("TheXmlHasAnElementThatIsNotEnded"),
        QStringLiteral("TheXmlHasAnEndTagWithoutStart"),
        QStringLiteral("TheXmlHasBytesThatAreNotItsEncoding"),
        QStringLiteral("TheXmlHasMoreThanOneRootElement"),
        QStringLiteral("TheXmlHasNoRootElement"),
        QStringLiteral("ThisFunctionIsNotAvailableYet"),
        QStringLiteral("ThisOperationWillDeleteTheCurrentProgramWhetherToContinue"),
        QStringLiteral("TimeIntervalOver999"),
        QStringLiteral("TimingSuccessfully"),
        QStringLiteral("TooManyConsecutiveCharactersInARow"),
        QStringLiteral("TooManySameCharactersInARow"),
        QStringLiteral("TurnOffSuccessfully"),
        QStringLiteral("TurnOnSuccessfully"),
        QStringLiteral("WritingToTheControllerFailed"),
        QStringLiteral("YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness"),
    };
    return keys;
}

// Same lifetime as PromptKeys; BuildLookups places each of these keys in the CommandLine section.
const QStringList& CommandLineKeys()
{
    static const QStringList keys = {
        QStringLiteral("AreaLine"),
        QStringLiteral("AskPassword"),
        QStringLiteral("BackgroundKind"),
        QStringLiteral("BadBaudRate"),
        QStringLiteral("BadBrightnessEntry"),
        QStringLiteral("BadBrightnessLevel"),
        QStringLiteral("BadCalibration"),
        QStringLiteral("BadDevice"),
        QStringLiteral("BadDotFrequency"),
        QStringLiteral("BadLinkName"),
        QStringLiteral("BadListen"),
        QStringLiteral("BadLocalPort"),
        QStringLiteral("BadQueueEntry"),
        QStringLiteral("BadSourceDateEpoch"),
        QStringLiteral("BadSwitchPeriod"),
        QStringLiteral("BadTarget"),
        QStringLiteral("BadTimeOfDay"),
        QStringLiteral("BadTimeoutScale"),
        QStringLiteral("BorderNumber"),
        QStringLiteral("CannotBeSent"),
        QStringLiteral("CannotQueue"),
        QStringLiteral("CannotRead"),
        QStringLiteral("CannotWrite"),
        QStringLiteral("CommandFailed"),
        QStringLiteral("CompiledInto"),
        QStringLiteral("DeviceCommandMissing"),
        QStringLiteral("DeviceCommandNeedsValue"),
        QStringLiteral("DeviceCommandRefused"),
        QStringLiteral("DeviceCommandTakesNoValue"),
        QStringLiteral("EmptyFileName"),
        QStringLiteral("FileExists"),
        QStringLiteral("FileTooLarge"),
        QStringLiteral("HelpCommands"),
        QStringLiteral("HelpHelp"),
        QStringLiteral("HelpHome"),
        QStringLiteral("HelpMore"),
        QStringLiteral("HelpOptions"),
        QStringLiteral("HelpUsage"),
        QStringLiteral("HelpVersion"),
        QStringLiteral("HistoryConfirmed"),
        QStringLiteral("HistoryEmpty"),
        QStringLiteral("HistoryFailed"),
        QStringLiteral("HistoryLine"),
        QStringLiteral("HistorySent"),
        QStringLiteral("HomeNeedsFolder"),
        QStringLiteral("InconsistentFile"),
        QStringLiteral("InspectArchive"),
        QStringLiteral("InspectArea"),
        QStringLiteral("InspectBackground"),
        QStringLiteral("InspectBackgroundKind3"),
        QStringLiteral("InspectBorder"),
        QStringLiteral("InspectChecksumsConsistent"),
        QStringLiteral("InspectChecksumsInconsistent"),
        QStringLiteral("InspectCompiled"),
        QStringLiteral("InspectFile"),
        QStringLiteral("InspectHeader"),
        QStringLiteral("InspectItem"),
        QStringLiteral("InspectLengthsConsistent"),
        QStringLiteral("InspectLengthsInconsistent"),
        QStringLiteral("InspectNoArchive"),
        QStringLiteral("InspectNoScanTable"),
        QStringLiteral("InspectPlaysFixedLength"),
        QStringLiteral("InspectPlaysInMode"),
        QStringLiteral("InspectPlaysInTurn"),
        QStringLiteral("InspectPlaysTimed"),
        QStringLiteral("InspectProgram"),
        QStringLiteral("InspectProgramCount"),
        QStringLiteral("InspectProgramDataEnd"),
        QStringLiteral("InspectScanTable"),
        QStringLiteral("InspectSchedule"),
        QStringLiteral("InspectSeconds"),
        QStringLiteral("ItemEffect"),
        QStringLiteral("ItemLine"),
        QStringLiteral("JsonAndStandardOutput"),
        QStringLiteral("LanguageBroken"),
        QStringLiteral("LanguageMissing"),
        QStringLiteral("LinkErrorCancelled"),
        QStringLiteral("LinkErrorClosed"),
        QStringLiteral("LinkErrorIo"),
        QStringLiteral("LinkErrorNotFound"),
        QStringLiteral("LinkErrorOpen"),
        QStringLiteral("LinkErrorSetting"),
        QStringLiteral("LinkErrorTimeout"),
        QStringLiteral("LinkErrorWrongReply"),
        QStringLiteral("LogNotRead"),
        QStringLiteral("LogNotWritten"),
        QStringLiteral("NoScreenNamed"),
        QStringLiteral("NoScreens"),
        QStringLiteral("NoSuchFolder"),
        QStringLiteral("NotRegularFile"),
        QStringLiteral("NotRegularOutput"),
        QStringLiteral("OptionBaud"),
        QStringLiteral("OptionBrightness"),
        QStringLiteral("OptionCalibrate"),
        QStringLiteral("OptionControllerAddress"),
        QStringLiteral("OptionDevice"),
        QStringLiteral("OptionDeviceTable"),
        QStringLiteral("OptionForce"),
        QStringLiteral("OptionFrequency"),
        QStringLiteral("OptionJson"),
        QStringLiteral("OptionJsonArray"),
        QStringLiteral("OptionLink"),
        QStringLiteral("OptionListen"),
        QStringLiteral("OptionLocalPort"),
        QStringLiteral("OptionLog"),
        QStringLiteral("OptionNotForLink"),
        QStringLiteral("OptionOutputData"),
        QStringLiteral("OptionOutputProject"),
        QStringLiteral("OptionPassword"),
        QStringLiteral("OptionPrograms"),
        QStringLiteral("OptionQueue"),
        QStringLiteral("OptionQueueProject"),
        QStringLiteral("OptionReference"),
        QStringLiteral("OptionScreen"),
        QStringLiteral("OptionSwitch"),
        QStringLiteral("OptionTimeoutScale"),
        QStringLiteral("OptionTo"),
        QStringLiteral("OptionTransferScreen"),
        QStringLiteral("OptionUsbDir"),
        QStringLiteral("PlayFixedLength"),
        QStringLiteral("PlayInTurn"),
        QStringLiteral("PlayTimed"),
        QStringLiteral("PlayUnknown"),
        QStringLiteral("ProgramLine"),
        QStringLiteral("ProgramsRange"),
        QStringLiteral("Progress"),
        QStringLiteral("QueueNeedsProject"),
        QStringLiteral("ReadBackInto"),
        QStringLiteral("SameFile"),
        QStringLiteral("SavedProject"),
        QStringLiteral("ScreenLine"),
        QStringLiteral("StandardOutput"),
        QStringLiteral("SummaryCommand"),
        QStringLiteral("SummaryCompile"),
        QStringLiteral("SummaryHistory"),
        QStringLiteral("SummaryInspect"),
        QStringLiteral("SummaryReadback"),
        QStringLiteral("SummaryResave"),
        QStringLiteral("SummarySample"),
        QStringLiteral("SummaryScreens"),
        QStringLiteral("SummarySend"),
        QStringLiteral("SummaryTree"),
        QStringLiteral("SummaryUpgrade"),
        QStringLiteral("SummaryWanDevices"),
        QStringLiteral("SummaryWanServer"),
        QStringLiteral("TooManyBrightnessEntries"),
        QStringLiteral("TooManySwitchPeriods"),
        QStringLiteral("UnknownCommand"),
        QStringLiteral("UnknownDeviceCommand"),
        QStringLiteral("UnknownOption"),
        QStringLiteral("Unnamed"),
        QStringLiteral("UnsupportedMode"),
        QStringLiteral("Usage"),
        QStringLiteral("UsbCommandsAreSettings"),
        QStringLiteral("UsbDirMissing"),
        QStringLiteral("UsbDirNotAFolder"),
        QStringLiteral("UsbExportFailed"),
        QStringLiteral("WanDeviceLine"),
        QStringLiteral("WroteSample"),
    };
    return keys;
}

// Key of one communication mode; for example, mode 2 gives "Comm2".
QString CommunicationModeKey(int mode)
{
    return QStringLiteral("Comm%1").arg(mode);
}

// Key of one colour mode; for example, 1 gives "ScreenColor1".
QString ScreenColorKey(int colors)
{
    return QStringLiteral("ScreenColor%1").arg(colors);
}

const std::vector<WindowWalk>& WindowWalks()
{
    // Built once, on first use; C++ initialises a function-local static only once, even when the
    // first calls come at the same time. Pointers into it, such as those from FindWindowWalk and
    // the spec pointers RunPass stores, remain valid afterwards.
    static const std::vector<WindowWalk> walks = BuildWalks();
    return walks;
}

// Linear search with an exact, case-sensitive comparison; the first walk with that name is
// returned, and nullptr means no walk has it.
const WindowWalk* FindWindowWalk(const QString& window)
{
    for (const WindowWalk& walk : WindowWalks()) {
        if (walk.window == window) {
            return &walk;
        }
    }
    return nullptr;
}

// Built once on first use, in the same way as WindowWalks.
const std::vector<KeyLookup>& KeyLookups()
{
    static const std::vector<KeyLookup> lookups = BuildLookups();
    return lookups;
}

// Occurrence counts only name matches, because the post-decrement runs only when the names are
// equal. Example: with occurrence 1, the first match turns 1 into 0 and the second match is
// returned. A negative occurrence never reaches 0 and gives nullptr, as does a pass index out of
// range.
const WalkedKey* WalkResult::Find(int pass, const QString& key, int occurrence) const
{
    if (pass < 0 || pass >= static_cast<int>(passes.size())) {
        return nullptr;
    }
    // Looks only inside the one pass; a key with the same name in another pass is never counted.
    for (const WalkedKey& walked : passes[pass]) {
        if (walked.spec->name == key && occurrence-- == 0) {
            return &walked;
        }
    }
    return nullptr;
}

// Gives nothing both when the pass has no such key and when the document lacked it, so this result
// cannot tell the two apart. For List and Popup keys the text is their title.
std::optional<QString> WalkResult::Text(int pass, const QString& key, int occurrence) const
{
    const WalkedKey* walked = Find(pass, key, occurrence);
    if (!walked || !walked->found) {
        return std::nullopt;
    }
    return walked->text;
}

// One cursor serves the whole walk, so each pass starts where the previous one left the document,
// which matters for forward passes. result.passes[i] belongs to walk.passes[i].
WalkResult RunWalk(const LanguageDocument& texts, const WindowWalk& walk)
{
    LanguageWalk cursor = texts.Walk();
    WalkResult result;
    for (const WalkPass& pass : walk.passes) {
        result.passes.push_back(RunPass(cursor, pass));
    }
    return result;
}

} // namespace kavet
