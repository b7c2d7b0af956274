#pragma once

#include "model/MessageSink.h"
#include "model/XmlDocument.h"

#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

namespace kavet {

// A list of choices or list columns: the `Text` attribute and the entries.
struct LanguageList {
    QString title;
    QStringList items;
};

// A popup menu: its title and the texts of the items by position.
struct LanguagePopup {
    QString title;
    std::vector<std::pair<int, QString>> items; // (Index, text) in file order
};

class LanguageWalk;

// The process-wide language document. Every lookup moves the document's
// one cursor from the root, so each lookup, and each window's whole
// relabelling walk, holds the document's lock for its duration: lookups
// from the interface thread and from server threads never interleave.
class LanguageDocument {
public:
    // The built-in caption of message boxes.
    static constexpr const char* kDefaultCaption = "提示";

    // Loads a language file; true when it is well-formed. An ill-formed
    // file is used anyway, as far as it can be read.
    bool Load(const QString& path);
    bool LoadBytes(QByteArrayView bytes);
    // Forgets the texts: every lookup fails, windows keep built-in texts.
    void Clear();
    bool IsEmpty() const;

    // Text of `key` in section "Prompt"; empty when absent.
    QString PromptText(const QString& key) const;
    // Text of `key` under the section path (e.g. {"MyBottomView",
    // "Common"}); nothing when a step is missing.
    std::optional<QString> SectionText(const QStringList& path, const QString& key) const;
    // A list key under the section path, its entries being the children
    // named `itemName`.
    std::optional<LanguageList> SectionList(
        const QStringList& path, const QString& key, const QString& itemName = QStringLiteral("Item")) const;

    // These lookups keep the place of a walk in progress on this thread.

    // Starts a window's relabelling walk; the document stays locked while
    // the walk object lives.
    LanguageWalk Walk() const;

private:
    friend class LanguageWalk;

    // Cursor moves shared by the locked entry points; the caller holds
    // the lock.
    bool EnterPath(const QStringList& path) const;
    std::optional<QString> LookupText(const QStringList& path, const QString& key) const;
    std::optional<LanguageList> ReadList(const QString& itemName) const;
    std::optional<LanguagePopup> ReadPopup() const;

    mutable std::recursive_mutex lock_;
    mutable XmlDocument doc_;
    bool loaded_ = false;
};

// A forward walk through one section, as a window relabels itself: each
// key is searched after the one found before it, and a key that is not
// found leaves the position unchanged.
class LanguageWalk {
public:
    LanguageWalk(LanguageWalk&&) = default;

    // Enters a section of the root (searched from the root's first child).
    bool EnterSection(const QString& section);
    // Enters `sub` of `section`, searched from the section's first child.
    bool EnterSubSection(const QString& section, const QString& sub);
    // Leaves the current sub-section and searches `sub` after it.
    bool EnterNextSubSection(const QString& sub);

    std::optional<QString> Text(const QString& key);
    std::optional<LanguageList> List(const QString& key, const QString& itemName = QStringLiteral("Item"));
    std::optional<LanguagePopup> Popup(const QString& key);

    // A lookup elsewhere in the document that keeps the walk's place.
    QString PromptText(const QString& key);
    std::optional<QString> SectionText(const QStringList& path, const QString& key);

private:
    friend class LanguageDocument;
    explicit LanguageWalk(const LanguageDocument& document);

    bool FindKey(const QString& key);

    const LanguageDocument* document_;
    std::unique_lock<std::recursive_mutex> hold_;
    int depth_ = 0; // 0 outside a section, 1 in a section, 2 in a sub-section
};

// The texts a message box shows for a message.
struct MessageText {
    QString text;
    QString caption;
};

// Resolves a message's keys to the texts of the language document: the
// literal prefix followed by the prompt text with the message's arguments
// filled, captioned by the text of the caption key or "提示"; a message
// without a key is its prefix alone. Nothing when the prompt text of a key
// is empty: such a message is not shown at all.
std::optional<MessageText> ResolveMessage(const LanguageDocument& texts, const Message& message);

// The text of a message: resolved in `texts`, else its built-in English text.
QString MessageTextOf(const LanguageDocument& texts, const Message& message);

// Shows a message through `sink` when the language has a text for it.
// Nothing (the classic -1) when it has none and nothing was shown.
std::optional<MessageAnswer> ShowPrompt(
    const LanguageDocument& texts, MessageSink& sink, const Message& message);

} // namespace kavet
