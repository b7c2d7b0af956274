#include "PictureFixture.h"
#include "model/ItemKind.h"
#include "render/picture/CAnimationInfo.h"
#include "render/picture/PictureDecoder.h"

#include <QBuffer>
#include <QFileInfo>

using namespace kavet;
using namespace kavet::testing;

namespace {

// A 16 x 8 area showing a 16 x 8 GIF: frame i lights pixel (i, 0), so its
// packed frame (16 bytes on a one-colour screen) starts with 0x80 >> i.
struct AnimationFixture : PictureFixture {
    AnimationFixture()
        : PictureFixture(kKindAnimation, 16, 8)
    {
        QDir().mkpath(ProjectFile(QString()));
    }
    CAnimationInfo& Item() { return dynamic_cast<CAnimationInfo&>(*item); }
    QString Gif(const QString& name, int frames)
    {
        EXPECT_TRUE(WriteBytes(ProjectFile(name), MakeGif(16, 8, frames)));
        return QStringLiteral("Project/") + name;
    }
};

TEST(AnimationTest, DecodesTheHandMadeGifFrameByFrame)
{
    QByteArray bytes = MakeGif(16, 8, 5);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::vector<QImage> frames;
    QString error;
    ASSERT_TRUE(PictureDecoder::DecodeFrames(buffer, frames, &error)) << error.toStdString();
    ASSERT_EQ(frames.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i].pixel(i, 0), qRgb(255, 0, 0)) << i;
        EXPECT_EQ(frames[i].pixel((i + 1) % 16, 0), qRgb(0, 0, 0)) << i;
    }
}

TEST(AnimationTest, PayloadIsEveryFramePackedInOrder)
{
    AnimationFixture f;
    CAnimationInfo& item = f.Item();
    EXPECT_EQ(item.effect, 1);
    EXPECT_EQ(item.frameDelay, 50);
    item.content = f.Gif(QStringLiteral("five.gif"), 5);
    ASSERT_TRUE(item.AfterLoad());
    EXPECT_EQ(item.frameCount, 5);
    EXPECT_EQ(item.Draw(), 5);
    std::vector<uint8_t> data;
    ASSERT_EQ(item.GenerateData(data), 5 * 16);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(data[16 * i], 0x80 >> i) << i;
        EXPECT_EQ(data[16 * i + 1], 0) << i;
    }
    EXPECT_EQ(item.EstimateDataSize(), 5 * 16);

    item.invert = 1; // the picture threshold, inverted
    ASSERT_EQ(item.GenerateData(data), 5 * 16);
    EXPECT_EQ(data[0], 0x7F);
}

TEST(AnimationTest, LoadsThroughTheMediaCacheAndSeesTheFileChange)
{
    // Loading keeps the file's bytes for the compile; a file rewritten on
    // disk is decoded anew at the next load.
    AnimationFixture f;
    CAnimationInfo& item = f.Item();
    item.content = f.Gif(QStringLiteral("anim.gif"), 5);
    f.env.Media().Clear();
    ASSERT_TRUE(item.AfterLoad());
    EXPECT_EQ(item.frameCount, 5);
    EXPECT_EQ(f.env.Media().KeptBytes(), QFileInfo(f.ProjectFile(QStringLiteral("anim.gif"))).size());
    item.content = f.Gif(QStringLiteral("anim.gif"), 3);
    ASSERT_TRUE(item.AfterLoad());
    EXPECT_EQ(item.frameCount, 3);
}

TEST(AnimationTest, SingleFrameIsRejectedAndContentEmptied)
{
    AnimationFixture f;
    CAnimationInfo& item = f.Item();
    item.content = f.Gif(QStringLiteral("one.gif"), 1);
    QString error;
    EXPECT_FALSE(item.LoadAnimation(item.content, &error));
    EXPECT_TRUE(item.content.isEmpty());
    EXPECT_EQ(item.frameCount, 0);
    EXPECT_EQ(item.Draw(), 0);
    std::vector<uint8_t> data;
    EXPECT_EQ(item.GenerateData(data), 0);
}

TEST(AnimationTest, MissingFileDrawsNothing)
{
    AnimationFixture f;
    CAnimationInfo& item = f.Item();
    item.content = f.Gif(QStringLiteral("two.gif"), 2);
    ASSERT_TRUE(item.LoadAnimation(item.content));
    ASSERT_EQ(item.Draw(), 2);
    QFile::remove(f.ProjectFile(QStringLiteral("two.gif")));
    EXPECT_EQ(item.Draw(), 0);
    std::vector<uint8_t> data;
    EXPECT_EQ(item.GenerateData(data), 0);
}

TEST(AnimationTest, ChoosingAFileCopiesItAndDeletesThePreviousOne)
{
    AnimationFixture f;
    CAnimationInfo& item = f.Item();
    item.content = f.Gif(QStringLiteral("old.gif"), 2);
    const QString chosen = f.Path(QStringLiteral("new.gif"));
    ASSERT_TRUE(WriteBytes(chosen, MakeGif(16, 8, 3)));
    QString error;
    ASSERT_TRUE(item.ChooseAnimation(chosen, &error)) << error.toStdString();
    EXPECT_EQ(item.content, QStringLiteral("Project/new.gif"));
    EXPECT_FALSE(QFile::exists(f.ProjectFile(QStringLiteral("old.gif"))));
    EXPECT_EQ(item.frameCount, 3);
}

TEST(AnimationTest, StyleFieldsLoadOnlyFromExactlyThree)
{
    AnimationFixture f;
    CAnimationInfo& item = f.Item();
    item.frameDelay = 120;
    item.content = QStringLiteral("Project/a.gif");
    item.invert = 1;
    item.ExchangeStyle(true);
    EXPECT_EQ(item.styleFields, (QStringList { "120", "Project/a.gif", "1" }));
    EXPECT_EQ(item.FrameDelay(), 120);

    const struct {
        QStringList fields;
        int frameDelay;
        QString content;
    } cases[] = {
        { { "80", "x.gif", "0" }, 80, "x.gif" },
        { { "999", "x.gif", "0" }, 255, "x.gif" },
        { { "80", "x.gif" }, 50, QString() },
        { { "80", "x.gif", "0", "1" }, 50, QString() },
    };
    for (const auto& c : cases) {
        CAnimationInfo loaded;
        loaded.styleFields = c.fields;
        loaded.ExchangeStyle(false);
        EXPECT_EQ(loaded.frameDelay, c.frameDelay) << c.fields.join(u',').toStdString();
        EXPECT_EQ(loaded.content, c.content);
    }
}

} // namespace
