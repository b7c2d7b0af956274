#include "compiler/ArchiveSection.h"

#include "model/AppPaths.h"
#include "model/BigEndian.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// An item whose fields are its content path and one letter.
class PathItem final : public CInfo {
public:
    int Draw() override { return 1; }
    int GenerateData(std::vector<uint8_t>&) override { return 1; }
    void ExchangeStyle(bool store) override
    {
        if (store) {
            styleFields = { content, "b" };
        }
    }
};

class ArchiveSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPaths::SetCurrent(AppPaths(dir.path()));
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            ItemFactory::Global().Register(
                kind, [](const ModelEnvironment&) { return std::make_unique<PathItem>(); });
        }
        screen = tree.AddDefaultScreen();
        tree.AddProgram();
    }
    void TearDown() override
    {
        AppPaths::SetCurrent(previous);
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            ItemFactory::Global().Unregister(kind);
        }
    }
    std::vector<uint8_t> Section()
    {
        std::vector<uint8_t> out { 0xEE };
        EXPECT_TRUE(ArchiveSectionWriter(tree).Append(out, screen));
        return std::vector<uint8_t>(out.begin() + 1, out.end());
    }

    QTemporaryDir dir;
    AppPaths previous = AppPaths::Current();
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    NodeId screen = 0;
};

} // namespace

TEST_F(ArchiveSectionTest, CommunicationTexts)
{
    CScreenInfo s(env);
    struct Case {
        int mode, para1, para1Net;
        uint32_t para2;
        const char* text;
    } cases[] = { { 2, 5, 1, 9600, "2|1" }, { 4, 5, 1, 9600, "4" }, { 0, 3, 1, 115200, "0|3|115200" } };
    for (const auto& c : cases) {
        s.Mode = static_cast<int8_t>(c.mode);
        s.para1 = static_cast<uint8_t>(c.para1);
        s.para1Net = static_cast<uint8_t>(c.para1Net);
        s.para2 = c.para2;
        EXPECT_EQ(ArchiveCommunicationText(s), QString::fromLatin1(c.text));
    }
}

TEST_F(ArchiveSectionTest, HeaderKeepsStoredSizesAndLengthsAddUp)
{
    tree.SetZoom(2);
    CScreenInfo& s = *tree.ScreenOf(screen);
    s.Width = 128;
    s.Height = 64;
    s.Mode = 2;
    s.para1Net = 1;
    const NodeId area = tree.AddArea(kKindSubtitle);
    tree.AreaOf(area)->SetRect(Rect { 20, 0, 80, 32 }, 2);
    tree.AddItem(area, kKindSubtitle)->content = "a";
    const std::vector<uint8_t> section = Section();
    EXPECT_EQ(section[0], 0);
    EXPECT_EQ(section[1], 1);
    EXPECT_EQ(BigEndian::Read32(section, 2), section.size());
    EXPECT_EQ(section[10], 0);
    EXPECT_EQ(section[11], 128);
    EXPECT_EQ(section[13], 64);
    EXPECT_EQ(section[21], 3);
    EXPECT_EQ(std::string(section.begin() + 22, section.begin() + 25), "2|1");

    // Follow the program table to the item's style text: "a{)&(}b{)&(}".
    const size_t table = (section[6] << 16) | (section[7] << 8) | section[8];
    EXPECT_EQ(section[table], 1);
    const size_t program = (section[table + 1] << 16) | (section[table + 2] << 8) | section[table + 3];
    const size_t areaBlock
        = (section[program + 1] << 16) | (section[program + 2] << 8) | section[program + 3];
    EXPECT_EQ(section[areaBlock], 1);
    const size_t textLength
        = (section[areaBlock + 4] << 16) | (section[areaBlock + 5] << 8) | section[areaBlock + 6];
    const std::string areaText(section.begin() + areaBlock + 7, section.begin() + areaBlock + 7 + textLength);
    EXPECT_EQ(areaText.rfind("2|1|0|20|80|32|0|0|1|", 0), 0u) << areaText;
    const size_t item
        = (section[areaBlock + 1] << 16) | (section[areaBlock + 2] << 8) | section[areaBlock + 3];
    EXPECT_EQ(std::vector<uint8_t>(section.begin() + item, section.begin() + item + 6),
        (std::vector<uint8_t> { 0, 0, 12, 0, 0, 0 }));
    EXPECT_EQ(std::string(section.begin() + item + 6, section.begin() + item + 18), "a{)&(}b{)&(}");
}

TEST_F(ArchiveSectionTest, PicturesTravelAsPng)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QDir(dir.path()).mkpath("Project");
    ASSERT_TRUE(image.save(dir.filePath("Project/a.bmp"), "BMP"));
    ASSERT_TRUE(image.save(dir.filePath("Project/b.PNG"), "PNG"));
    const NodeId area = tree.AddArea(kKindPicture);
    CInfo* bmp = tree.AddItem(area, kKindPicture);
    bmp->content = "Project/a.bmp";
    CInfo* png = tree.AddItem(area, kKindPicture);
    png->content = "Project/b.PNG";
    const std::vector<uint8_t> section = Section();
    EXPECT_EQ(bmp->content, "Project/a.png");
    EXPECT_EQ(png->content, "Project/b.PNG");
    EXPECT_TRUE(QImage(dir.filePath("Project/a.png")).size() == QSize(4, 2));
    const std::string bytes(section.begin(), section.end());
    EXPECT_NE(bytes.find("\x89PNG"), std::string::npos);

    bmp->content = "Project/broken.bmp";
    QFile broken(dir.filePath("Project/broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    std::vector<uint8_t> out;
    EXPECT_FALSE(ArchiveSectionWriter(tree).Append(out, screen));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(sink.last.prefix, QStringLiteral("打开图片失败，请重试！"));
}
