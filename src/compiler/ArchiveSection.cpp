/*
 * Appends an archive section describing one screen, with its programs, areas and items, to a
 * caller's byte vector. Append writes the screen header and texts, then WriteProgram, WriteArea
 * and PutStyleAndFile each go one level down. Each level writes a one-byte child count and
 * reserves a table of BE24 entries; just before each child is written, its entry is filled with
 * the current position. Texts pass through Encode, which requires an exact round trip through the
 * code page and a length that fits the length field. Any refusal shows a warning, keeps it as
 * Error() and makes Append cut the vector back to where the section began. Pictures that are not
 * PNG are converted on disk, and the item's content is changed to point at the converted file.
 */
#include "compiler/ArchiveSection.h"

#include "model/AppPaths.h"
#include "model/AtomicFile.h"
#include "model/BigEndian.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/StyleText.h"
#include "model/TextCodec.h"
#include "render/background/BackgroundPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <algorithm>

namespace kavet {

namespace {

// Every entry Put24 writes, and every block length, must be at most 0xFFFFFF. PutEntry and
// FitsBlock refuse anything larger.
constexpr uint32_t kMaxPosition = 0xFFFFFF; // positions and block lengths are BE24
// Message key used both when a picture cannot be loaded and when it cannot be encoded as PNG.
constexpr const char* kPictureNotLoaded = "FalidToLoadBitmap";

// The characters of `text` that do not come back unchanged from the code
// page (each once, in order).
QString LostCharacters(const QString& text)
{
    QString lost;
    // Going through UCS-4 keeps a surrogate pair together as one character, so it is tested and
    // reported as a unit.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (TextCodec::FromAnsi(TextCodec::ToAnsi(one)) != one && !lost.contains(one)) {
            lost += one;
        }
    }
    return lost;
}

// A text as a message names it: quoted, long ones cut.
QString Quoted(const QString& text)
{
    // Example: a 50-character text shows as its first 40 characters plus "...", all inside quotes.
    constexpr int kShown = 40;
    return u'"' + (text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text) + u'"';
}

// Whether every character of `text` is one of 1 to 127, which a code page
// that keeps ASCII writes as the same byte.
bool IsPlainAscii(QStringView text)
{
    // unicode() minus 1u is unsigned, so 0 wraps to a huge value and fails the test. Only 1 to 127
    // pass, and an empty text counts as plain.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; });
}

void AppendBlock(std::vector<uint8_t>& out, const QByteArray& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Both BE24 lengths, then the text and the file.
void AppendTextAndFile(std::vector<uint8_t>& out, const QByteArray& text, const QByteArray& file)
{
    // The lengths are cast without a check here; callers run Encode and FitsBlock first so that
    // both fit in 24 bits.
    BigEndian::Append24(out, static_cast<uint32_t>(text.size()));
    BigEndian::Append24(out, static_cast<uint32_t>(file.size()));
    AppendBlock(out, text);
    AppendBlock(out, file);
}

// Reserves `count` BE24 entries and returns where the first one is.
size_t ReserveEntries(std::vector<uint8_t>& out, size_t count)
{
    const size_t at = out.size();
    // The zero bytes are later overwritten one by one by PutEntry, each at at + 3 * i.
    out.insert(out.end(), count * 3, 0);
    return at;
}

// An invalid date is written as "0|0|0" rather than left out, so the program text keeps its field
// count.
QString DateNumbers(const QDateTime& when)
{
    const QDate d = when.date();
    return d.isValid() ? QStringLiteral("%1|%2|%3").arg(d.year()).arg(d.month()).arg(d.day())
                       : QStringLiteral("0|0|0");
}

// Numbers are not zero-padded: 9:05:00 becomes "9|5|0". A missing time becomes "-1|-1|-1".
QString TimeNumbers(const QDateTime& when)
{
    const QTime t = when.time();
    return when.isValid() && t.isValid()
        ? QStringLiteral("%1|%2|%3").arg(t.hour()).arg(t.minute()).arg(t.second())
        : QStringLiteral("-1|-1|-1");
}

// Values are concatenated with no separator, e.g. weekday flags 1,0,1 give "101".
template<typename Flags> QString Digits(const Flags& flags)
{
    QString text;
    for (auto flag : flags) {
        text += QString::number(flag);
    }
    return text;
}

} // namespace

