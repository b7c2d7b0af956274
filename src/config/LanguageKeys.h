#pragma once

#include "config/LanguageDocument.h"
#include "model/EffectCodes.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kavet {

// Every key the program looks up in a language file, in one table: the
// windows relabel themselves from it and the tests walk the shipped files
// with it, so a file that serves the table serves the program.

enum class KeyShape : uint8_t {
    Text, // character data
    List, // `Text` attribute with `items` entries named `itemName`
    Popup, // `Text` attribute with `items` Item children numbered by Index
};

struct KeySpec {
    QString name;
    KeyShape shape = KeyShape::Text;
    int items = 0; // entries a list or popup must hold
    QString itemName = QStringLiteral("Item");
};

// One section pass of a window: it enters `section` (and `sub` when set),
// either from the start of the section or, with `forward`, by leaving the
// previous pass's sub-section and searching after it; then it looks its
// keys up one after the other with forward searches.
struct WalkPass {
    QString section;
    QString sub;
    bool forward = false;
    std::vector<KeySpec> keys;
};

// The whole relabelling walk of one window.
struct WindowWalk {
    QString window;
    std::vector<WalkPass> passes;
};

// A lookup by path and key, not part of a walk (messages, node names,
// templated keys, texts fetched while other code runs).
struct KeyLookup {
    QStringList path;
    KeySpec key;
};

// What a walk found for one key of a pass.
struct WalkedKey {
    const KeySpec* spec = nullptr;
    bool found = false;
    QString text;
    LanguageList list;
    LanguagePopup popup;
};

struct WalkResult {
    std::vector<std::vector<WalkedKey>> passes; // in the order of the walk's passes

    // The n-th occurrence of `key` in pass `pass`; nothing when not found.
    std::optional<QString> Text(int pass, const QString& key, int occurrence = 0) const;
    const WalkedKey* Find(int pass, const QString& key, int occurrence = 0) const;
};

// Section and window names used by the program.
namespace LanguageSections {
inline const QString kPrompt = QStringLiteral("Prompt");
inline const QString kMyTreeView = QStringLiteral("MyTreeView");
inline const QString kMyBottomView = QStringLiteral("MyBottomView");
inline const QString kSetScreenPDlg = QStringLiteral("SetScreenPDlg");
inline const QString kStatusBar = QStringLiteral("StatusBar");
inline const QString kCommandLine = QStringLiteral("CommandLine");
} // namespace LanguageSections

const std::vector<WindowWalk>& WindowWalks();
const WindowWalk* FindWindowWalk(const QString& window);
const std::vector<KeyLookup>& KeyLookups();

// The message keys of section "Prompt", "Prompt" itself included.
const QStringList& PromptKeys();
// The keys of section "CommandLine": the texts of kavetled-cli.
const QStringList& CommandLineKeys();

// "Comm%d" and "ScreenColor%d".
QString CommunicationModeKey(int mode);
QString ScreenColorKey(int colors);
// Communication mode codes 0 to 6 and colour modes 0 to 2 have texts.
constexpr int kCommunicationModes = 7;
constexpr int kColorModes = 3;
// Scan modes 0 to 16 have names in the list "ControllerScannings".
constexpr int kScanModeNames = 17;
// Display effects are listed in code order.
constexpr int kEffectNames = kEffectCount;

// Runs a window's walk over the document, holding it for the whole walk.
WalkResult RunWalk(const LanguageDocument& texts, const WindowWalk& walk);

} // namespace kavet
