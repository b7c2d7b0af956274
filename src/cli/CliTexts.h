#pragma once

#include <QString>
#include <ostream>
#include <utility>
#include <vector>

namespace kavet {
class LanguageDocument;
struct Message;
struct SystemFiles;
} // namespace kavet

namespace kavet::cli {

// The command line's own texts, from section "CommandLine" of the language
// file, with the English texts built in for keys the file lacks.
class CliTexts {
public:
    explicit CliTexts(const LanguageDocument& texts);

    // The text of `key`; "%1"... are filled by the caller with arg().
    QString Text(const char* key) const;
    // The text of a message of the core (section "Prompt"), its arguments
    // filled; its built-in English text when the file lacks it.
    QString Text(const Message& message) const;

    // Every key with its built-in English text, sorted by key.
    static const std::vector<std::pair<const char*, const char*>>& BuiltIn();

private:
    const LanguageDocument& texts_;
};

// Makes sure the language texts of `files` are usable: when the configured
// language file is missing or not well-formed, warns on `err` and falls back
// to the English file (and, without one, to the built-in English texts).
void CheckLanguage(SystemFiles& files, std::ostream& err);

} // namespace kavet::cli
