#include "render/table/CTableInfo.h"

#include "model/AppPaths.h"
#include "model/AtomicFile.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "render/table/TableFile.h"
#include "render/table/TableRenderer.h"

#include <QFileInfo>
#include <cerrno>

namespace kavet {

CTableInfo::CTableInfo()
{
    kind = kKindTable;
}

void CTableInfo::ExchangeStyle(bool store)
{
    if (store) {
        styleFields = { content, QString::number(zoomMode), QString::number(effect), QString::number(speed),
            QString::number(holdTime) };
        return;
    }
    if (styleFields.size() == kStyleFields) {
        LoadCommonStyle(false);
    }
}

bool CTableInfo::LoadTableFile(const QString& path, CTable& table, Message* failure) const
{
    table = CTable();
    const QString resolved = paths.Resolve(path);
    if (path.isEmpty() || !QFileInfo(resolved).isFile()) {
        return FailWith(failure, ReadFailure(path, ENOENT));
    }
    if (!LoadTable(resolved, table, failure, media)) {
        table = CTable();
        return false;
    }
    return true;
}

bool CTableInfo::SaveTableFile(const CTable& table, Message* failure) const
{
    if (!unreadableMedia.isEmpty()) {
        if (failure) {
            *failure = MessageOf(keys::kMediaFileUnreadable);
            failure->prefix = unreadableMedia;
        }
        return false;
    }
    return SaveTable(table, paths.Resolve(content), failure);
}

int CTableInfo::RenderTable(const CTable& table)
{
    SetPicture(kavet::RenderTable(table));
    return Draw();
}

bool CTableInfo::AfterLoad()
{
    unreadableMedia.clear();
    CTable table;
    if (!content.isEmpty() && !LoadTableFile(content, table)) {
        unreadableMedia = content;
    }
    RenderTable(table);
    return true;
}

void RegisterTableItem(ItemFactory& factory)
{
    factory.Register(kKindTable, [](const ModelEnvironment&) { return std::make_unique<CTableInfo>(); });
}

} // namespace kavet