QString ArchiveCommunicationText(const CScreenInfo& s)
{
    if (s.Mode == 0 || s.Mode == 1) {
        // Serial modes give "mode|para1|para2", with para2 printed as a signed 32-bit number. The
        // network mode has only one parameter.
        return QStringLiteral("%1|%2|%3").arg(s.Mode).arg(s.para1).arg(static_cast<int32_t>(s.para2));
    }
    if (s.Mode == CScreenInfo::kModeNetwork) {
        return QStringLiteral("%1|%2").arg(s.Mode).arg(s.para1Net);
    }
    return QString::number(s.Mode);
}

QString ArchiveProgramText(const CProgramInfo& p)
{
    QStringList parts { p.Name, QString::number(p.Type), QString::number(p.playSeconds),
        DateNumbers(p.startDate), DateNumbers(p.endDate), TimeNumbers(p.startTime), TimeNumbers(p.endTime),
        Digits(p.weekdays), QString::number(p.Show == 1 ? 1 : 0), QString::number(p.Border),
        QString::number(p.Height), QString::number(p.patternLength), QString::number(p.Steps),
        QString::number(p.Speed), QString::number(p.Style), QString::number(p.SentBackgroundKind()),
        Digits(p.bgColors), QString::number(p.bgSpeed), QString::number(p.bgMovement),
        QString::number(p.ColorNegate ? 1 : 0), QString::number(p.bgHorizontalAlign),
        QString::number(p.bgVerticalAlign), QString::number(p.elementsPerRow),
        QString::number(p.elementsPerColumn), QString::number(p.bgReserved[0]),
        QString::number(p.bgReserved[1]), p.FilePath };
    // The joined text has a fixed order of 27 parts, the name first and the background file path
    // last. Show and ColorNegate are reduced to 0 or 1.
    return parts.join(u'|');
}

QString ArchiveAreaText(const CAreaInfo& a)
{
    QString text;
    text.reserve(48 + a.Name.size());
    // Every number is followed by '|', and the name comes last. Example: type 0, 2 items, rect top
    // 0, left 0, right 64, bottom 32, border 1, color 1, move 0 gives "0|2|0|0|64|32|1|1|0|" plus
    // the name.
    for (int value : { int { a.Type }, a.ItemCount(), a.rect.top, a.rect.left, a.rect.right, a.rect.bottom,
             a.Border == 1 ? 1 : 0, int { a.Color }, int { a.MoveWay } }) {
        text += QString::number(value);
        text += u'|';
    }
    return text + a.Name;
}

ArchiveSectionWriter::ArchiveSectionWriter(ProjectTree& tree, MediaFiles* media)
    : tree_(tree)
    , media_(media != nullptr ? *media : ownMedia_.emplace(tree.Environment().Media()))
{
}

