#pragma once

#include <QString>
#include <optional>

namespace kavet {

class LanguageDocument;
class LedConfig;
class MessageSink;

// Where the language files lie and which locale is configured.
struct LanguageSetup {
    QString programDir; // the folder that holds "Language"
    const LedConfig* config = nullptr;
    int systemLcid = 2052; // the locale "automatic" stands for
};

// File name of the language of `lcid` ("Chinese.xml" for every locale
// without a file of its own).
QString LanguageFileName(int lcid);

// The locale identifier of the user's system locale, mapped onto the
// locales that have language files.
int SystemLcid();

// The locale in force for `lcid`: 0 means the configured one ([Language]
// "LCID", 2052 when absent), and a configured 0 means the system locale.
int EffectiveLcid(const LanguageSetup& setup, int lcid);

// Path of the language file for `lcid`; nothing when the file does not
// exist. With `report` the failure is shown as the prompt
// "TheDefaultLanguageFileDoesNotExist", in the texts of `texts`.
std::optional<QString> ResolveLanguageFile(const LanguageSetup& setup, int lcid,
    const LanguageDocument* texts = nullptr, MessageSink* report = nullptr);

} // namespace kavet
