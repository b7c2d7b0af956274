/*
 * Names the language keys, in section "Prompt", that the settings dialogs look up for their
 * prompts and refusals. Each constant is the key itself, not the text shown.
 */
#pragma once

// Language keys (section "Prompt") of the messages the settings dialogs show.
namespace kavet::app::keys {

inline constexpr const char* kEnterThePassword = "pleaseEnterThePassword";
inline constexpr const char* kWrongPassword = "PasswordErrorPleaseEnterPasswordAgain";
inline constexpr const char* kPasswordTooLong = "TheLengthOfPasswordCannotExceed19";
inline constexpr const char* kPasswordNeedsLetterAndDigit = "PasswordNeedsALetterAndADigit";
inline constexpr const char* kTooManySameCharacters = "TooManySameCharactersInARow";
inline constexpr const char* kTooManyConsecutiveCharacters = "TooManyConsecutiveCharactersInARow";
inline constexpr const char* kNameEmpty = "TheNameCanNotBeEmpty";
inline constexpr const char* kNameTooLong = "TheLengthOfNameCannotExceed19";
inline constexpr const char* kAdvancedPasswordRefused = "GPRSPWDVerifyFailed";

} // namespace kavet::app::keys
