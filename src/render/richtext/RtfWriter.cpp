#include "render/richtext/RtfWriter.h"

#include "render/richtext/RichTextUnits.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <vector>

namespace kavet {

namespace {

// Appends `text` escaped for RTF text: control characters of RTF escaped,
// everything outside printable ASCII as \uN?.
void AppendText(QByteArray& out, QStringView text)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u >= 0x20 && u < 0x7F) {
            out += static_cast<char>(u);
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator) {
            continue;
        } else {
            out += "\\u" + QByteArray::number(u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u))
                + '?';
        }
    }
}

// Index of `value` in `list`, appended when missing.
template<typename T> int IndexOf(std::vector<T>& list, const T& value)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value) {
            return static_cast<int>(i);
        }
    }
    list.push_back(value);
    return static_cast<int>(list.size() - 1);
}

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& doc)
        : doc_(doc)
    {
        fonts_.push_back(doc.defaultFont().family());
        colors_.push_back(QRgb(0)); // entry 0: automatic
    }

    QByteArray Write()
    {
        QByteArray body;
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            body += "\\pard";
            body += Paragraph(block.blockFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                body += Character(fragment.charFormat());
                body += ' ';
                AppendText(body, fragment.text());
            }
            body += Character(block.charFormat());
            body += "\\par\n";
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + QByteArray::number(static_cast<int>(i)) + "\\fnil\\fcharset134 ";
            QString name = fonts_[i];
            name.remove(u';');
            AppendText(out, name);
            out += ";}";
        }
        out += "}\n{\\colortbl;";
        for (size_t i = 1; i < colors_.size(); ++i) {
            const QColor c(colors_[i]);
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                + "\\blue" + QByteArray::number(c.blue()) + ';';
        }
        out += "}\n";
        out += Background();
        out += "\\viewkind4\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    QByteArray Background() const
    {
        const QBrush brush = doc_.rootFrame()->frameFormat().background();
        if (brush.style() == Qt::NoBrush) {
            return {};
        }
        const QColor c = brush.color();
        const uint colorRef = static_cast<uint>(c.red()) | (static_cast<uint>(c.green()) << 8)
            | (static_cast<uint>(c.blue()) << 16);
        return "\\viewbksp1{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv "
            + QByteArray::number(colorRef) + "}}{\\sp{\\sn fFilled}{\\sv 1}}}}}\n";
    }

    static QByteArray Paragraph(const QTextBlockFormat& f)
    {
        QByteArray out;
        const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter) {
            out += "\\qc";
        } else if (align & Qt::AlignJustify) {
            out += "\\qj";
        } else if (align & (Qt::AlignRight | Qt::AlignTrailing)) {
            out += "\\qr";
        } else {
            out += "\\ql";
        }
        using Mode = RichTextUnits::LineSpacing::Mode;
        const RichTextUnits::LineSpacing spacing = RichTextUnits::SpacingOf(f);
        switch (spacing.mode) {
        case Mode::Multiple:
            out += "\\sl" + QByteArray::number(spacing.value * 12) + "\\slmult1";
            break;
        case Mode::Exact:
            out += "\\sl-" + QByteArray::number(spacing.value) + "\\slmult0";
            break;
        case Mode::AtLeast:
            out += "\\sl" + QByteArray::number(spacing.value) + "\\slmult0";
            break;
        case Mode::Single:
            break;
        }
        return out;
    }

    QByteArray Character(const QTextCharFormat& f)
    {
        QString family = RichTextUnits::Family(f);
        if (family.isEmpty()) {
            family = fonts_.front();
        }
        int pixels = RichTextUnits::PixelSize(f);
        if (pixels <= 0) {
            pixels = doc_.defaultFont().pixelSize() > 0
                ? doc_.defaultFont().pixelSize()
                : static_cast<int>(std::lround(doc_.defaultFont().pointSizeF() * 96.0 / 72.0));
        }
        QByteArray out = "\\plain\\f" + QByteArray::number(IndexOf(fonts_, family)) + "\\fs"
            + QByteArray::number(RichTextUnits::HalfPointsFromPixels(pixels));
        if (f.fontWeight() >= QFont::DemiBold) {
            out += "\\b";
        }
        if (f.fontItalic()) {
            out += "\\i";
        }
        if (f.fontUnderline()) {
            out += "\\ul";
        }
        if (f.fontStrikeOut()) {
            out += "\\strike";
        }
        if (f.foreground().style() != Qt::NoBrush) {
            out += "\\cf" + QByteArray::number(ColorIndex(f.foreground().color()));
        }
        if (f.background().style() != Qt::NoBrush) {
            out += "\\cb" + QByteArray::number(ColorIndex(f.background().color()));
        }
        return out;
    }

    int ColorIndex(const QColor& c)
    {
        // Entry 0 is "automatic", so a colour is always looked up from 1.
        for (size_t i = 1; i < colors_.size(); ++i) {
            if (colors_[i] == c.rgb()) {
                return static_cast<int>(i);
            }
        }
        colors_.push_back(c.rgb());
        return static_cast<int>(colors_.size() - 1);
    }

    const QTextDocument& doc_;
    std::vector<QString> fonts_;
    std::vector<QRgb> colors_;
};

} // namespace

QByteArray WriteRtf(const QTextDocument& doc)
{
    return RtfWriter(doc).Write();
}

} // namespace kavet
