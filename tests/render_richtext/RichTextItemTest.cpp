#include "../common/StyleRangeCases.h"
#include "RichTextDocs.h"
#include "compiler/ScreenDataBuilder.h"
#include "compiler/ScreenDataInspector.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectTree.h"
#include "render/richtext/CRichTextInfo.h"
#include "render/richtext/RichTextItems.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavet;
using namespace kavet::testing;

namespace {

// A rich text item in an area of its own, drawn from a document written
// into a temporary folder.
struct RichTextFixture {
    QTemporaryDir dir;
    ModelEnvironment env;
    CScreenInfo screen { env };
    CAreaInfo area { kKindRichText, &screen, env };
    CRichTextInfo* item = nullptr;

    RichTextFixture(int width, int height)
    {
        RegisterRichTextItem(env.Items());
        area.SetRect({ 0, 0, width, height }, 1);
        item = dynamic_cast<CRichTextInfo*>(area.CreateItem(kKindRichText));
    }

    QString Write(const QStringList& paragraphs, int pixels = 16)
    {
        QTextDocument doc;
        FillDocument(doc, paragraphs, pixels);
        const QString path = dir.filePath(QStringLiteral("doc.rtf"));
        EXPECT_TRUE(SaveRtfFile(path, doc));
        return path;
    }

    int Draw(const char* mode, const QStringList& paragraphs, int effect, int align = 0, int pixels = 16)
    {
        item->content = Write(paragraphs, pixels);
        item->SetLineMode(QString::fromLatin1(mode));
        item->SetVerticalAlign(align);
        item->effect = static_cast<uint8_t>(effect);
        return item->Draw();
    }

    // The first and last lit row and column within `part` of the content.
    Rect Ink(const Rect& part) const
    {
        Rect ink { 1 << 30, 1 << 30, -1, -1 };
        const CSurface& s = item->contentBitmap;
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = part.left; x < part.right; ++x) {
                if (s.GetPixel(x, y) != kBlack) {
                    ink = { std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                        std::max(ink.bottom, y + 1) };
                }
            }
        }
        return ink;
    }
};

struct PageCase {
    const char* name;
    const char* mode;
    Size area;
    QList<int> paragraphs; // characters of 16 pixels per paragraph
    int effect;
    Size content;
    int frames;
};

class RichTextPagesTest : public ::testing::TestWithParam<PageCase> { };

TEST_P(RichTextPagesTest, ContentSizeAndFrames)
{
    ExpectSongWidths();
    const PageCase& c = GetParam();
    RichTextFixture f(c.area.width, c.area.height);
    QStringList paragraphs;
    for (int count : c.paragraphs) {
        paragraphs << Characters(count);
    }
    EXPECT_EQ(f.Draw(c.mode, paragraphs, c.effect), c.frames);
    EXPECT_EQ(f.item->frameCount, c.frames);
    EXPECT_EQ(f.item->contentSize, c.content);
    EXPECT_EQ(f.item->contentBitmap.GetSize(), c.content);
    EXPECT_EQ(f.item->frameBitmap.GetSize(), c.area);
}

