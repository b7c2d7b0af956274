#include "render/richtext/RichTextItems.h"

#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/richtext/MediaFileName.h"

#include <QFile>
#include <QFileInfo>

namespace kavet::RichTextItems {

namespace {

CRichTextInfo* Refuse(Message* failure, const char* key)
{
    if (failure) {
        *failure = MessageOf(key);
    }
    return nullptr;
}

} // namespace

CRichTextInfo* Create(CAreaInfo& area, bool singleLine, const QDateTime& when, Message* failure)
{
    if (area.ItemCount() >= CAreaInfo::kMaxItems) {
        return Refuse(failure, keys::kTooManyItems);
    }
    const char* failed = singleLine ? kAddSingleLineFailed : kAddMultiLineFailed;
    CInfo* made = area.CreateItem(kKindRichText);
    auto* item = dynamic_cast<CRichTextInfo*>(made);
    if (item == nullptr) {
        if (made != nullptr) {
            area.RemoveItem(made);
        }
        return Refuse(failure, failed);
    }
    const QString path
        = MediaFileName::CreateEmpty(item->paths.ProjectFolder(), when, QStringLiteral("rtf"), failure);
    if (path.isEmpty()) {
        area.RemoveItem(item);
        return nullptr;
    }
    item->SetLineMode(
        QString::fromLatin1(singleLine ? CRichTextInfo::kSingleLine : CRichTextInfo::kMultiLine));
    item->SetVerticalAlign(singleLine ? 1 : 0);
    item->content = QStringLiteral(".\\Project\\") + QFileInfo(path).fileName();
    item->Draw();
    return item;
}

bool DeleteDocument(const CInfo& item)
{
    const AppPaths& paths = item.paths;
    const QString path = paths.Resolve(item.content);
    if (item.content.isEmpty() || !QFileInfo::exists(path)
        || !AppPaths::IsInside(paths.ProjectFolder(), path)) {
        return true;
    }
    return QFile::remove(path);
}

} // namespace kavet::RichTextItems
