#pragma once

#include "config/LanguageKeys.h"

#include <QString>

namespace kavet {
class LanguageDocument;
}

namespace kavet::app {

// The texts of one window: its relabelling walk run once over the language
// document, each key falling back to the built-in text the window names
// when the language lacks it.
class WindowTexts {
public:
    WindowTexts(const LanguageDocument& texts, const QString& window);

    // The text of `key` in pass `pass` of the walk, or `builtIn` (UTF-8).
    QString Text(const char* key, const char* builtIn, int pass = 0) const;
    // The entries of a list key; empty when the language lacks it.
    QStringList List(const char* key, int pass = 0) const;
    // The item texts of a popup menu key, in file order; empty when the
    // language lacks it.
    QStringList PopupItems(const char* key, int pass = 0) const;

private:
    WalkResult result_;
};

} // namespace kavet::app