// 18 characters are five 64-pixel lines: two and a half 32-pixel areas.
// 9 characters are one line of 144 pixels.
INSTANTIATE_TEST_SUITE_P(RichText, RichTextPagesTest,
    ::testing::Values(PageCase { "Stacked", "M", { 64, 32 }, { 18 }, 1, { 64, 96 }, 3 },
        PageCase { "SideBySide", "M", { 64, 32 }, { 18 }, 15, { 192, 32 }, 3 },
        PageCase { "SideBySideRunning", "M", { 64, 32 }, { 18 }, 19, { 192, 32 }, 3 },
        PageCase { "OneLineColumn", "M", { 64, 32 }, { 2 }, 17, { 64, 16 }, 1 },
        PageCase { "FiveLineColumn", "M", { 64, 32 }, { 18 }, 18, { 64, 80 }, 3 },
        PageCase { "Paragraphs", "M", { 64, 32 }, { 2, 2, 2 }, 1, { 64, 64 }, 2 },
        PageCase { "RunningLine", "S", { 64, 16 }, { 9 }, 19, { 192, 16 }, 3 },
        PageCase { "LinePerPage", "S", { 64, 16 }, { 9 }, 1, { 64, 48 }, 3 },
        PageCase { "LinePerPageSideBySide", "S", { 64, 16 }, { 9 }, 15, { 192, 16 }, 3 },
        PageCase { "LinePerPageFrames", "S", { 64, 16 }, { 9 }, 30, { 64, 48 }, 3 },
        PageCase { "SingleLineJoinsParagraphs", "S", { 64, 16 }, { 3, 3 }, 20, { 128, 16 }, 2 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextItem, PagesContinueWhereTheLastEnded)
{
    ExpectSongWidths();
    RichTextFixture f(64, 32);
    ASSERT_EQ(f.Draw("M", { Characters(18) }, 1), 3);
    // Page 3 holds the fifth line only: two characters.
    const Rect last = f.Ink({ 0, 64, 64, 96 });
    EXPECT_LE(last.right, 32);
    EXPECT_LE(last.bottom, 80);
    EXPECT_GT(f.Ink({ 48, 32, 64, 64 }).right, 48); // page 2 is full
    // The running line holds all 144 pixels.
    RichTextFixture line(64, 16);
    ASSERT_EQ(line.Draw("S", { Characters(9) }, 19), 3);
    EXPECT_GT(line.Ink({ 0, 0, 192, 16 }).right, 128);
    EXPECT_LE(line.Ink({ 0, 0, 192, 16 }).right, 144);
}

// A program border hides 8 columns on each side: pages are counted and
// drawn at the same visible width, so no text is lost.
TEST(RichTextItem, BorderNarrowsEveryPage)
{
    ExpectSongWidths();
    RichTextFixture f(64, 32);
    f.item->visibleRect = { 8, 0, 56, 32 };
    // Three characters to a 48-pixel line: six lines, three pages.
    ASSERT_EQ(f.Draw("M", { Characters(18) }, 1), 3);
    const Rect all = f.Ink({ 0, 0, 64, 96 });
    EXPECT_GE(all.left, 8);
    EXPECT_LE(all.right, 56);
    EXPECT_GT(f.Ink({ 0, 80, 64, 96 }).right, 48); // the sixth line is full
    // A running line of 128 pixels drawn from column 8 needs a third area.
    RichTextFixture line(64, 16);
    line.item->visibleRect = { 8, 0, 56, 16 };
    ASSERT_EQ(line.Draw("S", { Characters(8) }, 19), 3);
    EXPECT_EQ(line.item->contentSize, (Size { 192, 16 }));
    EXPECT_GT(line.Ink({ 0, 0, 192, 16 }).right, 128);
}

TEST(RichTextItem, VerticalPlacement)
{
    ExpectSongWidths();
    const struct {
        const char* mode;
        int effect;
        int align;
        int shift; // rows below the top-aligned line
    } cases[] = { { "M", 1, 1, 8 }, { "M", 1, 2, 16 }, { "S", 1, 1, 8 }, { "S", 1, 2, 16 },
        { "S", 19, 2, 16 }, { "M", 17, 2, 0 } };
    for (const auto& c : cases) {
        RichTextFixture top(64, 32);
        ASSERT_EQ(top.Draw(c.mode, { Characters(2) }, c.effect, 0), 1);
        RichTextFixture placed(64, 32);
        ASSERT_EQ(placed.Draw(c.mode, { Characters(2) }, c.effect, c.align), 1);
        EXPECT_EQ(placed.Ink({ 0, 0, 64, 32 }).top, top.Ink({ 0, 0, 64, 32 }).top + c.shift)
            << c.mode << c.effect << " align " << c.align;
        EXPECT_EQ(placed.item->frameBitmap.GetPixel(10, 10), placed.item->contentBitmap.GetPixel(10, 10));
    }
}

TEST(RichTextItem, NothingToDraw)
{
    ExpectSongWidths();
    RichTextFixture f(64, 32);
    EXPECT_EQ(f.Draw("M", {}, 1), 0); // empty document
    EXPECT_EQ(f.item->frameCount, 0);
    EXPECT_EQ(f.Ink({ 0, 0, 64, 32 }).right, -1);

    EXPECT_EQ(f.Draw("M", { Characters(2) }, 1, 3), -1); // no such alignment
    EXPECT_EQ(f.item->frameCount, -1);
    EXPECT_EQ(f.Draw("M", { Characters(2) }, 1), 1);

    f.item->content = f.dir.filePath(QStringLiteral("gone.rtf"));
    EXPECT_EQ(f.item->Draw(), 0);
    EXPECT_TRUE(f.item->contentBitmap.IsNull());
    std::vector<uint8_t> out;
    EXPECT_EQ(f.item->GenerateData(out), 0);
}

// A text file that cannot be read at load keeps the item and names the
// file, so that it is neither lost at the next save nor sent empty.
TEST(RichTextItem, AfterLoadMarksATextFileThatCannotBeRead)
{
    RichTextFixture f(64, 32);
    f.item->content = f.Write({ Characters(2) });
    EXPECT_TRUE(f.item->AfterLoad());
    EXPECT_TRUE(f.item->unreadableMedia.isEmpty());
    for (const QString& path : { f.dir.filePath(QStringLiteral("gone.rtf")), f.dir.path() }) {
        f.item->content = path;
        EXPECT_TRUE(f.item->AfterLoad());
        EXPECT_EQ(f.item->unreadableMedia, path);
        EXPECT_EQ(f.item->content, path);
    }
}

TEST(RichTextItem, TooLongForABitmap)
{
    ExpectSongWidths();
    RichTextFixture f(8, 128);
    // One 128-pixel character to a line, one line to a page, pages stacked.
    EXPECT_EQ(f.Draw("S", { Characters(500) }, 1, 0, 128), 500);
    EXPECT_EQ(f.item->contentSize, (Size { 8, 64000 }));
    EXPECT_FALSE(f.item->DrawMessage().has_value());
    EXPECT_EQ(f.Draw("S", { Characters(520) }, 1, 0, 128), -1);
    EXPECT_GT(f.item->contentSize.height, CSurface::kMaxSide);
    ASSERT_TRUE(f.item->DrawMessage().has_value());
    EXPECT_EQ(f.item->DrawMessage()->key, QString::fromLatin1(CRichTextInfo::kTooLongKey));
}

TEST(RichTextItem, DataLikeAPicture)
{
    ExpectSongWidths();
    RichTextFixture f(64, 32);
    std::vector<uint8_t> out;
    ASSERT_EQ(f.Draw("M", { Characters(18) }, 1), 3);
    EXPECT_EQ(f.item->GenerateData(out), 64 * 96 / 8);
    EXPECT_EQ(f.item->EstimateDataSize(), 64 * 96 / 8);
    ASSERT_EQ(f.Draw("M", { Characters(18) }, 30), 3);
    const int frames = f.item->GenerateData(out);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(frames % (64 * 32 / 8), 0);
    EXPECT_EQ(f.item->EstimateDataSize(), frames);
    f.item->effect = 60;
    EXPECT_EQ(f.item->GenerateData(out), 0);
}

TEST(RichTextItem, StyleFields)
{
    RichTextFixture f(64, 32);
    CRichTextInfo& item = *f.item;
    EXPECT_EQ(item.styleFields, QStringList(6, QString()));
    item.SetLineMode(QStringLiteral("S"));
    item.SetVerticalAlign(1);
    item.content = QStringLiteral(".\\Project\\20243514.rtf");
    item.effect = 19;
    item.ExchangeStyle(true);
    EXPECT_EQ(item.styleFields, (QStringList { ".\\Project\\20243514.rtf", "S", "1", "19", "3", "3" }));

    item.styleFields = { "a.rtf", "M", "2", "7", "4", "5" };
    item.verticalStretch = 4;
    item.ExchangeStyle(false);
    EXPECT_EQ(item.content, QStringLiteral("a.rtf"));
    EXPECT_EQ(item.effect, 7);
    EXPECT_EQ(item.speed, 4);
    EXPECT_EQ(item.holdTime, 5);
    EXPECT_EQ(item.verticalStretch, 0);
    EXPECT_EQ(item.LineMode(), QStringLiteral("M"));
    EXPECT_EQ(item.VerticalAlign(), 2);
    for (const QStringList& odd : { QStringList { "b.rtf", "M", "0", "1", "1" },
             QStringList { "b.rtf", "M", "0", "1", "1", "1", "x" } }) {
        item.styleFields = odd;
        item.ExchangeStyle(false);
        EXPECT_EQ(item.content, QStringLiteral("a.rtf"));
    }
}

TEST(RichTextItem, LoadedEffectSpeedAndHoldTimeAreCutIntoTheirRanges)
{
    RichTextFixture f(64, 32);
    for (const StyleRangeCase& c : kStyleRangeCases) {
        SCOPED_TRACE(c.text);
        const QString number = QString::fromLatin1(c.text);
        f.item->styleFields = { "a.rtf", "M", "0", number, number, number };
        f.item->ExchangeStyle(false);
        EXPECT_EQ(f.item->effect, c.effect);
        EXPECT_EQ(f.item->speed, c.speed);
        EXPECT_EQ(f.item->holdTime, c.holdTime);
    }
}

TEST(RichTextItem, NewItemsGetTheirOwnFile)
{
    RichTextFixture f(64, 16);
    f.env.SetPaths(AppPaths(f.dir.path()));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 5));
    CRichTextInfo* multi = RichTextItems::Create(f.area, false, when);
    CRichTextInfo* single = RichTextItems::Create(f.area, true, when);
    ASSERT_TRUE(multi && single);
    EXPECT_EQ(multi->content, QStringLiteral(".\\Project\\20243514.rtf"));
    EXPECT_EQ(single->content, QStringLiteral(".\\Project\\20243514(1).rtf"));
    EXPECT_EQ(multi->LineMode(), QStringLiteral("M"));
    EXPECT_EQ(multi->VerticalAlign(), 0);
    EXPECT_EQ(single->LineMode(), QStringLiteral("S"));
    EXPECT_EQ(single->VerticalAlign(), 1);
    EXPECT_EQ(single->frameCount, 0);
    const QString file = f.dir.filePath(QStringLiteral("Project/20243514(1).rtf"));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(RichTextItems::DeleteDocument(*single));
    EXPECT_FALSE(QFileInfo::exists(file));

    // A document outside the "Project" folder is never deleted.
    const QString outside = f.Write({ Characters(1) });
    single->content = outside;
    EXPECT_TRUE(RichTextItems::DeleteDocument(*single));
    EXPECT_TRUE(QFileInfo::exists(outside));

    while (f.area.ItemCount() < CAreaInfo::kMaxItems) {
        f.area.CreateItem(kKindRichText);
    }
    Message refusal;
    EXPECT_EQ(RichTextItems::Create(f.area, false, when, &refusal), nullptr);
    EXPECT_EQ(refusal.key, QString::fromLatin1(keys::kTooManyItems));
}

