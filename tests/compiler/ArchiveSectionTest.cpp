/*
 * Checks the bytes ArchiveSectionWriter appends for a screen: the communication text, header
 * fields and the offsets from the program table down to an item's style text, BMP pictures
 * converted to PNG, media taken from the files as they are after conversion, refusals of texts
 * that overflow their length field or the code page, and the encoding of texts under several code
 * pages. The fixture roots paths at a temporary folder, registers PathItem for every kind from
 * kKindSubtitle to kKindLunar, and builds one default screen with one program that the tests add
 * areas and items to. Section() returns just the appended bytes.
 */
#include "compiler/ArchiveSection.h"

#include "compiler/ScreenDataBuilder.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/BigEndian.h"
#include "model/ItemFactory.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kavet;

namespace {

// An item whose fields are its content path and one letter.
class PathItem final : public CInfo {
public:
    // Style fields are the content path and the letter "b"; loading does nothing.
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
        env.SetPaths(AppPaths(dir.path()));
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Register(kind, [](const ModelEnvironment&) { return std::make_unique<PathItem>(); });
        }
        screen = tree.AddDefaultScreen();
        tree.AddProgram();
    }
    void TearDown() override
    {
        for (int kind = kKindSubtitle; kind <= kKindLunar; ++kind) {
            env.Items().Unregister(kind);
        }
    }
    // The 0xEE byte placed first must survive, so the writer appends rather than replaces;
    // stripping it leaves offsets counted from the section's own first byte, as the header test
    // reads them.
    std::vector<uint8_t> Section()
    {
        std::vector<uint8_t> out { 0xEE };
        EXPECT_TRUE(ArchiveSectionWriter(tree).Append(out, screen));
        return std::vector<uint8_t>(out.begin() + 1, out.end());
    }

    QTemporaryDir dir;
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
    // Mode 2 writes the mode and para1Net, mode 4 the mode alone, mode 0 the mode, para1 and
    // para2; one CScreenInfo is reused across the cases.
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
    // At zoom 2 the header still carries the stored 128 x 64, not the sizes divided by the zoom.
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
    // Bytes 0 and 1 are fixed, 2 to 5 hold the whole length, 10 and 11 the width, 13 the height's
    // low byte, and 21 the length of the communication text that follows from 22.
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
    // Bytes 6 to 8 give the program table's offset; the table starts with the program count, then
    // three-byte offsets.
    EXPECT_EQ(section[table], 1);
    const size_t program = (section[table + 1] << 16) | (section[table + 2] << 8) | section[table + 3];
    // In the program block the area offset follows one leading byte.
    const size_t areaBlock
        = (section[program + 1] << 16) | (section[program + 2] << 8) | section[program + 3];
    // The area block: item count, item offset, text length, then the text from byte 7.
    EXPECT_EQ(section[areaBlock], 1);
    const size_t textLength
        = (section[areaBlock + 4] << 16) | (section[areaBlock + 5] << 8) | section[areaBlock + 6];
    const std::string areaText(section.begin() + areaBlock + 7, section.begin() + areaBlock + 7 + textLength);
    EXPECT_EQ(areaText.rfind("2|1|0|20|80|32|0|0|1|", 0), 0u) << areaText;
    const size_t item
        = (section[areaBlock + 1] << 16) | (section[areaBlock + 2] << 8) | section[areaBlock + 3];
    // The item entry: style text length 12, file length 0, then the style text, each field
    // followed by the separator.
    EXPECT_EQ(std::vector<uint8_t>(section.begin() + item, section.begin() + item + 6),
        (std::vector<uint8_t> { 0, 0, 12, 0, 0, 0 }));
    EXPECT_EQ(std::string(section.begin() + item + 6, section.begin() + item + 18), "a{)&(}b{)&(}");
}

