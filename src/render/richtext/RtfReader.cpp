#include "render/richtext/RtfReader.h"

#include "model/TextCodec.h"
#include "render/richtext/RichTextUnits.h"
#include "render/richtext/RtfTokenizer.h"
#include "render/richtext/RtfVocabulary.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace kavet {

namespace {

using namespace RtfVocabulary;

constexpr int kMaxDepth = 1024;
constexpr int kDefaultHalfPoints = 24;
// Line spacing parameters are held within 1584 points either way (the
// largest spacing word processors offer), so the arithmetic on them cannot
// overflow.
constexpr int kMaxLineSpacingTwips = 31680;

enum class Dest { Text, Skip, FontTable, ColorTable, Background, ShapeName, ShapeValue };

struct CharState {
    int font = -1; // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0; // index into the colour table, 0 = automatic
    int background = 0;
    bool operator==(const CharState&) const = default;
};

struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int sl = 0;
    bool slmult = false;
};

struct Group {
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct FontEntry {
    QString name;
    QByteArray codePage; // empty: the document's code page
};

// Paragraphs come from \par only; control characters, objects and the
// document's own frame marks are never text.
bool IsDocumentText(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u == u'\t') {
        return true;
    }
    return u >= 0x20 && u != QChar::ParagraphSeparator && u != QChar::ObjectReplacementCharacter
        && u != 0xFDD0 && u != 0xFDD1;
}

class RtfReader {
public:
    explicit RtfReader(QTextDocument& doc)
        : doc_(doc)
        , cursor_(&doc)
    {
        stack_.emplace_back();
    }

    // Checks what the build relies on: the "{\rtf" start and the nesting depth.
    static bool Validate(QByteArrayView bytes, Message* failure)
    {
        RtfTokenizer tokens(bytes);
        RtfToken t;
        if (!tokens.Next(t) || t.type != RtfToken::GroupStart || !tokens.Next(t) || t.type != RtfToken::Word
            || t.word != "rtf") {
            return FailWith(failure, MessageOf("RichTextDoesNotStartAsRtf"));
        }
        int depth = 1;
        while (tokens.Next(t) && depth > 0) {
            if (t.type == RtfToken::GroupStart && ++depth > kMaxDepth) {
                return FailWith(failure, MessageOf("RichTextNestedTooDeep", { QString::number(kMaxDepth) }));
            }
            if (t.type == RtfToken::GroupEnd) {
                --depth;
            }
        }
        return true;
    }

    // Builds the document from input that passed Validate.
    void Run(QByteArrayView bytes)
    {
        RtfTokenizer tokens(bytes);
        RtfToken t;
        tokens.Next(t);
        tokens.Next(t);
        Push();
        while (stack_.size() > 1 && tokens.Next(t)) {
            Handle(t);
        }
        FlushBytes();
        FlushText();
        Finish();
    }

private:
    Group& Top() { return stack_.back(); }

    void Push()
    {
        Group copy = Top();
        stack_.push_back(copy);
    }

    void Handle(const RtfToken& t)
    {
        if (t.type != RtfToken::Bytes && t.type != RtfToken::HexByte) {
            FlushBytes();
        }
        switch (t.type) {
        case RtfToken::GroupStart:
            skipFallback_ = 0;
            Push();
            starPending_ = false;
            return;
        case RtfToken::GroupEnd:
            skipFallback_ = 0;
            EndGroup();
            return;
        case RtfToken::Word:
            Word(t);
            return;
        case RtfToken::Symbol:
            Symbol(t.symbol);
            return;
        case RtfToken::HexByte:
            if (Top().dest == Dest::Skip || ConsumeFallback()) {
                return;
            }
            pendingBytes_.append(static_cast<char>(t.value));
            return;
        case RtfToken::Bytes:
            PlainBytes(t.bytes);
            return;
        case RtfToken::Binary:
            ConsumeFallback();
            return;
        }
    }

    // Plain characters: ASCII runs are text, other bytes are code page bytes
    // like \'hh, line ends are no text, and a \uN fallback is skipped first.
    void PlainBytes(QByteArrayView bytes)
    {
        if (Top().dest == Dest::Skip) {
            return;
        }
        QString run;
        for (char ch : bytes) {
            if (ch == '\r' || ch == '\n' || ConsumeFallback()) {
                continue;
            }
            if (static_cast<uint8_t>(ch) >= 0x80) {
                if (!run.isEmpty()) {
                    AddText(std::exchange(run, QString()));
                }
                pendingBytes_.append(ch);
            } else {
                FlushBytes();
                run += QLatin1Char(ch);
            }
        }
        if (!run.isEmpty()) {
            AddText(run);
        }
    }

