/*
 * Declares the keys of the messages reported by the model, the project loader, the archive
 * read-back and the screen data compiler, grouped by cause. The same strings key the English table
 * in MessageSink.cpp, where BuiltInMessageText matches them exactly, letter case included.
 * MessageOf reads them as Latin-1. The %1, %2 … noted below are the arguments that table's texts
 * fill, in order.
 */
#pragma once

// Language keys (section "Prompt") of the messages the model shows.
namespace kavet::keys {

inline constexpr const char* kTooManyScreens = "HasReachedTheMaximumNumberOfScreensUnableToAdd";
// The limits in these names (255 programs a screen, 8 areas a program) are repeated in the
// built-in texts, which take no arguments.
inline constexpr const char* kTooManyPrograms = "TheQuantityOfProgramsCanNotExceed255";
inline constexpr const char* kTooManyAreas = "OneProgramCanOnlySupportNoMoreThan8Areas";
inline constexpr const char* kTooManyDialAreas = "AProgramOnlySupportADialArea";
inline constexpr const char* kDialAreasSameSize = "AProgramDialAreaMustSame";
inline constexpr const char* kTooManyItems = "TheAmountOfInfoCanNotExceed255InAArea";
inline constexpr const char* kScreenNameTaken = "TheScreenNameIsNotAllowedToRepeat";
inline constexpr const char* kKeepOneScreen
    = "DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList";
inline constexpr const char* kChooseNodeFirst = "PleaseChooseTheNodeYouWantToAddAreaFirst";
// Its built-in text begins with ": ", so it reads after the prefix that BuiltInMessageText puts
// before it. The media-file key below works the same way.
inline constexpr const char* kScreenTooLargeForZoom = "TheScreenIsTooLargeForThisZoomFactor";
// The date, timing and lunar rows of the kind table name these three as their tooSmallKey. They
// apply to screens narrower than 64, 40 and 80 LED pixels, or lower than one 16-pixel line.
inline constexpr const char* kScreenTooSmallForDate = "TheScreenIsTooSmallToDisplayDate";
inline constexpr const char* kScreenTooSmallForTiming = "TheScreenIsTooSmallToDisplayTiming";
inline constexpr const char* kScreenTooSmallForLunar = "TheScreenIsTooSmallToDisplayLunar";
inline constexpr const char* kAskDeleteScreen = "AreYouSureYouWantToDeleteTheScreen";
inline constexpr const char* kAskDeleteProgram = "AreYouSureYouWantToDeleteTheProgram";
inline constexpr const char* kAskDeleteArea = "AreYouSureYouWantToDeleteTheArea";
inline constexpr const char* kAskNewProject = "ThisOperationWillDeleteTheCurrentProgramWhetherToContinue";
inline constexpr const char* kAskSaveProject = "IsSaveProject";
inline constexpr const char* kSaveFailed = "FailedToSaveCurrentProject";
inline constexpr const char* kAskExit = "AreYouSureYouWantToExit";
inline constexpr const char* kMediaFileUnreadable = "TheMediaFileIsMissingOrUnreadable";

// Files that cannot be read or written.
inline constexpr const char* kCannotReadFile = "FailedToReadFile";
// Takes the path as %1 and the reason as %2, like the read key above; the folder key takes only
// the folder as %1.
inline constexpr const char* kCannotWriteFile = "FailedToWriteFile";
inline constexpr const char* kCannotCreateFolder = "FailedToCreateFolder";
// %1 is the file; the text says that the previous file is left as it was.
inline constexpr const char* kDiskFull = "TheDiskIsFullTheFileIsNotWritten";
inline constexpr const char* kNotRegularFile = "TheFileIsNotARegularFile";
inline constexpr const char* kEmptyFileName = "TheFileNameIsEmpty";
// %1 is the bytes needed, %2 the bytes free and %3 the place.
inline constexpr const char* kNotEnoughSpace = "NotEnoughFreeSpaceForTheMediaFiles";

// Settings that cannot be written to the configuration file.
inline constexpr const char* kIniNameUnusable = "TheSettingNameCannotBeWritten";
// %1 is the setting's name; the code-page key below takes the code page as %1.
inline constexpr const char* kIniValueWithLineBreak = "TheSettingValueHasALineBreak";
inline constexpr const char* kIniCodePageTooSmall = "TheConfigurationFileCodePageCannotHoldTheText";
inline constexpr const char* kModuleSizeNotPositive = "TheModuleWidthAndHeightMustBePositive";

// The system's reasons, filled into the messages above.
inline constexpr const char* kNoSuchFileOrFolder = "TheFileOrFolderDoesNotExist";
// SystemReason turns EACCES into this key, and ENOENT, ENOSPC, EISDIR, ENOTDIR, EROFS, EFBIG and
// EDQUOT into its neighbours here. Their built-in texts are lower-case clauses without a full
// stop.
inline constexpr const char* kPermissionDenied = "ThePermissionIsDenied";
inline constexpr const char* kNoSpaceLeft = "TheDiskHasNoSpaceLeft";
inline constexpr const char* kIsAFolder = "ThePathIsAFolder";
inline constexpr const char* kPathPartNotAFolder = "APartOfThePathIsNotAFolder";
inline constexpr const char* kReadOnlyFileSystem = "TheFileSystemIsReadOnly";
inline constexpr const char* kFileTooLarge = "TheFileIsTooLarge";
inline constexpr const char* kQuotaExceeded = "TheDiskQuotaIsExceeded";

// What an XML text that does not load has wrong.
inline constexpr const char* kXmlBytesNotOfEncoding = "TheXmlHasBytesThatAreNotItsEncoding";
// %1 is the encoding named; the key above takes the line as %1 and the encoding as %2.
inline constexpr const char* kXmlUnknownEncoding = "TheXmlDeclaresAnUnknownEncoding";
inline constexpr const char* kXmlMalformedTag = "TheXmlHasAMalformedTag";
inline constexpr const char* kXmlLoneEndTag = "TheXmlHasAnEndTagWithoutStart";
inline constexpr const char* kXmlUnendedElement = "TheXmlHasAnElementThatIsNotEnded";
inline constexpr const char* kXmlNoRootElement = "TheXmlHasNoRootElement";
inline constexpr const char* kXmlSecondRootElement = "TheXmlHasMoreThanOneRootElement";

// Project files that are refused.
inline constexpr const char* kNoProjectFile = "TheProjectFileDoesNotExist";
// Each of these takes the file as %1. The not-well-formed text adds a reason as %2, and the
// not-a-project text adds the element it lacks as %2. The damaged text takes an element and its
// absent part as %2 and %3, and the unknown-kind text takes the area and kind as %2 and %3.
inline constexpr const char* kProjectNotWellFormed = "TheProjectFileIsNotWellFormed";
inline constexpr const char* kNotAProjectFile = "TheFileIsNotAProjectFile";
inline constexpr const char* kProjectElementMissing = "TheProjectFileIsDamagedAnElementIsMissing";
inline constexpr const char* kProjectAreaKindUnknown = "TheProjectFileHasAnAreaOfUnknownKind";

// Project archive sections that are refused at read-back.
inline constexpr const char* kNoArchiveSection = "NoProjectArchiveSectionWasFound";
// %1 is a byte position in the section. The too-many keys below take a count and a limit, or the
// limit alone for items and media files.
inline constexpr const char* kArchiveDamaged = "TheArchiveSectionIsDamaged";
inline constexpr const char* kArchiveTextDamaged = "TheArchiveSectionHasATextThatDoesNotParse";
inline constexpr const char* kArchiveTooManyPrograms = "TheArchiveSectionHasTooManyPrograms";
inline constexpr const char* kArchiveTooManyAreas = "TheArchiveSectionHasTooManyAreas";
inline constexpr const char* kArchiveTooManyDialAreas = "TheArchiveSectionHasTooManyDialAreas";
inline constexpr const char* kArchiveTooManyMediaFiles = "TheArchiveSectionHasTooManyMediaFiles";
inline constexpr const char* kArchiveTooManyItems = "TheArchiveSectionHasTooManyItems";
inline constexpr const char* kArchiveTooLarge = "TheArchiveSectionIsTooLarge";
// Takes four arguments: the screen's name, its two dimensions and the zoom factor.
inline constexpr const char* kArchiveScreenTooLargeForZoom = "TheArchivedScreenIsTooLargeForTheZoomFactor";

// Screens the compiler cannot turn into screen data.
inline constexpr const char* kNoScreen = "FailedToGetTheScreenNode";
inline constexpr const char* kScreenWithoutProgram
    = "TheProgramNodeIsEmptyInTheSelectedScreenPleaseReeditBeforeSending";
inline constexpr const char* kProgramWithoutArea = "NotAllowedToSendEmptyProgramThereMustBeAreaInTheProgram";
inline constexpr const char* kAreaWithoutItem = "NotAllowedToSendEmptyAreaThereMustBeInfoInTheArea";
// %1 names what was compiled, %2 its size and %3 the limit, in bytes; the no-data key takes the
// area as %1.
inline constexpr const char* kScreenDataTooLarge = "TheScreenDataFileIsTooLarge";
inline constexpr const char* kItemWithoutData = "TheInfoProducedNoData";
// Content too large for the screen data: of an area's only item, of the
// item with the given number.
inline constexpr const char* kAreaContentTooLong = "TheAreaContentIsTooLong";
// The built-in texts take the area's owner as %1 and the area as %2; this one adds the item number
// as %3.
inline constexpr const char* kAreaItemTooLong = "TheAreaItemIsTooLong";
inline constexpr const char* kBackgroundNotMade = "TheBackgroundCannotBeMade";
inline constexpr const char* kBorderNotMade = "TheBorderCannotBeMade";

// Screen data files that cannot be described.
inline constexpr const char* kScreenDataTooShort = "TheScreenDataFileIsTooShort";
// %1 is the position and %2 the file's size; the repeat key below takes the record limit as %1.
inline constexpr const char* kScreenDataPositionOutside = "TheScreenDataFilePointsOutsideItself";
inline constexpr const char* kScreenDataRecordsRepeat = "TheScreenDataFileRepeatsItsRecords";

} // namespace kavet::keys