// A screen of one program with one rich text area covering it, its item
// drawn from a document written into a temporary folder.
struct RichTextScreen {
    QTemporaryDir dir;
    ModelEnvironment env;
    AcceptingMessageSink sink;
    ProjectTree tree { env, sink };
    NodeId screen = 0;
    CRichTextInfo* item = nullptr;

    RichTextScreen(Size size, const char* mode, int effect, const QStringList& paragraphs)
    {
        RegisterRichTextItem(env.Items());
        screen = tree.AddDefaultScreen();
        tree.ScreenOf(screen)->Width = static_cast<uint16_t>(size.width);
        tree.ScreenOf(screen)->Height = static_cast<uint16_t>(size.height);
        tree.AddProgram();
        const NodeId area = tree.AddArea(kKindRichText);
        tree.AreaOf(area)->SetRect({ 0, 0, size.width, size.height }, 1);
        item = dynamic_cast<CRichTextInfo*>(tree.AddItem(area, kKindRichText));
        EXPECT_NE(item, nullptr);
        QTextDocument doc;
        FillDocument(doc, paragraphs);
        item->content = dir.filePath(QStringLiteral("doc.rtf"));
        EXPECT_TRUE(SaveRtfFile(item->content, doc));
        item->SetLineMode(QString::fromLatin1(mode));
        item->effect = static_cast<uint8_t>(effect);
    }