    bool ConsumeFallback()
    {
        if (skipFallback_ > 0) {
            --skipFallback_;
            return true;
        }
        return false;
    }

    void EndGroup()
    {
        FlushBytes();
        const Group closing = Top();
        if (closing.dest == Dest::Text) {
            FlushText();
        }
        if (closing.dest == Dest::ShapeName) {
            shapeName_ = shapeText_.trimmed();
        } else if (closing.dest == Dest::ShapeValue && shapeName_ == u"fillColor") {
            bool ok = false;
            const uint value = shapeText_.trimmed().toUInt(&ok);
            if (ok) {
                background_ = QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
            }
        } else if (closing.dest == Dest::FontTable) {
            CommitFont();
        }
        if (stack_.size() == 2) {
            documentGroup_ = closing;
        }
        if (stack_.size() > 1) {
            stack_.pop_back();
        }
    }

    void SetDest(Dest dest)
    {
        if (Top().dest == Dest::Text) {
            FlushText();
        }
        Top().dest = dest;
    }

    void Word(const RtfToken& t)
    {
        const QByteArrayView w(t.word);
        const bool star = starPending_;
        starPending_ = false;
        Group& g = Top();
        if (g.dest == Dest::Skip) {
            return;
        }
        if (g.dest == Dest::Background || g.dest == Dest::ShapeName || g.dest == Dest::ShapeValue) {
            if (w == "sn") {
                g.dest = Dest::ShapeName;
                shapeText_.clear();
            } else if (w == "sv") {
                g.dest = Dest::ShapeValue;
                shapeText_.clear();
            }
            return;
        }
        if (ConsumeFallbackWord(w)) {
            return;
        }
        if (w == "fonttbl") {
            SetDest(Dest::FontTable);
        } else if (w == "colortbl") {
            SetDest(Dest::ColorTable);
            colorStarted_ = false;
        } else if (w == "background") {
            SetDest(Dest::Background);
        } else if (w == "fldrslt") {
            // The field's shown text stays.
        } else if (IsSkippedDestination(w) || (star && !IsKnownWord(w))) {
            SetDest(Dest::Skip);
        } else if (g.dest == Dest::FontTable) {
            FontTableWord(w, t);
        } else if (g.dest == Dest::ColorTable) {
            ColorWord(w, t);
        } else {
            TextWord(w, t);
        }
    }

    // A control word inside a \uN fallback counts as one skipped character.
    bool ConsumeFallbackWord(QByteArrayView w)
    {
        if (skipFallback_ > 0 && w != "u") {
            --skipFallback_;
            return true;
        }
        return false;
    }

    static bool IsKnownWord(QByteArrayView w) { return w == "background" || w == "fldinst"; }

    void FontTableWord(QByteArrayView w, const RtfToken& t)
    {
        if (w == "f") {
            CommitFont();
            fontNumber_ = t.value;
            fontName_.clear();
            fontCodePage_.clear();
        } else if (w == "fcharset") {
            fontCodePage_ = CodePageOfCharset(t.value);
        } else if (w == "u") {
            Unicode(t.value);
        }
    }

    void CommitFont()
    {
        if (fontNumber_ < 0) {
            return;
        }
        FlushBytes();
        QString name = fontName_.trimmed();
        if (name.endsWith(u';')) {
            name.chop(1);
        }
        if (!fonts_.contains(fontNumber_)) {
            fonts_[fontNumber_] = { name.trimmed(), fontCodePage_ };
        }
        fontNumber_ = -1;
    }

    void ColorWord(QByteArrayView w, const RtfToken& t)
    {
        const int v = std::clamp(t.value, 0, 255);
        if (w == "red") {
            pendingColor_.setRed(v);
        } else if (w == "green") {
            pendingColor_.setGreen(v);
        } else if (w == "blue") {
            pendingColor_.setBlue(v);
        } else {
            return;
        }
        colorStarted_ = true;
    }

