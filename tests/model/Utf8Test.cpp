#include "model/Utf8.h"

#include <gtest/gtest.h>

// The fast decoder must agree with Qt's standard decoding on valid text and
// on every kind of invalid sequence, at every alignment of the fast path.
TEST(Utf8, AgreesWithTheStandardDecoding)
{
    const QByteArray samples[] = {
        "plain ascii that is longer than sixteen bytes, to use the wide path",
        "\xE4\xB8\xAD\xE6\x96\x87 mixed \xC3\xA9 text \xF0\x9F\x98\x80 end",
        "\xC0\x80 overlong",
        "\xED\xA0\x80 surrogate",
        "\xF4\x90\x80\x80 too big",
        "\xFF\xFE bad lead",
        "cut \xE4\xB8",
        "cut \xF0\x9F\x98",
        "\x80 lone continuation",
        "\xE4\x41\x42 bad continuation",
    };
    for (const QByteArray& sample : samples) {
        for (int pad = 0; pad < 17; ++pad) {
            const QByteArray bytes = QByteArray(pad, 'x') + sample + QByteArray(pad, 'y');
            EXPECT_EQ(kavet::DecodeUtf8(bytes), QString::fromUtf8(bytes)) << sample.toHex().toStdString();
            // The check made while decoding finds what the separate check finds.
            qsizetype invalid = -2;
            kavet::DecodeUtf8(bytes, &invalid);
            EXPECT_EQ(invalid, kavet::FirstInvalidUtf8(bytes)) << sample.toHex().toStdString();
        }
    }
    EXPECT_TRUE(kavet::DecodeUtf8(QByteArrayView()).isEmpty());
}

// Zero bytes dropped while decoding, wherever they fall in the fast paths.
TEST(Utf8, DropsZeroBytesWhenAsked)
{
    for (int at = 0; at < 40; ++at) {
        QByteArray bytes = QByteArray(40, 'a') + "\xC3\xA9";
        bytes[at] = '\0';
        QByteArray expected = bytes;
        expected.remove(at, 1);
        EXPECT_EQ(kavet::DecodeUtf8(bytes, nullptr, kavet::ZeroBytes::Drop), QString::fromUtf8(expected))
            << at;
        EXPECT_EQ(kavet::DecodeUtf8(bytes).size(), 41) << at;
    }
}
