/*
 * Runs a window's relabelling walk once, at construction, and answers text, list and popup lookups
 * from the stored result. A window with no registered walk gets an empty result, so Text always
 * falls back to its built-in text and the list lookups come back empty.
 */
#include "app/dialogs/WindowTexts.h"

#include "config/LanguageDocument.h"

namespace kavet::app {

namespace {

WalkResult WalkOf(const LanguageDocument& texts, const QString& window)
{
    const WindowWalk* walk = FindWindowWalk(window);
    // An empty WalkResult answers every lookup as missing.
    return walk ? RunWalk(texts, *walk) : WalkResult {};
}

} // namespace

WindowTexts::WindowTexts(const LanguageDocument& texts, const QString& window)
    : result_(WalkOf(texts, window))
{
}

QString WindowTexts::Text(const char* key, const char* builtIn, int pass) const
{
    const std::optional<QString> text = result_.Text(pass, QString::fromLatin1(key));
    // A key that is present but blank also falls back to the built-in text.
    return text && !text->isEmpty() ? *text : QString::fromUtf8(builtIn);
}

QStringList WindowTexts::List(const char* key, int pass) const
{
    const WalkedKey* found = result_.Find(pass, QString::fromLatin1(key));
    // A pointer alone is not enough; the entry must also be marked found.
    return found && found->found ? found->list.items : QStringList {};
}

QStringList WindowTexts::PopupItems(const char* key, int pass) const
{
    QStringList items;
    if (const WalkedKey* found = result_.Find(pass, QString::fromLatin1(key)); found && found->found) {
        // The index is dropped; the texts keep the order of the walk's items.
        for (const auto& [index, text] : found->popup.items) {
            items << text;
        }
    }
    return items;
}

} // namespace kavet::app