TEST_F(ArchiveSectionTest, PicturesTravelAsPng)
{
    // The same 4 x 2 red image saved as BMP and as a PNG with an upper-case extension.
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
    // The BMP item is converted to a PNG beside it and its content renamed; the PNG item is left
    // as it is despite the upper-case extension.
    EXPECT_EQ(bmp->content, "Project/a.png");
    EXPECT_EQ(png->content, "Project/b.PNG");
    EXPECT_TRUE(QImage(dir.filePath("Project/a.png")).size() == QSize(4, 2));
    const std::string bytes(section.begin(), section.end());
    // The section carries PNG data, found by the PNG signature.
    EXPECT_NE(bytes.find("\x89PNG"), std::string::npos);

    // A .bmp file holding no image: the whole append fails, adds nothing to `out`, and the sink
    // gets the load error with the file named in its prefix.
    bmp->content = "Project/broken.bmp";
    QFile broken(dir.filePath("Project/broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    std::vector<uint8_t> out;
    EXPECT_FALSE(ArchiveSectionWriter(tree).Append(out, screen));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(sink.last.key, "FalidToLoadBitmap");
    EXPECT_FALSE(sink.last.prefix.isEmpty()); // the file, named
}

TEST_F(ArchiveSectionTest, MediaReadBeforeTheSectionIsTheFileAsItIsThen)
{
    // The compile reads the media files once, before the section; a
    // picture converted while the section is written replaces a PNG that
    // another item shows, and that item carries the new file.
    QDir(dir.path()).mkpath("Project");
    // An old blue 1 x 1 c.png, and a green c.bmp whose conversion writes c.png over it; the two
    // animation items point at c.png.
    QImage old(1, 1, QImage::Format_RGB32);
    old.fill(Qt::blue);
    ASSERT_TRUE(old.save(dir.filePath("Project/c.png"), "PNG"));
    QImage picture(6, 3, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(dir.filePath("Project/c.bmp"), "BMP"));
    const NodeId area = tree.AddArea(kKindPicture);
    tree.AddItem(area, kKindPicture)->content = "Project/c.bmp";
    tree.AddItem(area, kKindAnimation)->content = "Project/c.png";
    tree.AddItem(area, kKindAnimation)->content = "Project/c.png";

    // The media reader reads the old c.png first and is then handed to the writer.
    MediaFiles media(tree.Environment().Media());
    const QByteArray before = media.Read(dir.filePath("Project/c.png")).bytes;
    ASSERT_FALSE(before.isEmpty());
    std::vector<uint8_t> out;
    ASSERT_TRUE(ArchiveSectionWriter(tree, &media).Append(out, screen));
    QFile converted(dir.filePath("Project/c.png"));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    const QByteArray after = converted.readAll();
    // The conversion replaced the file on disk.
    ASSERT_NE(after, before);
    const QByteArray section(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
    // The new bytes appear three times, once for the converted picture and once for each
    // animation, and the old bytes not at all.
    EXPECT_EQ(section.count(after), 3);
    EXPECT_FALSE(section.contains(before));
}

namespace {

// Where the five strings after the header start, and their lengths.
std::vector<size_t> StringLengths(const std::vector<uint8_t>& section)
{
    // From byte 21, five big-endian length fields of 1, 2, 1, 2 and 2 bytes, each followed by that
    // many bytes of string; at() throws if the section ends early.
    std::vector<size_t> lengths;
    size_t at = 21;
    for (int width : { 1, 2, 1, 2, 2 }) {
        size_t length = 0;
        for (int i = 0; i < width; ++i) {
            length = (length << 8) | section.at(at++);
        }
        lengths.push_back(length);
        at += length;
    }
    return lengths;
}

} // namespace

TEST_F(ArchiveSectionTest, TextsThatDoNotFitTheirLengthFieldOrCodePageAreRefused)
{
    const QString kHan = QStringLiteral("屏"); // two bytes in the code page
    // A one-byte length field caps the name at 255 bytes, while brightness and timing carry 65535
    // and 65536 in brightness or switch is refused; 128 two-byte characters make 256 bytes, so
    // byte length, not character count, decides.
    struct Case {
        const char* name;
        QString CScreenInfo::*field;
        QString text;
        int index; // of the string in the section; -1: refused
        const char* key;
    } cases[] = {
        { "name at 255 bytes", &CScreenInfo::Name, QString(255, u'n'), 2, nullptr },
        { "name at 256 bytes", &CScreenInfo::Name, QString(256, u'n'), -1,
            "TheTextIsTooLongForTheScreenData" },
        { "name of 128 two-byte characters", &CScreenInfo::Name, kHan.repeated(128), -1,
            "TheTextIsTooLongForTheScreenData" },
        { "brightness at 65535 bytes", &CScreenInfo::Brightness, QString(65535, u'b'), 1, nullptr },
        { "brightness at 65536 bytes", &CScreenInfo::Brightness, QString(65536, u'b'), -1,
            "TheTextIsTooLongForTheScreenData" },
        { "switch at 65536 bytes", &CScreenInfo::Switch, QString(65536, u's'), -1,
            "TheTextIsTooLongForTheScreenData" },
        { "timing at 65535 bytes", &CScreenInfo::Timing, QString(65535, u't'), 4, nullptr },
        { "name with an emoji", &CScreenInfo::Name, QStringLiteral("门口😀"), -1,
            "TheTextHasCharactersTheCodePageCannotHold" },
        { "name with a Thai letter", &CScreenInfo::Name, QStringLiteral("ก门"), -1,
            "TheTextHasCharactersTheCodePageCannotHold" },
    };
    const NodeId area = tree.AddArea(kKindSubtitle);
    tree.AddItem(area, kKindSubtitle)->content = "a";
    CScreenInfo& s = *tree.ScreenOf(screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field is swapped in for one write and put back at once, so each case starts from the
        // same screen.
        const QString kept = s.*c.field;
        s.*c.field = c.text;
        std::vector<uint8_t> out { 0xEE };
        ArchiveSectionWriter writer(tree);
        const bool written = writer.Append(out, screen);
        s.*c.field = kept;
        // An accepted text's byte length equals its character count here because every accepted
        // text is ASCII.
        if (c.index >= 0) {
            ASSERT_TRUE(written) << BuiltInMessageText(writer.Error()).toStdString();
            const std::vector<uint8_t> section(out.begin() + 1, out.end());
            EXPECT_EQ(
                StringLengths(section)[static_cast<size_t>(c.index)], static_cast<size_t>(c.text.size()));
            continue;
        }
        // A refusal leaves `out` as it was, marks the writer Refused, and reports the key with a
        // prefix that quotes the text's start.
        EXPECT_FALSE(written);
        EXPECT_TRUE(writer.Refused());
        EXPECT_EQ(out, std::vector<uint8_t> { 0xEE });
        EXPECT_EQ(sink.last.key, QString::fromLatin1(c.key));
        EXPECT_TRUE(sink.last.prefix.startsWith(u'"' + c.text.left(10))) << sink.last.prefix.toStdString();
    }
    // The unencodable characters are named.
    EXPECT_TRUE(sink.last.prefix.endsWith(QStringLiteral("(ก)"))) << sink.last.prefix.toStdString();
}

TEST_F(ArchiveSectionTest, UnencodableItemTextFailsTheBuild)
{
    const NodeId area = tree.AddArea(kKindSubtitle);
    tree.AddItem(area, kKindSubtitle)->content = QStringLiteral("欢迎😀");
    LedConfig config(dir.filePath("LedConfig.ini"));
    ScreenDataBuilder builder(tree, config);
    builder.SetOutputPath(dir.filePath("st.bin"));
    std::vector<uint8_t> bytes;
    // The failure surfaces through the builder, with the character quoted and no output file
    // written.
    EXPECT_FALSE(builder.Build(bytes, screen));
    EXPECT_EQ(builder.Error().key, QStringLiteral("TheTextHasCharactersTheCodePageCannotHold"));
    EXPECT_TRUE(builder.Error().prefix.contains(QStringLiteral("😀"))) << builder.Error().prefix.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("st.bin")));
}

TEST_F(ArchiveSectionTest, TextsTakeTheBytesOfTheCodePage)
{
    // Plain ASCII texts skip the conversion only where the code page keeps
    // them as they are.
    const QByteArray previous = TextCodec::AnsiCodePage();
    const QString name = QStringLiteral("Door 1 (west)");
    tree.ScreenOf(screen)->Name = name;
    // Item style texts: plain ASCII fields, and a field with a character
    // outside ASCII.
    const NodeId area = tree.AddArea(kKindSubtitle);
    tree.AddItem(area, kKindSubtitle)->content = QStringLiteral("Gate-7");
    tree.AddItem(area, kKindSubtitle)->content = QStringLiteral("Café 7");
    // Under UTF-16BE even ASCII changes bytes, so passing ASCII text through unconverted would
    // show there; GBK and CP1252 keep ASCII as it is.
    for (const char* codePage : { "GBK", "UTF-16BE", "CP1252" }) {
        SCOPED_TRACE(codePage);
        TextCodec::SetAnsiCodePage(codePage);
        const std::vector<uint8_t> section = Section();
        const std::vector<size_t> lengths = StringLengths(section);
        const QByteArray expected = TextCodec::Encode(name, codePage);
        ASSERT_EQ(lengths.at(2), static_cast<size_t>(expected.size()));
        // The name starts after the first length byte and string, the second two-byte length and
        // string, and the name's own length byte.
        const size_t at = 21 + 1 + lengths[0] + 2 + lengths[1] + 1;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(section.data() + at), expected.size()), expected);
        for (const QString& content : { QStringLiteral("Gate-7"), QStringLiteral("Café 7") }) {
            // Both lengths (the text's, no file), then the joined fields.
            const QByteArray style = TextCodec::Encode(content + QStringLiteral("{)&(}b{)&(}"), codePage);
            std::vector<uint8_t> entry;
            BigEndian::Append24(entry, static_cast<uint32_t>(style.size()));
            BigEndian::Append24(entry, 0);
            entry.insert(entry.end(), style.begin(), style.end());
            // The entry, with both 24-bit lengths in front, must appear somewhere in the section.
            EXPECT_NE(std::search(section.begin(), section.end(), entry.begin(), entry.end()), section.end())
                << content.toStdString();
        }
    }
    TextCodec::SetAnsiCodePage(previous);
}
