/*
 * Supplies the command line's message texts. A key is looked up first in the language file's
 * command-line section, then in a built-in English table, and the key itself is the last answer.
 * The built-in table joins the command line's own texts with the screen data listing texts and is
 * sorted by key once. CheckLanguage loads the configured language file at start-up. When that file
 * is missing or broken, it warns in English and tries the English file instead, leaving the texts
 * empty if that also fails, so lookups then fall to the built-in table.
 */
#include "cli/CliTexts.h"

#include "compiler/ScreenDataInspector.h"
#include "config/LanguageFile.h"
#include "config/LanguageKeys.h"
#include "model/AppPaths.h"
#include "system/SystemSetup.h"

#include <algorithm>
#include <cstring>

namespace kavet::cli {

namespace {

using TextList = std::vector<std::pair<const char*, const char*>>;

// The command line's own texts, without the listing of screen data.
const TextList& OwnTexts()
{
    // Each pair is a key and its English text, with %1, %2 and so on filled by QString::arg where
    // the text is used. A non-empty entry of the same key in the language file's command-line
    // section takes precedence (see Text). The literals have static storage, so the const char*
    // pointers stay valid for the program's life.
    static const TextList texts = {
        { "AreaLine", "    area \"%1\" %2 (%3) %4,%5 %6x%7" },
        { "AskPassword", "password for the controller at %1:" },
        { "BackgroundKind", ", background kind %1" },
        { "BadBaudRate", "--baud %1: a whole number of bits per second from 1 to %2" },
        { "BadBrightnessEntry", "'%1' is not a timed brightness entry HH:MM=LEVEL" },
        { "BadBrightnessLevel", "brightness level '%1': a whole number from 1 to 16" },
        { "BadCalibration", "--calibrate %1: now, off, or +H:M / -H:M (hours and minutes from 0 to 255)" },
        { "BadDevice", "--device %1: \"COM n\" with n from 1 to 255, or a device path such as /dev/ttyUSB0" },
        { "BadDotFrequency", "dot frequency '%1': a whole number of MHz from 1 to 8" },
        { "BadLinkName", "--link %1: the links are serial, lan, tcp and usb" },
        { "BadListen",
            "--listen %1: an IPv4 address and a port, HOST:PORT (port 0 to 65535; 0: any free port)" },
        { "BadLocalPort", "--local-port %1: a port number from 0 to 65535 (0: any free port)" },
        { "BadQueueEntry", "--queue %1: a serial number of 1 to 40 bytes and a screen name, SN=SCREEN" },
        { "BadSourceDateEpoch", "SOURCE_DATE_EPOCH must be a whole number of seconds since 1970" },
        { "BadSwitchPeriod", "'%1' is not a switch period HH:MM-HH:MM (on time, off time)" },
        { "BadTarget", "--to %1: an IPv4 address, optionally with :PORT (1 to 65535)" },
        { "BadTimeOfDay", "'%1' is not a time of day HH:MM from 00:00 to 23:59" },
        { "BadTimeoutScale", "--timeout-scale %1: a number above 0" },
        { "BorderNumber", ", border %1" },
        { "CannotBeSent", "screen \"%1\" cannot be sent as it is" },
        { "CannotQueue", "cannot send screen \"%1\" to controller %2" },
        { "CannotRead", "cannot read %1: %2" },
        { "CannotWrite", "cannot write %1" },
        { "CommandFailed", "%1 failed" },
        { "CompiledInto", "compiled \"%1\" into %2: %3 bytes, %4 program(s), %5 area(s), %6 item(s)" },
        { "DeviceCommandMissing", "name a device command: %1" },
        { "DeviceCommandNeedsValue", "the device command takes one value: %1" },
        { "DeviceCommandRefused", "the device command cannot be built: %1" },
        { "DeviceCommandTakesNoValue", "the device command '%1' takes no value" },
        { "EmptyFileName", "an empty file name is not allowed" },
        { "FileExists", "%1 already exists; add --force to overwrite it" },
        { "FileTooLarge", "%1 holds %2 bytes; files over %3 bytes are refused" },
        { "HelpCommands", "Commands:" },
        { "HelpHelp", "print this help" },
        { "HelpHome",
            "the folder that plays the program's directory (LedConfig.ini, language files, \"Project\" "
            "media); now: %1" },
        { "HelpMore", "Run 'kavetled-cli COMMAND --help' for a command's arguments." },
        { "HelpOptions", "Options:" },
        { "HelpUsage", "Usage:" },
        { "HelpVersion", "print the version and exit" },
        { "HistoryConfirmed", "confirmed" },
        { "HistoryEmpty", "the delivery log %1 holds no records" },
        { "HistoryFailed", "failed" },
        { "HistoryLine", "%1 %2 \"%3\" %4 %5, %6 bytes, %7 in %8 ms: %9" },
        { "HistorySent", "sent, no answer awaited" },
        { "HomeNeedsFolder", "--home needs a folder" },
        { "InconsistentFile", "the file's lengths or checksums do not agree" },
        { "ItemEffect", ", effect %1 (%2)" },
        { "ItemLine", "      item %1 (%2), %3 style fields" },
        { "JsonAndStandardOutput", "--json and -o - both write to standard output; choose one" },
        { "LanguageBroken", "warning: the language file %1 is not well-formed; messages are in English" },
        { "LanguageMissing", "warning: no language file %1; messages are in English" },
        { "LinkErrorCancelled", "cancelled" },
        { "LinkErrorClosed", "the controller closed the connection" },
        { "LinkErrorIo", "the data could not be written or read" },
        { "LinkErrorNotFound", "no controller answered" },
        { "LinkErrorOpen", "the port or socket could not be opened" },
        { "LinkErrorSetting", "a link setting is unusable" },
        { "LinkErrorTimeout", "the controller did not answer in time" },
        { "LinkErrorWrongReply", "the controller gave an unexpected answer" },
        { "LogNotRead", "the delivery log cannot be read: %1" },
        { "LogNotWritten", "warning: the delivery log was not written: %1" },
        { "NoScreenNamed", "no screen named \"%1\"" },
        { "NoScreens", "%1 holds no screen" },
        { "NoSuchFolder", "--home %1: no such folder" },
        { "NotRegularFile", "%1 is not a regular file" },
        { "NotRegularOutput", "%1 is not a regular file; use -o - for standard output" },
        { "OptionBaud", "the baud rate (default: the screen's)" },
        { "OptionBrightness",
            "USB disk: brightness LEVEL (1 to 16), timed HH:MM=LEVEL,... (up to four), cancel (cancel timed) "
            "or off (not set) (default: the screen's)" },
        { "OptionCalibrate",
            "USB disk: set the controller's clock to now, move it by +H:M or -H:M, or off (default: the "
            "screen's)" },
        { "OptionControllerAddress", "the controller's address (default 192.168.47.1:25622)" },
        { "OptionDevice", "the serial device, a path or COMn (default: the screen's COM port)" },
        { "OptionDeviceTable", "the device table file (default: Network.sqlite in the data folder)" },
        { "OptionForce", "overwrite an existing file" },
        { "OptionFrequency", "USB disk: the scan dot frequency in MHz, 1 to 8 (default: the screen's)" },
        { "OptionJson", "print the result as JSON" },
        { "OptionJsonArray", "print the records as a JSON array" },
        { "OptionLink", "the link to use (default: the screen's communication mode)" },
        { "OptionListen", "where controllers connect (default: 0.0.0.0 and [Wan] Port)" },
        { "OptionLocalPort", "the local UDP port (default: 10001; 0: any free port)" },
        { "OptionLog", "write the event lines to FILE instead of standard output" },
        { "OptionNotForLink", "%1 does not apply to the %2 link" },
        { "OptionOutputData", "where the screen data go, - for standard output (default: %1)" },
        { "OptionOutputProject", "the project file to write, - for standard output" },
        { "OptionPassword",
            "the controller's login password (TCP); asked on a terminal when the controller refuses it" },
        { "OptionPrograms", "programs of the reference project, 1 to %1 (default: %2)" },
        { "OptionQueue", "send screen SCREEN of --project to controller SN (repeatable)" },
        { "OptionQueueProject", "the project whose screens --queue names" },
        { "OptionReference", "write the large reference project instead of the demo sign" },
        { "OptionScreen", "the screen to compile (default: the first screen)" },
        { "OptionSwitch",
            "USB disk: timed power switch, one or two periods HH:MM-HH:MM (on, off) or cancel (default: the "
            "screen's)" },
        { "OptionTimeoutScale", "multiply every wait by F (default: 1)" },
        { "OptionTo", "the controller's address instead of the broadcast (default port: 8004)" },
        { "OptionTransferScreen", "the screen (default: the first screen)" },
        { "OptionUsbDir",
            "the folder of the USB disk that receives LedRom and ConRom (the project file is not changed)" },
        { "PlayFixedLength", "plays %1 s (fixed length)" },
        { "PlayInTurn", "plays in turn" },
        { "PlayTimed", "plays by schedule" },
        { "PlayUnknown", "plays in mode %1" },
        { "ProgramLine", "  program \"%1\" %2" },
        { "ProgramsRange", "--programs takes 1 to %1" },
        { "Progress", "progress %1/%2" },
        { "QueueNeedsProject", "--queue needs --project" },
        { "ReadBackInto", "read back \"%1\" into %2" },
        { "SameFile", "%1 is the input file %2; choose another output" },
        { "SavedProject", "saved %1 (%2 screen(s))" },
        { "ScreenLine", "screen \"%1\" %2x%3, %4, scan mode %5, card %6, %7" },
        { "StandardOutput", "standard output" },
        { "SummaryCommand", "send a device command to a screen's controller" },
        { "SummaryCompile", "check a screen and compile it into st.bin" },
        { "SummaryHistory", "list the delivery log of sends and device commands" },
        { "SummaryInspect", "print what an st.bin holds and check its sums" },
        { "SummaryReadback",
            "turn the project archive of an st.bin, a raw archive or a controller (--from) into a project" },
        { "SummaryResave", "load a project and save it again" },
        { "SummarySample", "write a sample project showing every item kind" },
        { "SummaryScreens", "list the screens of a project, one a line" },
        { "SummarySend", "check, compile and send a screen to its controller" },
        { "SummaryTree", "print the screens, programs, areas and items of a project" },
        { "SummaryUpgrade", "send a firmware file to a controller over TCP" },
        { "SummaryWanDevices", "list the controllers of the WAN device table" },
        { "SummaryWanServer", "run the WAN server until SIGINT or SIGTERM" },
        { "TooManyBrightnessEntries", "brightness-timed takes one to four HH:MM=LEVEL entries, not %1" },
        { "TooManySwitchPeriods", "switch takes one or two HH:MM-HH:MM periods, not %1" },
        { "UnknownCommand", "unknown command '%1' (see --help)" },
        { "UnknownDeviceCommand", "unknown device command '%1'" },
        { "UnknownOption", "unknown option %1 (see --help)" },
        { "Unnamed", "code %1" },
        { "UnsupportedMode",
            "screen \"%1\" is in communication mode %2, which kavetled-cli cannot reach; --link serial or "
            "--link lan chooses a link" },
        { "Usage", "usage: kavetled-cli %1" },
        { "UsbCommandsAreSettings",
            "a USB disk takes device settings with the screen: send --link usb with --calibrate, "
            "--brightness, --switch or --frequency" },
        { "UsbDirMissing", "--link usb needs --usb-dir DIR, the folder of the USB disk" },
        { "UsbDirNotAFolder", "--usb-dir %1: no such folder" },
        { "UsbExportFailed", "writing to the USB disk failed" },
        { "WanDeviceLine", "%1 \"%2\" screen \"%3\", %4, heartbeat %5 s" },
        { "WroteSample", "wrote \"%1\" to %2, media in %3" },
    };
    // The table is built on the first call and the same object is returned every time after.
    return texts;
}

} // namespace

const std::vector<std::pair<const char*, const char*>>& CliTexts::BuiltIn()
{
    // The lambda runs once, on first use, and the result is kept.
    static const TextList texts = [] {
        // A copy, so the table OwnTexts returns is left as it is.
        TextList all = OwnTexts();
        // The listing texts of screen data inspection join the same lookup, so they are translated
        // and defaulted like the command line's own texts.
        const TextList& listing = ScreenDataInspector::ListingTexts();
        all.insert(all.end(), listing.begin(), listing.end());
        // Entries are ordered by the bytes of their keys. Duplicates are not removed; a key in
        // both lists keeps both entries, and std::sort leaves their relative order unspecified.
        std::sort(all.begin(), all.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
        return all;
    }();
    return texts;
}

CliTexts::CliTexts(const LanguageDocument& texts)
    : texts_(texts)
{
}

QString CliTexts::Text(const char* key) const
{
    // Keys are plain ASCII identifiers, so Latin-1 conversion keeps them unchanged.
    const QString name = QString::fromLatin1(key);
    // An empty translation counts as missing, so a blank entry in the language file falls through
    // to English rather than printing nothing.
    if (const auto text = texts_.SectionText({ LanguageSections::kCommandLine }, name);
        text && !text->isEmpty()) {
        return *text;
    }
    // A linear scan of the built-in table on every call; the first matching key wins.
    for (const auto& [builtInKey, english] : BuiltIn()) {
        if (name == QLatin1String(builtInKey)) {
            return QString::fromUtf8(english);
        }
    }
    // An unknown key comes back as itself, for example Text("Nope") gives "Nope", so a missing
    // text still shows something that points at its key.
    return name;
}

QString CliTexts::Text(const Message& message) const
{
    // Messages are translated through MessageTextOf with the same language document, not looked up
    // in the command-line section.
    return MessageTextOf(texts_, message);
}

// This must run before the texts are relied on: it may clear files.texts, and every CliTexts built
// on them sees the change, since CliTexts holds a reference.
void CheckLanguage(SystemFiles& files, std::ostream& err)
{
    const LanguageSetup setup = LanguageSetupFor(files.paths, files.config);
    // The file name the configured language would use; the warning shows it when no path was
    // resolved.
    const QString wanted = LanguageFileName(EffectiveLcid(setup, 0));
    const std::optional<QString> path = ResolveLanguageFile(setup, 0);
    // Holds a key of the built-in table, which names the warning to print.
    const char* problem = nullptr;
    if (!path) {
        problem = "LanguageMissing";
    } else if (!files.texts.Load(*path)) {
        problem = "LanguageBroken";
    }
    if (!problem) {
        return;
    }
    // The warning itself is in English: the configured texts are not there.
    files.texts.Clear();
    const CliTexts english(files.texts);
    // The warning shows the resolved path when the file exists but is broken, and the expected
    // name when none was found. For example, a missing file prints "kavetled-cli: warning: no
    // language file NAME; messages are in English".
    err << "kavetled-cli: " << english.Text(problem).arg(path.value_or(wanted)).toStdString() << '\n';
    // The language id handed to ResolveLanguageFile to find the English language file.
    constexpr int kEnglish = 2057;
    // When no English file is found, the texts stay cleared from above. When one is found but
    // fails to load, they are cleared again so no partial content remains. Either way, lookups
    // then use the built-in table.
    if (const auto fallback = ResolveLanguageFile(setup, kEnglish);
        fallback && !files.texts.Load(*fallback)) {
        files.texts.Clear();
    }
}

} // namespace kavet::cli
