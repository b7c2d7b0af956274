#include "compiler/ArchiveSection.h"

#include "model/AppPaths.h"
#include "model/BigEndian.h"
#include "model/ItemKind.h"
#include "model/MessageSink.h"
#include "model/StyleText.h"
#include "model/TextCodec.h"
#include "render/background/BackgroundPictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace kavet {

namespace {

void AppendText(std::vector<uint8_t>& out, const QString& text, int lengthBytes)
{
    const QByteArray bytes = TextCodec::ToAnsi(text);
    if (lengthBytes == 1) {
        BigEndian::Append8(out, static_cast<uint32_t>(bytes.size()));
    } else if (lengthBytes == 2) {
        BigEndian::Append16(out, static_cast<uint32_t>(bytes.size()));
    } else {
        BigEndian::Append24(out, static_cast<uint32_t>(bytes.size()));
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendBlock(std::vector<uint8_t>& out, const QByteArray& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Reserves `count` BE24 entries and returns where the first one is.
size_t ReserveEntries(std::vector<uint8_t>& out, size_t count)
{
    const size_t at = out.size();
    out.insert(out.end(), count * 3, 0);
    return at;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString DateNumbers(const QDateTime& when)
{
    const QDate d = when.date();
    return d.isValid() ? QStringLiteral("%1|%2|%3").arg(d.year()).arg(d.month()).arg(d.day())
                       : QStringLiteral("0|0|0");
}

QString TimeNumbers(const QDateTime& when)
{
    const QTime t = when.time();
    return when.isValid() && t.isValid()
        ? QStringLiteral("%1|%2|%3").arg(t.hour()).arg(t.minute()).arg(t.second())
        : QStringLiteral("-1|-1|-1");
}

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
        QString::number(p.Speed), QString::number(p.Style), QString::number(p.backgroundKind),
        Digits(p.bgColors), QString::number(p.bgSpeed), QString::number(p.bgMovement),
        QString::number(p.ColorNegate ? 1 : 0), QString::number(p.bgHorizontalAlign),
        QString::number(p.bgVerticalAlign), QString::number(p.elementsPerRow),
        QString::number(p.elementsPerColumn), QString::number(p.bgReserved[0]),
        QString::number(p.bgReserved[1]), p.FilePath };
    return parts.join(u'|');
}

QString ArchiveAreaText(const CAreaInfo& a)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|")
               .arg(a.Type)
               .arg(a.ItemCount())
               .arg(a.rect.top)
               .arg(a.rect.left)
               .arg(a.rect.right)
               .arg(a.rect.bottom)
               .arg(a.Border == 1 ? 1 : 0)
               .arg(a.Color)
               .arg(a.MoveWay)
        + a.Name;
}

ArchiveSectionWriter::ArchiveSectionWriter(ProjectTree& tree)
    : tree_(tree)
{
}

bool ArchiveSectionWriter::Append(std::vector<uint8_t>& out, NodeId screenNode)
{
    const CScreenInfo* screen = tree_.ScreenOf(screenNode);
    if (!screen) {
        error_ = QStringLiteral("no screen");
        return false;
    }
    // The section is written straight into `out`; its positions count from
    // its own first byte, and a failure takes it out again.
    base_ = out.size();
    std::vector<uint8_t>& section = out;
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
    AppendText(section, ArchiveCommunicationText(*screen), 1);
    AppendText(section, screen->Brightness, 2);
    AppendText(section, screen->Name, 1);
    AppendText(section, screen->Switch, 2);
    AppendText(section, screen->Timing, 2);

    BigEndian::Put24(section, base_ + 6, Position(section));
    const auto& programs = tree_.Children(screenNode);
    BigEndian::Append8(section, static_cast<uint32_t>(programs.size()));
    const size_t entries = ReserveEntries(section, programs.size());
    section.insert(section.end(), { 0, 0 });
    for (size_t i = 0; i < programs.size(); ++i) {
        BigEndian::Put24(section, entries + 3 * i, Position(section));
        if (!WriteProgram(section, programs[i])) {
            out.resize(base_);
            return false;
        }
    }
    BigEndian::Put32(section, base_ + 2, Position(section));
    return true;
}

bool ArchiveSectionWriter::WriteProgram(std::vector<uint8_t>& section, NodeId programNode)
{
    const CProgramInfo& program = *tree_.ProgramOf(programNode);
    const auto& areas = tree_.Children(programNode);
    BigEndian::Append8(section, static_cast<uint32_t>(areas.size()));
    const size_t entries = ReserveEntries(section, areas.size());
    const QByteArray text = TextCodec::ToAnsi(ArchiveProgramText(program));
    const QString background = LocateBackgroundFile(program.FilePath, AppPaths::Current());
    const QByteArray file = background.isEmpty() ? QByteArray() : ReadFile(background);
    BigEndian::Append24(section, static_cast<uint32_t>(text.size()));
    BigEndian::Append24(section, static_cast<uint32_t>(file.size()));
    AppendBlock(section, text);
    AppendBlock(section, file);
    for (size_t i = 0; i < areas.size(); ++i) {
        BigEndian::Put24(section, entries + 3 * i, Position(section));
        if (!WriteArea(section, areas[i])) {
            return false;
        }
    }
    return true;
}

bool ArchiveSectionWriter::WriteArea(std::vector<uint8_t>& section, NodeId areaNode)
{
    const CAreaInfo& area = *tree_.AreaOf(areaNode);
    BigEndian::Append8(section, static_cast<uint32_t>(area.ItemCount()));
    const size_t entries = ReserveEntries(section, static_cast<size_t>(area.ItemCount()));
    AppendText(section, ArchiveAreaText(area), 3);
    for (int i = 0; i < area.ItemCount(); ++i) {
        QByteArray media;
        if (!MediaOf(*area.Item(i), media)) {
            return false;
        }
        BigEndian::Put24(section, entries + 3 * static_cast<size_t>(i), Position(section));
        CInfo& item = *area.Item(i);
        item.ExchangeStyle(true);
        const QByteArray style = TextCodec::ToAnsi(StyleText::Join(item.styleFields));
        BigEndian::Append24(section, static_cast<uint32_t>(style.size()));
        BigEndian::Append24(section, static_cast<uint32_t>(media.size()));
        AppendBlock(section, style);
        AppendBlock(section, media);
    }
    return true;
}

bool ArchiveSectionWriter::MediaOf(CInfo& item, QByteArray& bytes)
{
    const bool hasMedia = HasMediaFile(item.kind) || item.kind == kKindAnimation;
    const QString path = AppPaths::Current().Resolve(item.content);
    if (!hasMedia || item.content.isEmpty() || !QFileInfo(path).isFile()) {
        return true;
    }
    const QString suffix = QFileInfo(path).suffix();
    if (item.kind != kKindPicture || suffix.compare(u"png", Qt::CaseInsensitive) == 0) {
        bytes = ReadFile(path);
        return true;
    }
    // Pictures travel as PNG: convert once, beside the original, and keep
    // the item pointing at the converted file.
    QImage image;
    if (!image.load(path)) {
        error_ = QStringLiteral("打开图片失败，请重试！");
        tree_.Messages().Show(Message { QString(), error_, QStringLiteral("Prompt"), MessageStyle::Warning });
        return false;
    }
    const qsizetype dot = item.content.lastIndexOf(u'.');
    const QString pngContent = (dot < 0 ? item.content : item.content.left(dot)) + QStringLiteral(".png");
    const QString pngPath = AppPaths::Current().Resolve(pngContent);
    if (!image.save(pngPath, "PNG")) {
        error_ = QStringLiteral("保存图片失败，请重试！");
        tree_.Messages().Show(Message { QString(), error_, QStringLiteral("Prompt"), MessageStyle::Warning });
        return false;
    }
    item.content = pngContent;
    bytes = ReadFile(pngPath);
    return true;
}

} // namespace kavet
