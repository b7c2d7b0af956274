/*
 * Builds Message values and renders them in English from a built-in table. MessageOf makes a
 * message from a key and its arguments, optionally with one detail message. FixedMessage holds
 * ready text, and SystemReason turns an errno value into either kind. FillArgs substitutes %1 to
 * %9. BuiltInMessageText finds a message's key in the table that BuiltInMessageTexts returns,
 * fills that text with the arguments ArgsWithDetails gives back, and puts the message's prefix
 * before it. A key without a row is shown as the key itself, followed by its arguments in
 * parentheses.
 */
#include "model/MessageSink.h"

#include "model/MessageKeys.h"

#include <cerrno>
#include <cstring>

namespace kavet {

// Sets only the key and the arguments. The key is read as Latin-1, so it should be one of the
// plain constants of MessageKeys.h or a literal of the same form; otherwise it will not equal any
// row of the built-in table.
Message MessageOf(const char* key, QStringList args)
{
    Message message;
    // The conversion copies the key into the message, so the caller's char pointer need not
    // outlive it.
    message.key = QString::fromLatin1(key);
    // The list is moved in, and %1 takes its first entry when the message is rendered.
    message.args = std::move(args);
    return message;
}

// Starts from the two-argument form and appends one detail, which is therefore the message's only
// detail. The detail stays a whole Message until its parent is rendered, so it keeps its own key,
// arguments and prefix.
Message MessageOf(const char* key, QStringList args, Message detail)
{
    Message message = MessageOf(key, std::move(args));
    // Moved in, so the caller's detail is left in a moved-from state.
    message.details.push_back(std::move(detail));
    return message;
}

// Only the prefix is set, and the key stays empty. An empty key equals no row of the table,
// because every key there has letters. So BuiltInMessageText takes its fallback: the prefix, then
// nothing for the key, then an argument list only when ArgsWithDetails yields one. For
// FixedMessage("abc") with nothing else set, that is "abc".
Message FixedMessage(const QString& text)
{
    Message message;
    message.prefix = text;
    return message;
}

// Maps an errno value to a keyed reason when one of the eight listed codes matches. For example,
// SystemReason(ENOSPC) gives the key kNoSpaceLeft, which the built-in table renders as "no space
// left on the disk". Any other value, 0 included, becomes a fixed message holding the system's own
// strerror text.
Message SystemReason(int code)
{
    using namespace keys;
    // Built once, on the first call. The search stops at the first pair whose number equals the
    // code.
    static const std::pair<int, const char*> reasons[] = {
        { ENOENT, kNoSuchFileOrFolder },
        { EACCES, kPermissionDenied },
        { ENOSPC, kNoSpaceLeft },
        { EISDIR, kIsAFolder },
        { ENOTDIR, kPathPartNotAFolder },
        { EROFS, kReadOnlyFileSystem },
        { EFBIG, kFileTooLarge },
        { EDQUOT, kQuotaExceeded },
    };
    // A linear scan over eight pairs; the order of the pairs only matters if two macros share a
    // value.
    for (const auto& [number, key] : reasons) {
        if (number == code) {
            return MessageOf(key);
        }
    }
    // strerror's text is in the C library's locale encoding, hence fromLocal8Bit. As the prefix of
    // a message with no key, it is rendered as given and is not translated.
    return FixedMessage(QString::fromLocal8Bit(std::strerror(code)));
}

// Copies the text in one pass, replacing each %n (n from 1 to 9) by args[n - 1]. For example,
// "Cannot read %1: %2." with {"a.bin", "permission denied"} gives "Cannot read a.bin: permission
// denied.". An inserted argument is never scanned again, so a "%1" inside it stays as written.
// Only one digit is read, so "%10" becomes args[0] followed by "0".
QString FillArgs(const QString& text, const QStringList& args)
{
    QString filled;
    // Only a size hint: arguments longer than their two-character markers make the string grow
    // past it.
    filled.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A % at the very end, before a non-digit, or before 0 is copied as an ordinary character.
        // "%%" has no special meaning, and both signs are kept.
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            // Zero-based: %1 selects args[0] and %9 selects args[8].
            const qsizetype n = text[i + 1].unicode() - u'1';
            // If the list is too short, for example "%3" with two arguments, nothing is replaced.
            // The % and then the digit pass through the plain copy below, so the marker shows
            // unchanged.
            if (n < args.size()) {
                filled += args[n];
                // Skips the digit; the loop's own increment then moves to the character after the
                // marker.
                ++i;
                continue;
            }
        }
        // Reached for every character that is not the start of a filled marker.
        filled += c;
    }
    return filled;
}