    bool Build(std::vector<uint8_t>& st, Message& error)
    {
        LedConfig config { dir.filePath(QStringLiteral("LedConfig.ini")) };
        ScreenDataBuilder builder(tree, config);
        builder.SetOutputPath(dir.filePath(QStringLiteral("st.bin")));
        const bool built = builder.Build(st, screen);
        error = builder.Error();
        return built;
    }
};

TEST(RichTextItem, CompilesIntoScreenData)
{
    ExpectSongWidths();
    RichTextScreen s({ 64, 32 }, "M", 1, { Characters(18) });
    ASSERT_EQ(s.item->Draw(), 3);

    std::vector<uint8_t> st;
    Message error;
    ASSERT_TRUE(s.Build(st, error)) << BuiltInMessageText(error).toStdString();
    ScreenDataInspector inspector;
    const QByteArray file(reinterpret_cast<const char*>(st.data()), static_cast<qsizetype>(st.size()));
    ASSERT_TRUE(inspector.Inspect(file)) << BuiltInMessageText(inspector.Error()).toStdString();
    const QString text = inspector.Lines().join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("effect 1, speed 3, hold 3, width 64, count 3")))
        << text.toStdString();
}

// Content within 65536 pixels a side but with more pixels than a bitmap may
// hold fails the compile with the item's own message, in the language the
// message sink shows, instead of as an item without data.
TEST(RichTextItem, ContentTooLargeForABitmapFailsTheCompileWithItsMessage)
{
    RichTextScreen s({ 2100, 64000 }, "S", 19, { Characters(3) });
    EXPECT_EQ(s.item->Draw(), -1);
    ASSERT_TRUE(s.item->DrawMessage().has_value());

    std::vector<uint8_t> st;
    Message error;
    EXPECT_FALSE(s.Build(st, error));
    EXPECT_EQ(s.sink.count, 1);
    EXPECT_EQ(s.sink.last.key, QString::fromLatin1(CRichTextInfo::kTooLongKey));
    EXPECT_EQ(error.key, QString::fromLatin1(CRichTextInfo::kTooLongKey));
}

} // namespace