    void TextWord(QByteArrayView w, const RtfToken& t)
    {
        Group& g = Top();
        CharState& ch = g.ch;
        const bool on = !t.hasValue || t.value != 0;
        if (w == "u") {
            Unicode(t.value);
        } else if (w == "uc") {
            g.uc = std::clamp(t.value, 0, 16);
        } else if (w == "ansicpg") {
            codePage_ = CodePageOfAnsiCpg(t.value);
        } else if (w == "deff") {
            defaultFont_ = t.value;
        } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
            Paragraph();
        } else if (w == "pard") {
            g.para = ParaState();
        } else if (w == "plain") {
            ch = CharState();
        } else if (w == "f") {
            ch.font = t.value;
        } else if (w == "fs") {
            ch.halfPoints = t.hasValue && t.value > 0 ? std::min(t.value, 3276) : kDefaultHalfPoints;
        } else if (w == "b") {
            ch.bold = on;
        } else if (w == "i") {
            ch.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash") {
            ch.underline = on;
        } else if (w == "ulnone") {
            ch.underline = false;
        } else if (w == "strike" || w == "striked") {
            ch.strike = on;
        } else if (w == "cf") {
            ch.color = t.value;
        } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
            ch.background = t.value;
        } else if (w == "ql") {
            g.para.align = Qt::AlignLeft;
        } else if (w == "qc") {
            g.para.align = Qt::AlignHCenter;
        } else if (w == "qr") {
            g.para.align = Qt::AlignRight;
        } else if (w == "qj") {
            g.para.align = Qt::AlignJustify;
        } else if (w == "sl") {
            g.para.sl = std::clamp(t.value, -kMaxLineSpacingTwips, kMaxLineSpacingTwips);
        } else if (w == "slmult") {
            g.para.slmult = t.value != 0;
        } else {
            const QChar special = SpecialCharacter(w);
            if (!special.isNull()) {
                AddText(QString(special));
            }
        }
    }

    void Symbol(char s)
    {
        if (s == '*') {
            starPending_ = true;
            return;
        }
        if (Top().dest == Dest::Skip) {
            return;
        }
        if (ConsumeFallback()) {
            return;
        }
        switch (s) {
        case '\\':
        case '{':
        case '}':
            AddText(QString(QChar(static_cast<char16_t>(s))));
            break;
        case '~':
            AddText(QString(QChar(0x00A0)));
            break;
        case '_':
            AddText(QString(QChar(0x2011)));
            break;
        case '\n':
        case '\r':
            if (Top().dest == Dest::Text) {
                Paragraph(); // "\" before a line end is a paragraph break
            }
            break;
        case '\t':
            AddText(QStringLiteral("\t"));
            break;
        default:
            break; // "\-" optional hyphen, "\:" index entry, "\|" formula
        }
    }

    void Unicode(int value)
    {
        const char16_t unit = static_cast<char16_t>(value < 0 ? value + 65536 : value);
        AddText(QString(QChar(unit)));
        skipFallback_ = Top().uc;
    }

    QByteArray CurrentCodePage() const
    {
        const Group& g = stack_.back();
        int font = g.dest == Dest::Text ? g.ch.font : -1;
        if (g.dest == Dest::FontTable) {
            if (!fontCodePage_.isEmpty()) {
                return fontCodePage_;
            }
        } else {
            if (font < 0) {
                font = defaultFont_;
            }
            const auto it = fonts_.find(font);
            if (it != fonts_.end() && !it->second.codePage.isEmpty()) {
                return it->second.codePage;
            }
        }
        return codePage_.isEmpty() || !TextCodec::IsKnownEncoding(codePage_) ? TextCodec::AnsiCodePage()
                                                                             : codePage_;
    }

    void FlushBytes()
    {
        if (pendingBytes_.isEmpty()) {
            return;
        }
        const QByteArray bytes = std::exchange(pendingBytes_, QByteArray());
        AddText(TextCodec::Decode(QByteArrayView(bytes), CurrentCodePage()));
    }

    void AddText(const QString& text)
    {
        switch (Top().dest) {
        case Dest::Text:
            if (!(Top().ch == textState_)) {
                FlushText();
                textState_ = Top().ch;
            }
            for (QChar ch : text) {
                if (IsDocumentText(ch)) {
                    pendingText_ += ch;
                }
            }
            break;
        case Dest::FontTable:
            for (QChar ch : text) {
                if (ch == u';') {
                    CommitFont();
                } else {
                    fontName_ += ch;
                }
            }
            break;
        case Dest::ColorTable:
            for (QChar ch : text) {
                if (ch == u';') {
                    colors_.push_back(colorStarted_ ? std::optional<QColor>(pendingColor_) : std::nullopt);
                    pendingColor_ = QColor(0, 0, 0);
                    colorStarted_ = false;
                }
            }
            break;
        case Dest::ShapeName:
        case Dest::ShapeValue:
            shapeText_ += text;
            break;
        default:
            break;
        }
    }

    QTextCharFormat Format(const CharState& ch) const
    {
        QTextCharFormat f;
        const int font = ch.font < 0 ? defaultFont_ : ch.font;
        const auto it = fonts_.find(font);
        if (it != fonts_.end() && !it->second.name.isEmpty()) {
            RichTextUnits::SetFamily(f, it->second.name);
        }
        RichTextUnits::SetPixelSize(f, RichTextUnits::PixelsFromHalfPoints(ch.halfPoints));
        f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(ch.italic);
        f.setFontUnderline(ch.underline);
        f.setFontStrikeOut(ch.strike);
        if (const std::optional<QColor> c = ColorAt(ch.color)) {
            f.setForeground(*c);
        }
        if (const std::optional<QColor> c = ColorAt(ch.background)) {
            f.setBackground(*c);
        }
        return f;
    }

    std::optional<QColor> ColorAt(int index) const
    {
        if (index <= 0 || static_cast<size_t>(index) >= colors_.size()) {
            return std::nullopt;
        }
        return colors_[static_cast<size_t>(index)];
    }

    void FlushText()
    {
        if (pendingText_.isEmpty()) {
            return;
        }
        cursor_.insertText(std::exchange(pendingText_, QString()), Format(textState_));
        endedWithParagraph_ = false;
    }

    QTextBlockFormat BlockFormat(const ParaState& para) const
    {
        QTextBlockFormat block;
        block.setAlignment(para.align);
        RichTextUnits::LineSpacing spacing;
        if (para.sl > 0 && para.slmult) {
            spacing = { RichTextUnits::LineSpacing::Mode::Multiple, (para.sl + 6) / 12 };
        } else if (para.sl < 0) {
            spacing = { RichTextUnits::LineSpacing::Mode::Exact, -para.sl };
        } else if (para.sl > 0) {
            spacing = { RichTextUnits::LineSpacing::Mode::AtLeast, para.sl };
        }
        RichTextUnits::SetSpacing(block, spacing);
        return block;
    }

    void EndBlock(const Group& g)
    {
        cursor_.setBlockFormat(BlockFormat(g.para));
        cursor_.setBlockCharFormat(Format(g.ch));
    }

    void Paragraph()
    {
        FlushBytes();
        FlushText();
        EndBlock(Top());
        cursor_.insertBlock();
        endedWithParagraph_ = true;
    }

    void Finish()
    {
        if (endedWithParagraph_ && cursor_.block().length() == 1) {
            // The last paragraph mark closes the last paragraph; it opens none.
            cursor_.deletePreviousChar();
        } else {
            EndBlock(stack_.size() > 1 ? Top() : documentGroup_);
        }
        if (background_) {
            QTextFrameFormat frame = doc_.rootFrame()->frameFormat();
            frame.setBackground(*background_);
            doc_.rootFrame()->setFrameFormat(frame);
        }
    }

    QTextDocument& doc_;
    QTextCursor cursor_;
    std::vector<Group> stack_;
    bool starPending_ = false;
    int skipFallback_ = 0;
    QByteArray pendingBytes_;
    QString pendingText_;
    CharState textState_;
    QByteArray codePage_;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    int fontNumber_ = -1;
    QString fontName_;
    QByteArray fontCodePage_;
    std::vector<std::optional<QColor>> colors_;
    QColor pendingColor_ { 0, 0, 0 };
    bool colorStarted_ = false;
    QString shapeName_;
    QString shapeText_;
    std::optional<QColor> background_;
    Group documentGroup_;
    bool endedWithParagraph_ = false;
};

bool IsBlank(QByteArrayView bytes)
{
    for (char ch : bytes) {
        if (ch != ' ' && ch != '\r' && ch != '\n' && ch != '\t' && ch != '\0') {
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadRtf(QByteArrayView bytes, QTextDocument& doc, Message* failure)
{
    if (!IsBlank(bytes) && !RtfReader::Validate(bytes, failure)) {
        return false;
    }
    doc.clear();
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.clearBackground();
    doc.rootFrame()->setFrameFormat(frame);
    if (!IsBlank(bytes)) {
        RtfReader(doc).Run(bytes);
    }
    return true;
}

} // namespace kavet