const std::vector<std::pair<const char*, const char*>>& BuiltInMessageTexts()
{
    using namespace keys;
    // Row order does not matter to the lookup, except that the first row with a given key is the
    // one used. Texts opening with ": " or a space are fragments that read after the message's
    // prefix. Lower-case texts without a full stop, such as the system reasons and the table and
    // spreadsheet causes, are clauses shaped to fill an argument of another text, for example the
    // %2 of "The table file %1 is damaged (%2).".
    static const std::vector<std::pair<const char*, const char*>> texts = {
        { kCannotCreateFolder, "Cannot create the folder %1." },
        { kNoScreen, "Failed to find the screen node." },
        { kCannotReadFile, "Cannot read %1: %2." },
        { kCannotWriteFile, "Cannot write %1: %2." },
        { kNoArchiveSection, "No project archive section was found in the data." },
        { kAreaWithoutItem, "An empty area cannot be sent: every area needs content." },
        { kProgramWithoutArea, "An empty program cannot be sent: every program needs an area." },
        { kNotEnoughSpace, "The media files take %1 bytes, but only %2 bytes are free in %3." },
        { kArchiveTextDamaged,
            "The archive section is damaged: the settings text of the entry at byte %1 does not parse." },
        { kArchiveTooManyAreas,
            "A program of the archive section holds %1 areas; a program holds at most %2." },
        { kArchiveTooManyDialAreas,
            "A program of the archive section holds %1 clock dial areas; a program holds at most %2." },
        { kArchiveTooManyItems,
            "The archive section holds more than %1 items, more than a read-back creates." },
        { kArchiveTooManyMediaFiles,
            "The archive section holds more than %1 media files, more than a read-back writes." },
        { kArchiveTooManyPrograms, "The archive section holds %1 programs; a screen holds at most %2." },
        { kArchiveDamaged,
            "The archive section is damaged at byte %1: a position or length runs past its end." },
        { kArchiveTooLarge,
            "The archive section unpacks to more than %1 bytes, more than a read-back writes." },
        { kArchiveScreenTooLargeForZoom,
            "Screen \"%1\" of %2 x %3 is too large to store at zoom factor %4." },
        { kBackgroundNotMade, "The background of program %1 cannot be made." },
        { kBorderNotMade, "The border of program %1 cannot be made." },
        { kDiskFull, "Cannot write %1: the disk is full. The previous file is left as it was." },
        { kNotAProjectFile, "%1 is not a project file: it has no %2 element." },
        { kNotRegularFile, "%1 is not a regular file and is left as it is." },
        { kEmptyFileName, "A file without a name cannot be written." },
        { kItemWithoutData, "An item of area %1 produced no data." },
        { kScreenWithoutProgram, "The selected screen has no program. Please add one before sending." },
        { kNoProjectFile, "There is no project file %1." },
        { kProjectAreaKindUnknown, "%1 is damaged: area %2 has the unknown kind %3." },
        { kProjectElementMissing, "%1 is damaged: a %2 element has no %3." },
        { kProjectNotWellFormed, "%1 is not a well-formed project file (%2)." },
        { kScreenDataTooLarge, "%1 compiles to %2 bytes, more than the %3 a screen data file can hold." },
        { kIniNameUnusable, "The name %1 cannot be written to the configuration file." },
        { kIniValueWithLineBreak, "The value of %1 cannot hold a line break." },
        { kIniCodePageTooSmall, "The code page %1 of the configuration file cannot hold the text." },
        { kModuleSizeNotPositive, "The module width and height must be positive." },
        { kScreenDataTooShort, "%1 bytes are too few for a screen data file." },
        { kScreenDataPositionOutside, "Position %1 lies outside the screen data file of %2 bytes." },
        { kScreenDataRecordsRepeat,
            "The screen data file points at the same records over and over (more than %1 records)." },
        { kNoSuchFileOrFolder, "no such file or folder" },
        { kPermissionDenied, "permission denied" },
        { kNoSpaceLeft, "no space left on the disk" },
        { kIsAFolder, "it is a folder" },
        { kPathPartNotAFolder, "a part of the path is not a folder" },
        { kReadOnlyFileSystem, "the file system is read-only" },
        { kFileTooLarge, "the file is too large" },
        { kQuotaExceeded, "the disk quota is exceeded" },
        { kXmlBytesNotOfEncoding, "line %1: bytes that are not %2" },
        { kXmlUnknownEncoding, "unknown encoding \"%1\"" },
        { kXmlMalformedTag, "a tag that is malformed or not closed" },
        { kXmlLoneEndTag, "an end tag without its start tag" },
        { kXmlUnendedElement, "an element that is not ended" },
        { kXmlNoRootElement, "no root element" },
        { kXmlSecondRootElement, "more than one root element" },
        // The other prompts of the language files.
        { "AddInfoFailed", "Failed to add the item." },
        { "AddTheMultilineTextInfoErrors", "Adding the multi-line text failed." },
        { "AddTheSinglelineTextInfoErrors", "Adding the single-line text failed." },
        { kDialAreasSameSize,
            "All dial areas of a program have the same size; the new dial takes the size of the existing "
            "one." },
        { kTooManyDialAreas, "A program can hold at most two dial areas." },
        { kAskDeleteArea, "Delete this area?" },
        { "AreYouSureYouWantToDeleteTheController", "Delete this controller from the device table?" },
        { kAskDeleteProgram, "Delete this program?" },
        { kAskDeleteScreen, "Delete this screen?" },
        { kAskExit, "Do you want to exit?" },
        { "BrightnessAdjustmentSuccessfully", "Brightness set." },
        { "CanNotFindController", "No controller found." },
        { "ChangeSysColorModeError",
            "The display could not be switched to 32-bit colour. Please change the colour depth by hand." },
        { "ConfirmPwdFailed", "The passwords do not match." },
        { "ConnectionError", "Connection error." },
        { "ConnectionIsAbort", "The connection was broken." },
        { "ContainOverlapAreaspleaseReeditBeforeSending",
            " has overlapping areas. Please edit them before sending." },
        { "ControllerNameModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation",
            "Controller name changed. Please wait a minute before the next WiFi operation." },
        { "ControllerPasswordModifiedSuccessfullyPleaseWaitAminuteAfterWiFiOperation",
            "Controller password changed. Please wait a minute before the next WiFi operation." },
        { "ControllerPasswordWrong", "The controller's password is wrong." },
        { "CreateExcelFailed", "The spreadsheet program could not be started." },
        { kKeepOneScreen, "Cannot delete: the project needs at least one screen." },
        { "FactoryPasswordMustBeChanged",
            "The password is too simple: change the controller's password before sending." },
        { "FailedToBindTheLocalPort", "Cannot bind local UDP port %1: %2." },
        { "FailedToBlind", "Failed to bind the port." },
        { "FailedToConfigureSerialPort", "Cannot configure serial port \"%1\": %2." },
        { "FailedToConnectControlleIP",
            "Cannot reach the controller. Please check the network and the controller's IP address." },
        { "FailedToConnectToTheController", "Cannot connect to the controller at %1: %2." },
        { "FailedToCreateAcceptionThread", "Failed to start the receiving thread." },
        { "FailedToCreateListeningSocket", "Failed to create the listening socket." },
        { "FailedToCreateNetworkDetectionThread", "Failed to start the network monitoring thread." },
        { "FailedToCreateSocket", "Failed to create a socket." },
        { "FailedToDeleteFile", "Failed to delete the file." },
        { "FailedToEnumWirelessNetworkAdapterErrorCode",
            "Failed to list the wireless adapters, error code: " },
        { "FailedToGenerateScreenData", "Failed to build the screen data." },
        { "FailedToGetsTheListOfAvailableNetworks", "Failed to get the list of available networks." },
        { "FailedToGetTheSelectedAreaClass", "Failed to find the selected area." },
        { "FailedToInitializeSocket", "Failed to initialise networking." },
        { "FailedToOpenSerialPort", "Failed to open serial port \"%1\"." },
        { "FailedToRegisterWLANNotification", "Failed to register for wireless network notifications." },
        { kSaveFailed, "Failed to save the current project." },
        { "FailedToSetConfigurationFile", "Failed to write the configuration file." },
        { "FalidToLoadBitmap", "Failed to load the picture." },
        { "FileNotExist", "The file does not exist." },
        { "FirmwareFileTooLarge", "The firmware file %1 has %2 bytes, more than the limit of %3 bytes." },
        { "FirstlyPleaseCheckTheItemYouWantToSend", "Please tick the devices to send to first." },
        { "GPRSAddDevFailed", "Failed to add the device." },
        { "GPRSChangePWDFailed", "Failed to change the password." },
        { "GPRSDelDevFailed", "Failed to delete the device." },
        { "GPRSDevIsExist", "The device already exists." },
        { "GPRSPWDVerifyFailed", "Password check failed." },
        { "GPRSSettingDiff", "The device settings differ from the screen settings: " },
        { "GPRSSettingDiffCap", "Settings differ" },
        { "GPRSSettingDiffControlType", "controller type differs" },
        { "GPRSSettingDiffDevScan", "device scan mode: " },
        { "GPRSSettingDiffHeight", "height differs" },
        { "GPRSSettingDiffLine", "row order differs" },
        { "GPRSSettingDiffProgramScan", "program scan mode: " },
        { "GPRSSettingDiffWidth", "width differs" },
        { "GPRSUserExpire", "The account has expired." },
        { "HANDLEError", "Invalid handle." },
        { kTooManyScreens, "The maximum number of screens has been reached." },
        { "HeartBeatNumError", "The heartbeat interval must be 1 to 999 seconds." },
        { "IPAddressIsEmpty", "The IP address is empty." },
        { kAskSaveProject, "Save the current project?" },
        { "ListeningError", "Listening failed." },
        { "LoginCommandError", "The controller refused the login command." },
        { "LoginFailed", "Login failed. Please check the account and the password." },
        { "NotFound", "Not found." },
        { kTooManyAreas, "A program can hold at most 8 areas." },
        { "OpenFileFailedPleaseTryAgain", "Open file failed,please try again!" },
        { "OperatingSystemVersionIsTooLowToUseTheWiFi",
            "This operating system is too old for the WiFi functions." },
        { "ParametersError", "Invalid parameters." },
        { "PasswordErrorPleaseEnterPasswordAgain", "Wrong password. Please try again." },
        { "PermissionError", "Permission denied." },
        { kChooseNodeFirst, "Please select the program to add the area to first." },
        { "pleaseEnterThePassword", "Please enter the password." },
        { "PleaseInputAdvPwd", "Please enter the advanced password." },
        { "PleaseInputNewPwd", "Please enter the new password." },
        { "PleaseOpenTheNetworkServerFirst", "Please start the network server first." },
        { "PleaseSelectDTU", "Please select a device." },
        { "PleaseSelectItemToModify", "Please select the entry to change." },
        { "PleaseSelectTheItemToDeletFirest", "Please select the entry to delete first." },
        { "PleaseSelectTheItemToSetupFirst", "Please select the entry to set up first." },
        { "PleaseSelectTheScreenIermsToDeleteFirst", "Please select the screen to delete first." },
        { "PleaseSelectTheWiFi", "Please select a WiFi network." },
        { "PleaseSetTimeFirst", "Please set the time first." },
        { "Prompt", "Notice" },
        { "ReadBackConnectionFailed", "Connection failed, please try again." },
        { "ReadBackDecodeFailed", "Read-back failed (1)." },
        { "ReadBackLengthTooLarge",
            "The stored program length is wrong and cannot be read back. Please send the program again and "
            "retry." },
        { "ReadBackNoData", "Cannot read the data back." },
        { "ReadBackReplyError", "Read-back error, please try again." },
        { "ReadingFromTheControllerFailed", "Receiving from %1 failed: %2." },
        { "SaveError", "Save error" },
        { "SaveTheProgramCompleted", "The program has been saved." },
        { "ScreenWideLengthColorHasChangedWillClearTheProgramDoYouWantToContinue",
            "The width, height or colours of a screen have changed and its programs will be cleared. "
            "Continue?" },
        { "SetFrequencySuccessfully", "Dot frequency set." },
        { "SetSocketBroadcastTypeError", "Failed to enable broadcasting on the socket." },
        { "SetupHaveBeenSaved", "The settings have been saved." },
        { "SysColorModeError", "The display runs at 16-bit colour. Switch it to 32-bit?" },
        { "TCPServerEnd", "The server has stopped." },
        { "TCPServerStart", "The server has started." },
        { "TheAddressIsNotAnIPv4Address", "\"%1\" is not an IPv4 address." },
        { kTooManyItems, "An area can hold at most 255 items." },
        { "TheAmountOfItemsAreNotAllowedToExceedFour", "No more than four entries are allowed." },
        { "TheBackgroundFileIsOutsideTheProjectFolder",
            ": the background file is missing or lies outside the \"Project\" folder, so the program would "
            "be sent without its background. Please choose the background again before sending." },
        { "TheBackgroundHasMoreThan255FramesOnlyTheFirst255AreSent",
            "The background has more than 255 frames; only the first 255 are sent." },
        { "TheColorModeIsNotSupportedByAnyController", "No controller supports this colour mode." },
        { "TheConfigurationFileIsMissingTheScreenIsSentWithoutScanTable",
            "The configuration file is missing: the screen is sent without a scan table, and its card type "
            "and scan mode are not checked." },
        { "TheConnectionToTheControllerWasClosed", "The connection to the controller on %1 was closed." },
        { "TheControllerAnsweredWithTheWrongLength",
            "The controller answered %1 bytes where %2 were expected." },
        { "TheControllerCardTypeIsUnknown",
            "Unknown controller card type. Please choose the card in the screen parameters." },
        { "TheControllerDidNotAcknowledgeThePacketInTime",
            "The controller did not acknowledge packet %1 of %2 in time." },
        { "TheControllerDidNotAnswerInTime", "The controller did not answer in time." },
        { "TheControllerDidNotConfirmTheDataInTime",
            "The controller did not confirm the end of the data in time." },
        { "TheControllerDidNotGetReadyInTime", "The controller did not report ready in time." },
        { "TheControllerGaveAnUnexpectedAnswer", "The controller answered %1 where %2 was expected." },
        { "TheDataCouldNotBeWrittenInTime", "The data could not be sent to %1 in time." },
        { "TheDataIsTooLargeForOneTransfer",
            "The data of %1 bytes are too large for one transfer (at most %2 bytes)." },
        { "TheDataWasNotSentWhole", "Only %1 of %2 bytes were sent to %3." },
        { "TheDefaultLanguageFileDoesNotExist", "The language file does not exist." },
        { "TheInfoExceedsTheAreaRangePleaseReeditBeforeSending",
            ": the content does not fit its area. Please edit it before sending." },
        { "TheInfoIsTooLongPleaseLowerTheTypeSizeOrReduceTheNumberOfWords",
            "The text is too long. Please use a smaller font or fewer words." },
        { "TheInfoKindDoesNotMatchItsAreaPleaseReeditBeforeSending",
            "The item is not of its area's kind. Please edit it before sending." },
        { "TheLengthOfNameCannotExceed19", "The name is too long." },
        { "TheLengthOfPasswordCannotExceed19", "The password is too long." },
        { "TheLengthOfTheNameCannotExceed255Characters", "A name can be at most 255 characters long." },
        { kMediaFileUnreadable,
            ": the media file is missing or cannot be read. The item keeps its file name but cannot be sent "
            "until the file is back." },
        { "TheMediaFileIsMissingPleaseReeditBeforeSending",
            ": the media file is missing or cannot be read. Please restore it or choose another file before "
            "sending." },
        { "TheNameCanNotBeEmpty", "The name cannot be empty." },
        { "TheOperationWasCancelled", "The operation was cancelled." },
        { "ThePacketSizeIsNotAPositiveNumber", "The packet size %1 must be a positive number, not \"%2\"." },
        { "ThePacketSizeIsTooLarge", "The packet size %1 of %2 is too large: at most %3." },
        { "TheProgramIsTooLargeToExceedTheInvalidStorageSpace",
            "The programs are too large for the controller's storage." },
        { kTooManyPrograms, "A screen can hold at most 255 programs." },
        { "TheScanModeHasNoScanTableTheModuleWiringIsNotSent",
            "This scan mode has no scan table: the module wiring is not sent." },
        { "TheScanModeIsNotSupportedByTheControllerCard",
            "The controller card does not support this scan mode." },
        { kScreenTooLargeForZoom,
            ": at this zoom factor the screen or one of its areas would be too large to store. The zoom "
            "factor is not changed." },
        { kScreenTooSmallForDate, "The screen is too small for a date and time area." },
        { kScreenTooSmallForLunar, "The screen is too small for a lunar date area." },
        { kScreenTooSmallForTiming, "The screen is too small for a timing area." },
        { kScreenNameTaken, "Screen names must be unique." },
        { "TheScreenSizeIsNotSupportedByTheControllerCard",
            "The controller card cannot drive a screen of this size." },
        { "TheSerialPortCannotRunAtThisBaudRate", "Serial port \"%1\" cannot run at %2 baud." },
        { "TheSerialPortIsInUse", "Serial port \"%1\" is in use by another operation." },
        { "TheSkinDllFileSpecifiedPathIsNotExist", "The skin library does not exist." },
        { "TheSkinFileSpecifiedPathIsNotExist", "The skin file does not exist." },
        { "TheTextHasCharactersTheCodePageCannotHold",
            ": contains characters the code page of the screen data cannot hold. Please remove or replace "
            "them." },
        { "TheTextIsTooLongForTheScreenData",
            ": is too long to be stored in the screen data. Please shorten it." },
        { "TheValueDoesNotFitTheScreenDataPleaseReeditBeforeSending",
            "The value does not fit the screen data. Please edit it before sending." },
        { "TheWidthAndHeightOfAScreenOnScanMode15MustBeEven",
            "On scan mode 15 the width and height must be even." },
        { "TheWirelessNetworkAdapterIsNotReadyCanNotUseThisFunction",
            "The wireless adapter is not ready; this function is unavailable." },
        { kAskNewProject, "This will delete the current programs. Continue?" },
        { "TimeIntervalOver999", "The interval cannot exceed 999 days." },
        { "TimingSuccessfully", "Clock set." },
        { "TurnOffSuccessfully", "Screen turned off." },
        { "TurnOnSuccessfully", "Screen turned on." },
        { "WritingToTheControllerFailed", "Sending to %1 failed: %2." },
        { "YouHaveChosenTimingBrighterPleaseAddTheTimeAndTheBrightness",
            "You chose scheduled brightness: please add times and brightness levels." },
        { "TheAreaContentIsTooLong",
            "The content of area \"%2\" of \"%1\" is too long. Please edit it before sending." },
        { "TheAreaItemIsTooLong",
            "Item %3 of area \"%2\" of \"%1\" is too long. Please edit it before sending." },
        { "TheTableFileIsDamaged", "The table file %1 is damaged (%2)." },
        { "TheRichTextFileIsDamaged", "The rich text file %1 is damaged (%2)." },
        { "TheSpreadsheetCannotBeImported", "The spreadsheet %1 cannot be imported (%2)." },
        { "TableFileEndsEarly", "the file ends early at byte %1" },
        { "TableTextWithoutItsTag", "a text without its FF FE FF tag at byte %1" },
        { "TableTextLongerThanTheFile", "a text longer than the file at byte %1" },
        { "TableRowCountOutOfRange", "the row count %1 is out of range" },
        { "TableColumnCountOutOfRange", "the column count %1 is out of range" },
        { "TableLongerThanTheFile", "a table of %1 x %2 is longer than the file" },
        { "TheFileIsLargerThanMiB", "the file is larger than %1 MiB" },
        { "RichTextDoesNotStartAsRtf", "the text does not start with \"{\\rtf\"" },
        { "RichTextNestedTooDeep", "groups nested deeper than %1" },
        { "SpreadsheetNotAZipContainer", "not a zip container: %1" },
        { "SpreadsheetZipDamaged", "damaged zip container: %1" },
        { "SpreadsheetPartUnreadable", "cannot read the part %1: %2" },
        { "SpreadsheetPartTooLarge", "the part %1 is larger than %2 MiB" },
        { "SpreadsheetPartsTooLarge", "the workbook's parts are larger than %1 MiB" },
        { "SpreadsheetHasNoCellData", "the first sheet has no cell data" },
        { "SpreadsheetBadCellReference", "bad cell reference \"%1\"" },
        { "SpreadsheetTooManyCells", "more than %1 cells" },
        { "SpreadsheetRangeTooLarge", "the used range of %1 x %2 cells is too large" },
        { "SpreadsheetHasNoSheet", "the workbook has no sheet \"%1\"" },
        { "SpreadsheetSheetTooLarge", "a sheet of %1 rows and %2 columns is too large to import" },
        { "SpreadsheetQuoteNotClosed", "a quoted field is not closed" },
        { "NoScreenIsNamed", "No screen is named \"%1\"." },
        { "PasswordNeedsALetterAndADigit", "The password needs at least one letter and one digit." },
        { "SendingInThisCommunicationModeIsNotAvailableYet",
            "Sending in this communication mode is not available in the editor yet." },
        { "TheDeviceTableHasNoRowForTheController", "The device table has no row for controller %1." },
        { "TheScreenCannotBeSentAsItIs", "Screen \"%1\" cannot be sent as it is." },
        { "TheSettingMustBeAPositiveWholeNumber",
            "The setting %1 must be a positive whole number, not \"%2\"." },
        { "ThisFunctionIsNotAvailableYet", "This function is not available in this version yet." },
        { "TooManyConsecutiveCharactersInARow",
            "The password may not hold four consecutive characters in a row (such as abcd or 4321)." },
        { "TooManySameCharactersInARow", "The password may not repeat one character three times in a row." },
    };
    // A reference to the static, valid for as long as the program runs.
    return texts;
}