bool ArchiveSectionWriter::Append(std::vector<uint8_t>& out, NodeId screenNode)
{
    // The error and the refusal flag are reset on every call, so Error() only ever describes the
    // last Append.
    error_ = {};
    refused_ = false;
    const CScreenInfo* screen = tree_.ScreenOf(screenNode);
    if (!screen) {
        // A missing screen sets the error without Warn, so no warning is shown to the tree's
        // messages.
        error_ = MessageOf(keys::kNoScreen);
        return false;
    }
    // The section is written straight into `out`; its positions count from
    // its own first byte, and a failure takes it out again.
    base_ = out.size();
    std::vector<uint8_t>& section = out;
    // The section starts with 00 01. Bytes 2 to 5 receive the section length at the end, and bytes
    // 6 to 8 receive the position of the program count.
    section.insert(section.end(), { 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0 });
    for (uint32_t v : { uint32_t(screen->Controller) }) {
        BigEndian::Append8(section, v);
    }
    BigEndian::Append16(section, screen->Width);
    BigEndian::Append16(section, screen->Height);
    for (uint8_t v : { screen->Colors, screen->OE, screen->DataPolarity, screen->ScanMode, screen->RowOrder,
             static_cast<uint8_t>(screen->ScanFrequency), static_cast<uint8_t>(screen->Pixels) }) {
        BigEndian::Append8(section, v);
    }
    const auto& programs = tree_.Children(screenNode);
    // The order is part of the format. The PutEntry at base_ + 6 runs right after the texts, so it
    // records where the program count begins.
    bool written = PutText(section, ArchiveCommunicationText(*screen), 1)
        && PutText(section, screen->Brightness, 2) && PutText(section, screen->Name, 1)
        && PutText(section, screen->Switch, 2) && PutText(section, screen->Timing, 2)
        && PutEntry(section, base_ + 6)
        && PutCount(section, programs.size(), keys::kTooManyPrograms, Quoted(screen->Name));
    if (written) {
        const size_t entries = ReserveEntries(section, programs.size());
        // Two zero bytes follow the program entry table before the first program.
        section.insert(section.end(), { 0, 0 });
        for (size_t i = 0; written && i < programs.size(); ++i) {
            // Stops at the first failure; the partial section is then removed below.
            written = PutEntry(section, entries + 3 * i) && WriteProgram(section, programs[i]);
        }
    }
    if (!written) {
        // Cutting back to base_ leaves whatever the vector held before Append untouched.
        out.resize(base_);
        return false;
    }
    // This is written last because the length is known only once every program is in place.
    BigEndian::Put32(section, base_ + 2, Position(section));
    return true;
}

bool ArchiveSectionWriter::WriteProgram(std::vector<uint8_t>& section, NodeId programNode)
{
    const CProgramInfo& program = *tree_.ProgramOf(programNode);
    const auto& areas = tree_.Children(programNode);
    if (!PutCount(section, areas.size(), keys::kTooManyAreas, Quoted(program.Name))) {
        return false;
    }
    const size_t entries = ReserveEntries(section, areas.size());
    // When no background file is found, an empty File is used and the block is written with a zero
    // file length.
    const QString background = LocateBackgroundFile(program.FilePath, tree_.Environment().Paths());
    const MediaFiles::File file = background.isEmpty() ? MediaFiles::File() : media_.Read(background);
    QByteArray text;
    // Both checks run before anything is appended, so a refusal here leaves nothing of this
    // program's text behind.
    if (!Encode(ArchiveProgramText(program), 3, text) || !FitsBlock(file.size, background)) {
        return false;
    }
    AppendTextAndFile(section, text, file.bytes);
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!PutEntry(section, entries + 3 * i) || !WriteArea(section, areas[i])) {
            return false;
        }
    }
    return true;
}

bool ArchiveSectionWriter::WriteArea(std::vector<uint8_t>& section, NodeId areaNode)
{
    const CAreaInfo& area = *tree_.AreaOf(areaNode);
    // Counts above 255 are refused by PutCount before the casts to int in the loop are reached.
    const size_t count = static_cast<size_t>(area.ItemCount());
    if (!PutCount(section, count, keys::kTooManyItems, Quoted(area.Name))) {
        return false;
    }
    const size_t entries = ReserveEntries(section, count);
    if (!PutText(section, ArchiveAreaText(area), 3)) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        CInfo& item = *area.Item(static_cast<int>(i));
        MediaFiles::File media;
        // MediaOf comes first because it may rewrite item.content to a converted PNG. The style
        // exchange and the path passed below then see the new content.
        if (!MediaOf(item, media) || !PutEntry(section, entries + 3 * i)) {
            return false;
        }
        item.ExchangeStyle(true);
        if (!PutStyleAndFile(section, item.styleFields, media, item.content)) {
            return false;
        }
    }
    return true;
}

