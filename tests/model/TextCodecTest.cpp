#include "model/TextCodec.h"

#include <gtest/gtest.h>

namespace kavet {
namespace {

// Converters are kept open between texts: each text is still converted as
// by a converter just opened, whatever the text before left it in (a shift
// state, a byte order mark written, a damaged sequence).
TEST(TextCodec, EachTextConvertsAsIfAlone)
{
    const QString plain = QStringLiteral("Gate 7");
    const QString han = QStringLiteral("门口7号");
    const QString kana = QStringLiteral("入口カナ");
    for (const char* name : { "GBK", "ISO-2022-JP", "UTF-16", "UTF-16BE", "CP1252", "BIG5" }) {
        SCOPED_TRACE(name);
        const QByteArray encoding(name);
        const QString text = encoding == "CP1252" ? QStringLiteral("Café")
            : encoding == "ISO-2022-JP"           ? kana
            : encoding == "BIG5"                  ? QStringLiteral("門口7號")
                                                  : han;
        const QByteArray first = TextCodec::Encode(text, encoding);
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(TextCodec::Decode(first, encoding), text);
        // Texts that end shifted or carry undecodable bytes, in between.
        TextCodec::Encode(text + text, encoding);
        TextCodec::Decode(first.left(first.size() - 1), encoding);
        TextCodec::Decode(QByteArray("\xFF\xFE\x1B$B", 5), encoding);
        EXPECT_EQ(TextCodec::Encode(text, encoding), first);
        EXPECT_EQ(TextCodec::Decode(first, encoding), text);
        EXPECT_EQ(TextCodec::Encode(plain, encoding), TextCodec::Encode(plain, encoding));
        EXPECT_EQ(TextCodec::FirstUndecodable(first, encoding), -1);
    }
    EXPECT_TRUE(TextCodec::IsKnownEncoding("gbk"));
    EXPECT_FALSE(TextCodec::IsKnownEncoding("NO-SUCH-ENCODING"));
}

} // namespace
} // namespace kavet
