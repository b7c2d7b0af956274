#pragma once

// Language keys (section "Prompt") of the messages the model shows.
namespace kavet::keys {

inline constexpr const char* kTooManyScreens = "HasReachedTheMaximumNumberOfScreensUnableToAdd";
inline constexpr const char* kTooManyPrograms = "TheQuantityOfProgramsCanNotExceed255";
inline constexpr const char* kTooManyAreas = "OneProgramCanOnlySupportNoMoreThan8Areas";
inline constexpr const char* kTooManyDialAreas = "AProgramOnlySupportADialArea";
inline constexpr const char* kDialAreasSameSize = "AProgramDialAreaMustSame";
inline constexpr const char* kTooManyItems = "TheAmountOfInfoCanNotExceed255InAArea";
inline constexpr const char* kScreenNameTaken = "TheScreenNameIsNotAllowedToRepeat";
inline constexpr const char* kKeepOneScreen
    = "DeleteCanNotBeExecutedAtLeastOneScreenShouldBeFoundOnScreenDisplayList";
inline constexpr const char* kChooseNodeFirst = "PleaseChooseTheNodeYouWantToAddAreaFirst";
inline constexpr const char* kScreenTooLargeForZoom = "TheScreenIsTooLargeForThisZoomFactor";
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

} // namespace kavet::keys