// Returns false after a warning when the style text or the media block does not fit. Otherwise it
// appends both lengths, the style bytes and the media bytes.
bool ArchiveSectionWriter::PutStyleAndFile(
    std::vector<uint8_t>& out, const QStringList& fields, const MediaFiles::File& media, const QString& path)
{
    // The style text is the fields joined; when each is plain ASCII that the
    // code page keeps, its bytes are the characters themselves, written here
    // without joining or converting the text first.
    const qsizetype separators = fields.size() == 1 ? 0 : fields.size();
    // With one field there is no separator; with more, every field, the last included, is followed
    // by one. Example: fields "ab" and "c" with a one-character separator give 2 + 1 + 2 = 5
    // bytes.
    qsizetype length = separators * StyleText::kSeparator.size();
    bool plain = CodePageKeepsAscii();
    for (const QString& field : fields) {
        length += field.size();
        plain = plain && IsPlainAscii(field);
    }
    // An overlong plain text also takes this path, so that Encode refuses it with the usual
    // too-long message.
    if (!plain || length > qsizetype(kMaxPosition)) {
        QByteArray style;
        if (!Encode(StyleText::Join(fields), 3, style) || !FitsBlock(media.size, path)) {
            return false;
        }
        AppendTextAndFile(out, style, media.bytes);
        return true;
    }
    if (!FitsBlock(media.size, path)) {
        return false;
    }
    // Each ASCII character becomes exactly one byte, so the character count is the byte length.
    BigEndian::Append24(out, static_cast<uint32_t>(length));
    BigEndian::Append24(out, static_cast<uint32_t>(media.bytes.size()));
    const auto appendAscii = [&out](QStringView text) {
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(text.size()));
        std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
            [](QChar c) { return static_cast<uint8_t>(c.unicode()); });
    };
    for (const QString& field : fields) {
        appendAscii(field);
        if (separators != 0) {
            appendAscii(StyleText::kSeparator);
        }
    }
    AppendBlock(out, media.bytes);
    return true;
}

bool ArchiveSectionWriter::PutText(std::vector<uint8_t>& out, const QString& text, int lengthBytes)
{
    QByteArray bytes;
    if (!Encode(text, lengthBytes, bytes)) {
        return false;
    }
    // The length goes out big-endian in lengthBytes bytes. Example: size 300 with two bytes gives
    // 0x01, 0x2C.
    for (int shift = 8 * (lengthBytes - 1); shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(bytes.size() >> shift));
    }
    AppendBlock(out, bytes);
    return true;
}

bool ArchiveSectionWriter::CodePageKeepsAscii()
{
    // Tested once per writer and cached: every character from 1 to 127 must map to its own byte
    // and come back unchanged.
    if (!asciiKept_) {
        QString ascii;
        for (char16_t c = 1; c < 0x80; ++c) {
            ascii += QChar(c);
        }
        const QByteArray bytes = TextCodec::ToAnsi(ascii);
        asciiKept_ = bytes == ascii.toLatin1() && TextCodec::FromAnsi(bytes) == ascii;
    }
    return *asciiKept_;
}

bool ArchiveSectionWriter::Encode(const QString& text, int lengthBytes, QByteArray& bytes)
{
    if (IsPlainAscii(text) && CodePageKeepsAscii()) {
        bytes = text.toLatin1(); // the same bytes, without a round through the code page
    } else if (bytes = TextCodec::ToAnsi(text); TextCodec::FromAnsi(bytes) != text) {
        const QString lost = LostCharacters(text);
        return Refuse(
            "TheTextHasCharactersTheCodePageCannotHold", Quoted(text) + QStringLiteral(" (") + lost + u')');
    }
    // The limits are 255, 65535 and 0xFFFFFF for one, two and three length bytes.
    const qsizetype limit = (qsizetype(1) << (8 * lengthBytes)) - 1;
    if (bytes.size() > limit) {
        return Refuse("TheTextIsTooLongForTheScreenData", Quoted(text));
    }
    return true;
}

