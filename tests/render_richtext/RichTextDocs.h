#pragma once

#include "render/Fonts.h"
#include "render/richtext/RichTextUnits.h"
#include "render/richtext/RtfFile.h"

#include <QFontMetrics>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace kavet::testing {

// Test documents in the Song face, whose CJK characters are exactly as
// wide as the font is high: text widths are known to the pixel.
inline const QString kSongFace = QStringLiteral("宋体");

inline QTextCharFormat SongFormat(int pixels = 16)
{
    QTextCharFormat f;
    RichTextUnits::SetFamily(f, kSongFace);
    RichTextUnits::SetPixelSize(f, pixels);
    return f;
}

// One paragraph per entry, each with `block` as its paragraph format.
inline void FillDocument(QTextDocument& doc, const QStringList& paragraphs, int pixels = 16,
    const QTextBlockFormat& block = QTextBlockFormat())
{
    doc.clear();
    QTextCursor c(&doc);
    c.setBlockFormat(block);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            c.insertBlock(block, SongFormat(pixels));
        }
        c.insertText(paragraphs[i], SongFormat(pixels));
    }
}

// `count` CJK characters.
inline QString Characters(int count)
{
    static const QString pool = QStringLiteral("字幕显示测试文本内容多行单行页面效果居中底部顶部");
    QString text;
    for (int i = 0; i < count; ++i) {
        text += pool[i % pool.size()];
    }
    return text;
}

// The precondition of every width in these tests.
inline void ExpectSongWidths()
{
    FontDescription desc;
    desc.face = kSongFace;
    desc.height = 16;
    ASSERT_EQ(QFontMetrics(MakeFont(desc)).horizontalAdvance(Characters(4)), 64)
        << "the Song face (fonts-arphic-uming) is needed for these tests";
}

} // namespace kavet::testing
