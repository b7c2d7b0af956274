#include "../common/StyleRangeCases.h"
#include "PictureFixture.h"
#include "model/ItemKind.h"
#include "render/picture/PictureDecoder.h"
#include "render/table/CTableInfo.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QtEndian>

using namespace kavet;
using namespace kavet::testing;

namespace {

CImageInfo& Picture(PictureFixture& f)
{
    return dynamic_cast<CImageInfo&>(*f.item);
}

class PictureFormatTest : public ::testing::TestWithParam<const char*> { };

TEST_P(PictureFormatTest, DecodesAtItsOwnSize)
{
    PictureFixture f(kKindPicture, 64, 32);
    const QString path = f.Path(QStringLiteral("p.") + QString::fromLatin1(GetParam()));
    if (QByteArray(GetParam()) == "gif") {
        ASSERT_TRUE(WriteBytes(path, MakeGif(10, 4, 1)));
    } else {
        QImageWriter writer(path);
        QImage red = MakeImage(100, 40);
        red.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(writer.write(red)) << GetParam();
    }
    QString error;
    ASSERT_TRUE(Picture(f).LoadPicture(path, &error)) << error.toStdString();
    const Size expected = QByteArray(GetParam()) == "gif" ? Size { 10, 4 } : Size { 100, 40 };
    EXPECT_EQ(Picture(f).picture.GetSize(), expected);
    EXPECT_GT(Picture(f).picture.GetPixel(0, 0) & 0xFF, 128u); // red stays red
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureFormatTest, ::testing::Values("bmp", "jpg", "png", "tiff", "gif"));

TEST(PictureItemTest, LoadsThroughTheMediaCacheAsFromTheFile)
{
    // The bytes the picture is decoded from are kept for the compile, and
    // decode as the file itself does, also when its suffix names another
    // format.
    PictureFixture f(kKindPicture, 64, 32);
    QImage green = MakeImage(20, 10);
    green.fill(qRgb(0, 255, 0));
    for (const char* name : { "g.png", "png-named.bmp", "png-named.gif" }) {
        SCOPED_TRACE(name);
        const QString path = f.Path(QString::fromLatin1(name));
        ASSERT_TRUE(green.save(path, "PNG"));
        QImage fromFile;
        const bool decoded = PictureDecoder::DecodePicture(path, fromFile);
        f.env.Media().Clear();
        EXPECT_EQ(Picture(f).LoadPicture(path), decoded);
        if (decoded) {
            EXPECT_EQ(Picture(f).picture.GetSize(), (Size { 20, 10 }));
        }
        EXPECT_EQ(f.env.Media().KeptBytes(), QFileInfo(path).size());
    }
}

TEST(PictureItemTest, DrawsTheLayoutOfItsZoomModeAndEffect)
{
    PictureFixture f(kKindPicture, 64, 32);
    CImageInfo& item = Picture(f);
    EXPECT_EQ(item.Draw(), -1); // no picture yet
    item.SetPicture(MakeImage(100, 40, { { 99, 39, qRgb(255, 255, 255) } }));
    item.effect = 1;
    EXPECT_EQ(item.Draw(), 2);
    EXPECT_EQ(item.ContentSize(), (Size { 64, 128 }));
    EXPECT_EQ(item.frameBitmap.GetSize(), (Size { 64, 32 }));
    std::vector<uint8_t> data;
    EXPECT_EQ(item.GenerateData(data), 64 * 128 / 8);
    EXPECT_EQ(item.EstimateDataSize(), 64 * 128 / 8);

    item.zoomMode = 3;
    EXPECT_EQ(item.Draw(), 1);
    EXPECT_EQ(item.ContentSize(), (Size { 64, 32 }));
}

TEST(PictureItemTest, ContentTooLargeForABitmapIsReportedNotMade)
{
    PictureFixture f(kKindPicture, 8, 8);
    CImageInfo& item = Picture(f);
    item.SetPicture(MakeImage(4000, 160));
    item.effect = 1; // 500 x 20 pages of 8 rows: 80000 rows
    EXPECT_EQ(item.Draw(), 0);
    EXPECT_EQ(item.ContentSize(), (Size { 8, 80000 }));
    EXPECT_TRUE(item.contentBitmap.IsNull());
    ASSERT_TRUE(item.DrawMessage().has_value());
    std::vector<uint8_t> data;
    EXPECT_EQ(item.GenerateData(data), 0);
}

// The picture threshold: a red value lights above 128, or at 128 and below
// with `invert`; table pixels light above 1 like text.
struct ThresholdCase {
    const char* name;
    int kind;
    int invert;
    uint8_t packed;
};

class ThresholdTest : public ::testing::TestWithParam<ThresholdCase> { };

TEST_P(ThresholdTest, PacksTheFirstByte)
{
    const ThresholdCase& c = GetParam();
    PictureFixture f(c.kind, 8, 1);
    CImageInfo& item = dynamic_cast<CImageInfo&>(*f.item);
    item.effect = 1;
    item.invert = c.invert;
    // Red values 128, 129, 2, then black.
    item.SetPicture(
        MakeImage(8, 1, { { 0, 0, qRgb(128, 0, 0) }, { 1, 0, qRgb(129, 0, 0) }, { 2, 0, qRgb(2, 0, 0) } }));
    ASSERT_EQ(item.Draw(), 1);
    std::vector<uint8_t> data;
    ASSERT_EQ(item.GenerateData(data), 1);
    EXPECT_EQ(data[0], c.packed);
}

INSTANTIATE_TEST_SUITE_P(Pixels, ThresholdTest,
    ::testing::Values(ThresholdCase { "Picture", kKindPicture, 0, 0x40 },
        ThresholdCase { "PictureInverted", kKindPicture, 1, 0xBF },
        ThresholdCase { "Table", kKindTable, 0, 0xE0 }),
    [](const ::testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

TEST(PictureItemTest, StyleFieldsLoadOnlyFromExactlySix)
{
    PictureFixture f(kKindPicture, 64, 32);
    CImageInfo& item = Picture(f);
    item.content = QStringLiteral("Project/a.png");
    item.zoomMode = 2;
    item.effect = 15;
    item.speed = 7;
    item.holdTime = 9;
    item.invert = 1;
    item.ExchangeStyle(true);
    const QStringList stored = item.styleFields;
    EXPECT_EQ(stored, (QStringList { "Project/a.png", "2", "15", "7", "9", "1" }));

    PictureFixture g(kKindPicture, 64, 32);
    CImageInfo& loaded = Picture(g);
    loaded.verticalStretch = 4;
    loaded.styleFields = stored;
    loaded.ExchangeStyle(false);
    loaded.ExchangeStyle(true);
    EXPECT_EQ(loaded.styleFields, stored);
    EXPECT_EQ(loaded.verticalStretch, 0);

    for (const QStringList& other : { stored.mid(0, 5), stored + QStringList { "x" } }) {
        PictureFixture h(kKindPicture, 64, 32);
        Picture(h).styleFields = other;
        Picture(h).ExchangeStyle(false);
        EXPECT_TRUE(Picture(h).content.isEmpty()) << other.size();
        EXPECT_EQ(Picture(h).effect, 19);
    }
}

TEST(PictureItemTest, LoadedEffectSpeedAndHoldTimeAreCutIntoTheirRanges)
{
    for (const StyleRangeCase& c : kStyleRangeCases) {
        SCOPED_TRACE(c.text);
        const QString number = QString::fromLatin1(c.text);
        CImageInfo picture;
        picture.styleFields = { "a.png", "0", number, number, number, "0" };
        CTableInfo table;
        table.styleFields = { "t.tab", "0", number, number, number };
        for (CImageInfo* item : { &picture, static_cast<CImageInfo*>(&table) }) {
            item->ExchangeStyle(false);
            EXPECT_EQ(item->effect, c.effect);
            EXPECT_EQ(item->speed, c.speed);
            EXPECT_EQ(item->holdTime, c.holdTime);
        }
    }
}

TEST(PictureItemTest, ChoosingAFileCopiesItAndDeletesThePreviousOne)
{
    PictureFixture f(kKindPicture, 64, 32);
    CImageInfo& item = Picture(f);
    const QString outside = f.Path(QStringLiteral("pick/b.png"));
    ASSERT_TRUE(QDir().mkpath(f.Path(QStringLiteral("pick"))));
    ASSERT_TRUE(MakeImage(100, 40).save(outside));
    ASSERT_TRUE(QDir().mkpath(f.Path(QStringLiteral("Project"))));
    ASSERT_TRUE(MakeImage(8, 8).save(f.ProjectFile(QStringLiteral("a.png"))));
    item.content = QStringLiteral("Project/a.png");

    EXPECT_FALSE(item.ChoosePicture(outside).has_value());
    EXPECT_EQ(item.content, QStringLiteral("Project/b.png"));
    EXPECT_TRUE(QFile::exists(f.ProjectFile(QStringLiteral("b.png"))));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(f.ProjectFile(QStringLiteral("a.png"))));
    EXPECT_EQ(item.frameCount, 2);

    // Choosing the same file again keeps it.
    EXPECT_FALSE(item.ChoosePicture(outside).has_value());
    EXPECT_TRUE(QFile::exists(f.ProjectFile(QStringLiteral("b.png"))));

    // A file that does not decode changes nothing.
    const QString broken = f.Path(QStringLiteral("pick/c.png"));
    ASSERT_TRUE(WriteBytes(broken, "not a picture"));
    const auto message = item.ChoosePicture(broken);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->key, QStringLiteral("FalidToLoadBitmap"));
    EXPECT_EQ(item.content, QStringLiteral("Project/b.png"));
    EXPECT_FALSE(QFile::exists(f.ProjectFile(QStringLiteral("c.png"))));
}

TEST(PictureItemTest, PreviousFileOutsideTheProjectFolderIsKept)
{
    PictureFixture f(kKindPicture, 64, 32);
    CImageInfo& item = Picture(f);
    const QString mine = f.Path(QStringLiteral("mine.png"));
    const QString chosen = f.Path(QStringLiteral("chosen.png"));
    ASSERT_TRUE(MakeImage(4, 4).save(mine));
    ASSERT_TRUE(MakeImage(4, 4).save(chosen));
    item.content = QStringLiteral("Project/../mine.png");
    EXPECT_FALSE(item.ChoosePicture(chosen).has_value());
    EXPECT_TRUE(QFile::exists(mine));
}

TEST(PictureItemTest, AfterLoadKeepsAndMarksAPictureWhoseFileIsGone)
{
    PictureFixture f(kKindPicture, 64, 32);
    Picture(f).content = QStringLiteral("Project/none.png");
    EXPECT_TRUE(Picture(f).AfterLoad());
    EXPECT_EQ(Picture(f).unreadableMedia, QStringLiteral("Project/none.png"));
    EXPECT_EQ(Picture(f).content, QStringLiteral("Project/none.png"));
    ASSERT_TRUE(QDir().mkpath(f.Path(QStringLiteral("Project"))));
    ASSERT_TRUE(MakeImage(100, 40).save(f.ProjectFile(QStringLiteral("none.png"))));
    EXPECT_TRUE(Picture(f).AfterLoad());
    EXPECT_TRUE(Picture(f).unreadableMedia.isEmpty());
    EXPECT_EQ(Picture(f).Draw(), 2);
    Picture(f).content.clear();
    EXPECT_FALSE(Picture(f).AfterLoad()); // names no file: nothing to keep
}

uint32_t Crc32(const QByteArray& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

QByteArray PngChunk(const QByteArray& typeAndData)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(typeAndData.size() - 4), chunk.data());
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(Crc32(typeAndData), crc.data());
    return chunk + typeAndData + crc;
}

// A PNG whose header announces 70000 x 70000 pixels, with no pixels behind it.
QByteArray HugePng()
{
    QByteArray header("IHDR");
    header.append(QByteArray(13, '\0'));
    qToBigEndian<quint32>(70000, header.data() + 4);
    qToBigEndian<quint32>(70000, header.data() + 8);
    header[12] = 8; // bit depth
    header[13] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk(header) + PngChunk("IDAT") + PngChunk("IEND");
}

TEST(PictureItemTest, RefusesUndecodableAndAbsurdFiles)
{
    PictureFixture f(kKindPicture, 64, 32);
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        { "garbage.png", QByteArray("\x89PNG\r\n\x1a\n garbage"), "cannot be decoded" },
        { "huge.png", HugePng(), "larger than" },
        { "empty.gif", QByteArray(), "cannot be decoded" },
    };
    for (const auto& c : cases) {
        const QString path = f.Path(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        QString error;
        EXPECT_FALSE(Picture(f).LoadPicture(path, &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(Picture(f).picture.IsNull());
    }
    QString error;
    EXPECT_FALSE(Picture(f).LoadPicture(f.Path(QStringLiteral("missing.png")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot open")));
}

} // namespace
