#include "PictureFixture.h"
#include "model/ItemKind.h"
#include "render/table/TableFile.h"
#include "render/table/TableRenderer.h"

using namespace kavet;
using namespace kavet::testing;

namespace {

CTableInfo& Table(PictureFixture& f)
{
    return dynamic_cast<CTableInfo&>(*f.item);
}

// The new table draws to 321 x 96: zoom mode 3 squeezes it into one page,
// zoom mode 0 cuts it into 6 x 3 area-sized pages like a picture.
TEST(TableItemTest, FitToAreaIsOnePageOwnSizeIsCutIntoPages)
{
    PictureFixture f(kKindTable, 64, 32);
    CTableInfo& item = Table(f);
    EXPECT_EQ(item.Draw(), -1); // nothing rendered yet
    item.effect = 1;
    item.zoomMode = 3;
    EXPECT_EQ(item.RenderTable(CTable()), 1);
    EXPECT_EQ(item.ContentSize(), (Size { 64, 32 }));

    item.zoomMode = 0;
    EXPECT_EQ(item.Draw(), (321 * 96 + 2047) / 2048);
    EXPECT_EQ(item.ContentSize(), (Size { 64, 18 * 32 }));
    std::vector<uint8_t> data;
    EXPECT_EQ(item.GenerateData(data), 64 * 18 * 32 / 8);
    // Page 0 starts with the black column and the first grid line.
    EXPECT_EQ(data[0], 0x7F);
}

TEST(TableItemTest, LoadReadsTheFileOrFallsBackToANewTable)
{
    PictureFixture f(kKindTable, 64, 32);
    CTableInfo& item = Table(f);
    item.zoomMode = 0;
    item.content = QStringLiteral("Project/none.tab");
    ASSERT_TRUE(item.AfterLoad());
    EXPECT_EQ(item.picture.GetSize(), (Size { 321, 96 }));
    EXPECT_EQ(item.unreadableMedia, item.content);

    ASSERT_TRUE(QDir().mkpath(f.ProjectFile(QString())));
    ASSERT_TRUE(SaveTable(CTable(2, 3), f.ProjectFile(QStringLiteral("t.tab"))));
    item.content = QStringLiteral("Project/t.tab");
    ASSERT_TRUE(item.AfterLoad());
    EXPECT_EQ(item.picture.GetSize(), (Size { 3 * 80 + 1, 2 * CTable::kDefaultRowHeight }));
    EXPECT_GT(item.frameCount, 0);
    EXPECT_TRUE(item.unreadableMedia.isEmpty());

    ASSERT_TRUE(WriteBytes(f.ProjectFile(QStringLiteral("bad.tab")), "\x01"));
    item.content = QStringLiteral("Project/bad.tab");
    ASSERT_TRUE(item.AfterLoad());
    EXPECT_EQ(item.picture.GetSize(), (Size { 321, 96 }));
    EXPECT_EQ(item.unreadableMedia, item.content);
}

TEST(TableItemTest, StyleFieldsLoadOnlyFromExactlyFive)
{
    PictureFixture f(kKindTable, 64, 32);
    CTableInfo& item = Table(f);
    item.content = QStringLiteral("Project/t.tab");
    item.zoomMode = 3;
    item.effect = 37;
    item.speed = 2;
    item.holdTime = 5;
    item.ExchangeStyle(true);
    const QStringList stored = item.styleFields;
    EXPECT_EQ(stored, (QStringList { "Project/t.tab", "3", "37", "2", "5" }));

    CTableInfo loaded;
    loaded.styleFields = stored;
    loaded.ExchangeStyle(false);
    loaded.ExchangeStyle(true);
    EXPECT_EQ(loaded.styleFields, stored);

    CTableInfo six;
    six.styleFields = stored + QStringList { "1" };
    six.ExchangeStyle(false);
    EXPECT_TRUE(six.content.isEmpty());
}

} // namespace
