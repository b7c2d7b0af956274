/*
 * Checks StyleText's layers: Join and Split turn a field list into one delimited string and back,
 * EncodeBase64 and DecodeBase64 use a base64 variant with its own fill symbol, and Encode then
 * Decode must give back any field list.
 */
#include "model/StyleText.h"

#include <gtest/gtest.h>

using namespace kavet;

TEST(StyleText, JoinAndSplit)
{
    // Join ends each field with the separator when there are two or more. Split keeps only fields
    // closed by a separator, so any text after the last one is dropped.
    struct Case {
        QStringList fields;
        QString joined;
        QStringList readBack;
    } cases[] = {
        { {}, "", {} },
        { { "a" }, "a", {} }, // a single field stands alone and does not read back
        { { "a", "b" }, "a{)&(}b{)&(}", { "a", "b" } },
        { { "", "x", "" }, "{)&(}x{)&(}{)&(}", { "", "x", "" } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StyleText::Join(c.fields), c.joined);
        EXPECT_EQ(StyleText::Split(c.joined), c.readBack) << c.joined.toStdString();
    }
    EXPECT_EQ(StyleText::Split("a{)&(}rest"), QStringList { "a" });
}

TEST(StyleText, Base64AlphabetAndFill)
{
    struct Case {
        QString text;
        QString encoded;
    } cases[] = {
        { "A", "QQA[" },
        { "AB", "QQBCAA[[" },
        { "ABC", "QQBCAEMA" },
        { QString(QChar(0xFBFF)), "--s[" },
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        for (QChar ch : c.text) {
            // Each character becomes two bytes, low byte first, so "A" gives 0x41 0x00 and encodes
            // to "QQA[" with one fill symbol.
            bytes.append(static_cast<char>(ch.unicode() & 0xFF));
            bytes.append(static_cast<char>(ch.unicode() >> 8));
        }
        EXPECT_EQ(StyleText::EncodeBase64(bytes), c.encoded) << c.encoded.toStdString();
        EXPECT_EQ(StyleText::DecodeBase64(c.encoded), bytes) << c.encoded.toStdString();
    }
    // Decoding stops at the first fill symbol; foreign symbols count as 0.
    EXPECT_EQ(StyleText::DecodeBase64(u"QQA[QQBC"), QByteArray("A\0", 2));
    EXPECT_EQ(StyleText::DecodeBase64(u"Q!==").size(), 3); // "=" is no fill here
    // Q is worth 16, and shifted up two bits that gives 0x40; the foreign "!" adds nothing.
    EXPECT_EQ(StyleText::DecodeBase64(u"Q!").at(0), static_cast<char>(0x40));
}

TEST(StyleText, FieldListsRoundTrip)
{
    const QStringList fields { QStringLiteral("请输入字幕"), "19", "", "a{b}&<c>" };
    EXPECT_EQ(StyleText::Decode(StyleText::Encode(fields)), fields);
}