// Renders a message in English. A linear scan compares the key with each row of the table. On a
// match, it fills that row's text with the arguments from ArgsWithDetails, to which it passes
// itself as the Message-to-text function, then puts the prefix in front. For example, key
// kScreenDataTooShort with the single argument "12" gives "12 bytes are too few for a screen data
// file.".
QString BuiltInMessageText(const Message& message)
{
    // Each call walks the table from its start; nothing is cached between calls.
    for (const auto& [key, english] : BuiltInMessageTexts()) {
        // An exact, case-sensitive comparison. "pleaseEnterThePassword" matches only with its
        // lower-case p, and a key that differs in one letter falls through to the raw form below.
        if (message.key == QLatin1String(key)) {
            // The prefix comes first even on a match, which gives the texts beginning with ": "
            // their subject. fromUtf8 decodes the literal again on every call.
            return message.prefix
                + FillArgs(QString::fromUtf8(english), ArgsWithDetails(message, BuiltInMessageText));
        }
    }
    // No row for the key: the same arguments are gathered, here to be listed rather than filled
    // into a text.
    const QStringList filled = ArgsWithDetails(message, BuiltInMessageText);
    // Only a non-empty list adds the parenthesised part. Key "Foo" with {"1", "2"} gives "Foo (1,
    // 2)", and with no arguments just "Foo".
    const QString args
        = filled.isEmpty() ? QString() : QStringLiteral(" (") + filled.join(QStringLiteral(", ")) + u')';
    // The raw key is shown as it stands. With an empty key, as from FixedMessage, the result is
    // the prefix followed by any argument list.
    return message.prefix + message.key + args;
}

} // namespace kavet