bool ArchiveSectionWriter::FitsBlock(qsizetype size, const QString& path)
{
    if (size > qsizetype(kMaxPosition)) {
        const QString name = Quoted(QDir::toNativeSeparators(path));
        return Refuse("TheTextIsTooLongForTheScreenData", name);
    }
    return true;
}

bool ArchiveSectionWriter::PutCount(
    std::vector<uint8_t>& out, size_t count, const char* key, const QString& owner)
{
    // A count is a single byte, so 256 programs, areas or items in one parent are refused.
    if (count > 255) {
        return Refuse(key, owner + u' ');
    }
    BigEndian::Append8(out, static_cast<uint32_t>(count));
    return true;
}

bool ArchiveSectionWriter::PutEntry(std::vector<uint8_t>& out, size_t at)
{
    // The position is checked before it is stored, so an entry never holds a value that would not
    // fit in BE24.
    if (Position(out) > kMaxPosition) {
        return Refuse("TheProgramIsTooLargeToExceedTheInvalidStorageSpace", QString());
    }
    BigEndian::Put24(out, at, Position(out));
    return true;
}

bool ArchiveSectionWriter::Refuse(const char* key, const QString& prefix)
{
    // refused_ marks a failure caused by the content's limits; a plain Warn does not set it.
    refused_ = true;
    Message message = MessageOf(key);
    message.prefix = prefix;
    return Warn(std::move(message));
}

bool ArchiveSectionWriter::Warn(Message message)
{
    // Every failure goes out as a warning to the tree's messages and is also kept as Error().
    message.style = MessageStyle::Warning;
    tree_.Messages().Show(message);
    error_ = std::move(message);
    return false;
}

bool ArchiveSectionWriter::MediaOf(CInfo& item, MediaFiles::File& media)
{
    const bool hasMedia = UsesMediaFile(item.kind);
    // Items without a media file, or with no content, and content that does not name an existing
    // file, all succeed with an empty media block.
    if (!hasMedia || item.content.isEmpty()) {
        return true;
    }
    const QString path = item.paths.Resolve(item.content);
    const MediaFiles::File file = media_.Read(path);
    if (!file.isFile) {
        return true;
    }
    // Non-picture media and PNG pictures are sent exactly as read.
    if (item.kind != kKindPicture || path.endsWith(u".png", Qt::CaseInsensitive)) {
        media = file;
        return true;
    }
    // Pictures travel as PNG: convert once, beside the original, and keep
    // the item pointing at the converted file.
    QImage image;
    if (!image.load(path)) {
        Message message = MessageOf(kPictureNotLoaded);
        message.prefix = Quoted(QDir::toNativeSeparators(path)) + QStringLiteral(": ");
        return Warn(std::move(message));
    }
    // Only the part after the last dot is replaced. Content with no dot simply gets ".png" added.
    const qsizetype dot = item.content.lastIndexOf(u'.');
    const QString pngContent = (dot < 0 ? item.content : item.content.left(dot)) + QStringLiteral(".png");
    const QString pngPath = item.paths.Resolve(pngContent);
    QByteArray png;
    QBuffer buffer(&png);
    Message failure;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return Warn(MessageOf(kPictureNotLoaded));
    }
    // The converted file and the changed content stay in place even if the section later fails.
    if (!WriteFileAtomically(pngPath, png, &failure)) {
        return Warn(std::move(failure));
    }
    item.content = pngContent;
    // Forget drops any earlier read of a file at the PNG path, so the next Read returns the
    // freshly written bytes.
    media_.Forget(pngPath); // what was read of it before is replaced
    media = media_.Read(pngPath);
    return true;
}

} // namespace kavet
