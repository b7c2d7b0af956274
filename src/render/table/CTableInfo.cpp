#include "render/table/CTableInfo.h"

#include "model/AppPaths.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "render/table/TableFile.h"
#include "render/table/TableRenderer.h"

#include <QFileInfo>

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

CTable CTableInfo::LoadTableFile(const QString& path)
{
    CTable table;
    const QString resolved = AppPaths::Current().Resolve(path);
    if (!path.isEmpty() && QFileInfo(resolved).isFile() && !LoadTable(resolved, table)) {
        table = CTable();
    }
    return table;
}

int CTableInfo::RenderTable(const CTable& table)
{
    SetPicture(kavet::RenderTable(table));
    return Draw();
}

bool CTableInfo::AfterLoad()
{
    RenderTable(LoadTableFile(content));
    return true;
}

void RegisterTableItem(ItemFactory& factory)
{
    factory.Register(kKindTable, [](const ModelEnvironment&) { return std::make_unique<CTableInfo>(); });
}

} // namespace kavet
