/*
 * Wraps one XML document whose single cursor every lookup moves, and guards it with a recursive
 * mutex. One-off lookups save the cursor under a named place, walk from the root through the
 * Language element and the section path, then restore the cursor. A walk on the same thread
 * therefore keeps its position. A walk object holds the lock while it lives and tracks its depth
 * as it steps forward through one section's keys. Message helpers turn prompt keys into texts and
 * captions, falling back to built-in texts.
 */
#include "config/LanguageDocument.h"

namespace kavet {

namespace {

const QString kRoot = QStringLiteral("Language");
const QString kPrompt = QStringLiteral("Prompt");
// Name of the saved place of a walk that looks elsewhere in between.
const QString kWalkPlace = QStringLiteral("zx");

} // namespace

bool LanguageDocument::Load(const QString& path)
{
    std::lock_guard guard(lock_);
    const bool wellFormed = doc_.Load(path);
    // Loaded means at least one element was read, so an ill-formed file with readable elements
    // still serves lookups while an empty one does not.
    loaded_ = doc_.ElementCount() > 0;
    return wellFormed;
}

bool LanguageDocument::LoadBytes(QByteArrayView bytes)
{
    std::lock_guard guard(lock_);
    const bool wellFormed = doc_.LoadBytes(bytes);
    loaded_ = doc_.ElementCount() > 0;
    return wellFormed;
}

void LanguageDocument::Clear()
{
    std::lock_guard guard(lock_);
    doc_ = XmlDocument();
    loaded_ = false;
}

bool LanguageDocument::IsEmpty() const
{
    std::lock_guard guard(lock_);
    return !loaded_;
}

bool LanguageDocument::EnterPath(const QStringList& path) const
{
    // Each path starts from the beginning of the document, whatever place the previous lookup left
    // the cursor in.
    doc_.Rewind();
    if (!doc_.FindElement(kRoot) || !doc_.EnterElement()) {
        return false;
    }
    for (const QString& step : path) {
        // A missing step fails the whole path and leaves the cursor wherever it stopped;
        // SectionText and SectionList restore their saved place afterwards.
        if (!doc_.FindElement(step) || !doc_.EnterElement()) {
            return false;
        }
    }
    return true;
}

std::optional<QString> LanguageDocument::LookupText(const QStringList& path, const QString& key) const
{
    if (!EnterPath(path) || !doc_.FindElement(key)) {
        return std::nullopt;
    }
    return doc_.GetText();
}

std::optional<LanguageList> LanguageDocument::ReadList(const QString& itemName) const
{
    LanguageList list;
    list.title = doc_.GetAttribute(u"Text");
    if (!doc_.EnterElement()) {
        return std::nullopt;
    }
    while (doc_.FindElement(itemName)) {
        list.items.append(doc_.GetText());
    }
    doc_.LeaveElement();
    return list;
}

std::optional<LanguagePopup> LanguageDocument::ReadPopup() const
{
    LanguagePopup popup;
    popup.title = doc_.GetAttribute(u"Text");
    if (!doc_.EnterElement()) {
        return std::nullopt;
    }
    while (doc_.FindElement(u"Item")) {
        bool numeric = false;
        const int index = doc_.GetAttribute(u"Index").toInt(&numeric);
        // Items whose Index is missing, not a number or negative, such as Index="x" or Index="-1",
        // are dropped.
        if (numeric && index >= 0) {
            popup.items.emplace_back(index, doc_.GetText());
        }
    }
    doc_.LeaveElement();
    return popup;
}

QString LanguageDocument::PromptText(const QString& key) const
{
    return SectionText({ kPrompt }, key).value_or(QString());
}

std::optional<QString> LanguageDocument::SectionText(const QStringList& path, const QString& key) const
{
    std::lock_guard guard(lock_);
    // A walk of this thread in progress keeps its place.
    doc_.SavePosition(kWalkPlace);
    std::optional<QString> text = LookupText(path, key);
    doc_.RestorePosition(kWalkPlace);
    return text;
}

std::optional<LanguageList> LanguageDocument::SectionList(
    const QStringList& path, const QString& key, const QString& itemName) const
{
    std::lock_guard guard(lock_);
    doc_.SavePosition(kWalkPlace);
    std::optional<LanguageList> list;
    if (EnterPath(path) && doc_.FindElement(key)) {
        list = ReadList(itemName);
    }
    doc_.RestorePosition(kWalkPlace);
    return list;
}

LanguageWalk LanguageDocument::Walk() const
{
    return LanguageWalk(*this);
}

LanguageWalk::LanguageWalk(const LanguageDocument& document)
    : document_(&document)
    , hold_(document.lock_)
{
}

bool LanguageWalk::EnterSection(const QString& section)
{
    depth_ = document_->EnterPath({ section }) ? 1 : 0;
    return depth_ == 1;
}

bool LanguageWalk::EnterSubSection(const QString& section, const QString& sub)
{
    // When the section exists but `sub` does not, the call still fails but depth stays 1, so keys
    // can still be looked up in the section.
    depth_ = 0;
    if (!EnterSection(section)) {
        return false;
    }
    XmlDocument& doc = document_->doc_;
    if (!doc.FindElement(sub) || !doc.EnterElement()) {
        return false;
    }
    depth_ = 2;
    return true;
}

bool LanguageWalk::EnterNextSubSection(const QString& sub)
{
    XmlDocument& doc = document_->doc_;
    // From depth 2 the walk first leaves the current sub-section, so the search for `sub`
    // continues after it among the section's children.
    if (depth_ == 2) {
        doc.LeaveElement();
        depth_ = 1;
    }
    // At depth 0 there is nothing to search, and a failed search leaves the walk at depth 1.
    if (depth_ != 1 || !doc.FindElement(sub) || !doc.EnterElement()) {
        return false;
    }
    depth_ = 2;
    return true;
}

bool LanguageWalk::FindKey(const QString& key)
{
    // At depth 0 no key is searched, so lookups before a successful Enter call give nothing.
    return depth_ > 0 && document_->doc_.FindElement(key);
}

std::optional<QString> LanguageWalk::Text(const QString& key)
{
    if (!FindKey(key)) {
        return std::nullopt;
    }
    return document_->doc_.GetText();
}

std::optional<LanguageList> LanguageWalk::List(const QString& key, const QString& itemName)
{
    if (!FindKey(key)) {
        return std::nullopt;
    }
    return document_->ReadList(itemName);
}

std::optional<LanguagePopup> LanguageWalk::Popup(const QString& key)
{
    if (!FindKey(key)) {
        return std::nullopt;
    }
    return document_->ReadPopup();
}

std::optional<QString> LanguageWalk::SectionText(const QStringList& path, const QString& key)
{
    return document_->SectionText(path, key);
}

QString LanguageWalk::PromptText(const QString& key)
{
    return SectionText({ kPrompt }, key).value_or(QString());
}

std::optional<MessageText> ResolveMessage(const LanguageDocument& texts, const Message& message)
{
    // A message without a key is a fixed text (its prefix), shown as it
    // stands under the caption; an empty key must not find the caption.
    const QString text = message.key.isEmpty() ? QString() : texts.PromptText(message.key);
    // A keyed message whose prompt text is missing or empty resolves to nothing, and MessageTextOf
    // then uses its built-in text.
    if (text.isEmpty() && !message.key.isEmpty()) {
        return std::nullopt;
    }
    QString caption = texts.PromptText(message.captionKey);
    if (caption.isEmpty()) {
        caption = QString::fromUtf8(LanguageDocument::kDefaultCaption);
    }
    const QStringList args
        = ArgsWithDetails(message, [&texts](const Message& detail) { return MessageTextOf(texts, detail); });
    return MessageText { message.prefix + FillArgs(text, args), caption };
}

QString MessageTextOf(const LanguageDocument& texts, const Message& message)
{
    const std::optional<MessageText> resolved = ResolveMessage(texts, message);
    return resolved ? resolved->text : BuiltInMessageText(message);
}

std::optional<MessageAnswer> ShowPrompt(
    const LanguageDocument& texts, MessageSink& sink, const Message& message)
{
    if (texts.PromptText(message.key).isEmpty()) {
        return std::nullopt;
    }
    return sink.Show(message);
}

} // namespace kavet
