/*
 * Builds a screen's data file in memory and, when outputPath_ is set, writes it to disk. Build
 * settles the current screen and writes a 38-byte header, with a scan table block when the screen
 * has one. It then makes three passes over the programs: first the program, area and item header
 * records, then the items' generated data and the backgrounds, then the border records of shown
 * programs. The archive section, an end byte 0x04 and a trailer with lengths, a time stamp and
 * checksums follow. Each record kind is Reserved in SlotQueues by the record that refers to it and
 * Filled in the same order when it is written. Every range-checked number goes through one
 * FieldWriter.
 */
#include "compiler/ScreenDataBuilder.h"

#include "compiler/ArchiveSection.h"
#include "compiler/Records.h"
#include "compiler/ScanTableBlock.h"
#include "config/ConfigEnvironment.h"
#include "config/LanguageDocument.h"
#include "model/AppPaths.h"
#include "model/AtomicFile.h"
#include "model/BigEndian.h"
#include "model/ItemKind.h"
#include "model/MessageKeys.h"
#include "model/MessageSink.h"
#include "model/ModelEnvironment.h"
#include "model/ScanMode.h"
#include "render/CRenderInfo.h"
#include "render/EffectCatalogue.h"
#include "render/background/BackgroundPictures.h"
#include "render/background/CProgramBackground.h"
#include "render/border/BorderDrawer.h"

namespace kavet {

namespace {

// The smallest reservation for the output. ExpectedSize also starts counting from it.
constexpr size_t kReservedCapacity = 20480;
// An item whose content is wider or higher than this is refused before its header is written.
constexpr int kMaxContentSide = 65536;
constexpr size_t kMaxLengthValue = 0xFFFFFF; // the file length value is BE24
constexpr const char* kValueTooLarge = "TheValueDoesNotFitTheScreenDataPleaseReeditBeforeSending";

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

} // namespace

ScreenDataBuilder::ScreenDataBuilder(ProjectTree& tree, const LedConfig& config)
    : tree_(tree)
    , config_(config)
    , archive_([this](std::vector<uint8_t>& out, ProjectTree& t, NodeId screen, Message& error) {
        // The writer shares media_, so the archive takes the same file bytes that ExpectedSize
        // read for its estimate.
        ArchiveSectionWriter writer(t, &media_);
        if (writer.Append(out, screen) || !writer.Refused()) {
            return true; // a picture that cannot be converted only leaves the section out
        }
        // Only a refusal, meaning the screen itself cannot be stored, fails the build, and it
        // fails with the writer's message.
        error = writer.Error();
        return false;
    })
    , media_(tree.Environment().Media())
{
}

// Only records the reason in error_. Refuse below also shows it, as a warning.
bool ScreenDataBuilder::Fail(Message reason)
{
    error_ = std::move(reason);
    return false;
}

bool ScreenDataBuilder::Refuse(Message message)
{
    message.style = MessageStyle::Warning;
    tree_.Messages().Show(message);
    return Fail(std::move(message));
}

bool ScreenDataBuilder::Fail(const char* key, const QString& prefix, const QStringList& args)
{
    Message message = MessageOf(key, args);
    message.prefix = prefix;
    return Fail(std::move(message));
}

QString ScreenDataBuilder::AreaPlace(NodeId programNode, NodeId areaNode) const
{
    return Quoted(tree_.Text(programNode)) + u' ' + Quoted(tree_.Text(areaNode));
}

// Needs a misfit already kept by fields_. The prefix reads as place, value and range, for example
// "P1" "A1" 70000 (0-65535):, placed before the message.
bool ScreenDataBuilder::RefuseOverflow(const QString& where)
{
    Message message = MessageOf(kValueTooLarge);
    message.prefix = where + u' ' + fields_->Overflow()->Text() + QStringLiteral(": ");
    return Refuse(std::move(message));
}

// A non-zero screenNode that differs from the current one is selected first. After that the
// current screen is always the one built. On any failure, out keeps the bytes written so far and
// error_ holds the reason.
bool ScreenDataBuilder::Build(std::vector<uint8_t>& out, NodeId screenNode)
{
    if (screenNode != 0 && screenNode != tree_.CurrentScreenNode()) {
        tree_.Select(screenNode);
    }
    screenNode = tree_.CurrentScreenNode();
    screen_ = tree_.ScreenOf(screenNode);
    if (!screen_) {
        return Fail(keys::kNoScreen);
    }
    out.clear();
    out.reserve(std::max(kReservedCapacity, ExpectedSize(screenNode)));
    SlotQueues queues(out);
    Records::FieldWriter fields(out);
    // These point at Build's own locals, so the Write methods and DataPass may run only inside
    // this call.
    out_ = &out;
    slots_ = &queues;
    fields_ = &fields;
    k_ = screen_->PixelScale();

    WriteHeader();
    const auto& programs = tree_.Children(screenNode);
    // The header has already been appended when a screen without programs is refused.
    if (programs.empty()) {
        return Fail(keys::kScreenWithoutProgram, Quoted(screen_->Name) + QStringLiteral(": "));
    }
    // More than 255 programs is a misfit, which FieldsFit turns into a refusal named after the
    // screen.
    fields.Append8(static_cast<int64_t>(programs.size()));
    if (!FieldsFit([&] { return Quoted(screen_->Name); })) {
        return false;
    }
    // One program slot per program. Each WriteProgram fills one, in the same order.
    for (size_t i = 0; i < programs.size(); ++i) {
        queues.Reserve(SlotQueues::kProgram);
    }
    for (NodeId program : programs) {
        if (!WriteProgram(program)) {
            return false;
        }
    }
    // Item data and backgrounds go after all the records, in the order the headers reserved them.
    for (NodeId program : programs) {
        if (!DataPass(program)) {
            return false;
        }
    }
    // Border records come last and only for shown programs. This matches the border slots
    // WriteProgram reserved.
    for (NodeId program : programs) {
        const CProgramInfo& p = *tree_.ProgramOf(program);
        if (p.Show && !WriteBorderRecord(p)) {
            return false;
        }
    }
    // Header offset 34 gets the index of the last program byte, written before the archive section
    // is added.
    BigEndian::Put32(out, 34, static_cast<uint32_t>(out.size() - 1));
    Message archiveError;
    // A null archive_ leaves the section out.
    if (archive_ && !archive_(out, tree_, screenNode, archiveError)) {
        return Fail(archiveError);
    }
    out.push_back(0x04);
    // The trailer stores n + 1 and then adds 16 bytes. The message therefore gives sizes of the
    // finished file: out.size() + 16, against a largest size of 0xFFFFFF + 15.
    if (out.size() + 1 > kMaxLengthValue) {
        // The length field has three bytes: a larger file would carry a
        // wrong length and be refused or misread by the controller.
        return Fail(keys::kScreenDataTooLarge, {},
            { Quoted(screen_->Name), QString::number(out.size() + 16),
                QString::number(kMaxLengthValue + 15) });
    }
    WriteTrailer();
    // error_ is cleared only once the bytes are complete. Without an outputPath_, the file exists
    // only in out.
    error_ = {};
    if (outputPath_.isEmpty()) {
        return true;
    }
    Message failure;
    // A failed write records its message as the build's error.
    return WriteFile(out, outputPath_, &failure) || Fail(std::move(failure));
}

size_t ScreenDataBuilder::ExpectedSize(NodeId screenNode)
{
    // Records and item data as the areas estimate them, plus what the
    // archive section carries of each item: its style text and media file.
    // Reserving this once (with a sixteenth more for the items that cannot
    // estimate their data) keeps the file from being copied, and held
    // twice, as it grows.
    constexpr size_t kProgramTexts = 512, kAreaText = 128, kItemEntry = 16;
    size_t size = kReservedCapacity;
    for (NodeId program : tree_.Children(screenNode)) {
        size += kProgramTexts;
        for (NodeId areaNode : tree_.Children(program)) {
            const CAreaInfo& area = *tree_.AreaOf(areaNode);
            size += kAreaText + static_cast<size_t>(std::max(0, area.EstimateAreaDataSize()));
            for (const auto& item : area.Items()) {
                // The fields joined by single spaces.
                size_t style = static_cast<size_t>(std::max<qsizetype>(0, item->styleFields.size() - 1));
                for (const QString& field : item->styleFields) {
                    style += static_cast<size_t>(field.size());
                }
                // Allows two bytes per character of style text. Fields "ab" and "cde" count 5
                // characters plus 1 separator, so the item adds 16 + 12 = 28 bytes.
                size += kItemEntry + 2 * style;
                if (!item->content.isEmpty() && UsesMediaFile(item->kind)) {
                    // Reading through media_ here loads each file once for the compile.
                    size += static_cast<size_t>(media_.Read(item->paths.Resolve(item->content)).bytes.size());
                }
            }
        }
    }
    // An estimate of 32000 bytes reserves 34000.
    return size + size / 16;
}

// Leaves placeholders that the build fills later: the length at offsets 0 and 19, and positions at
// 5, 26 and 34. Every stored position is the index of a last byte (size - 1).
void ScreenDataBuilder::WriteHeader()
{
    std::vector<uint8_t>& out = *out_;
    const int zoom = tree_.Zoom();
    BigEndian::Append24(out, 0); // file length, written last
    // Controller 0xFE is stored as 0x60.
    BigEndian::Append8(out, screen_->Controller == 0xFE ? 0x60 : screen_->Controller);
    BigEndian::Append8(out, 0xFF);
    BigEndian::Append32(out, 0); // last byte of header and scan block
    // Sizes are stored in LED pixels times k, so width 256 at zoom 2 with k 1 stores 128. A size
    // over 65535 is a misfit.
    fields_->Append16(int64_t { screen_->Width / zoom } * k_);
    fields_->Append16(int64_t { screen_->Height / zoom } * k_);
    for (uint8_t value :
        { screen_->Colors, screen_->OE, screen_->DataPolarity, screen_->ScanMode, screen_->RowOrder }) {
        BigEndian::Append8(out, value);
    }
    BigEndian::Append8(out, 0);
    BigEndian::Append24(out, 0); // file length again
    out.insert(out.end(), { 0x03, 0x03, 0xFC, 0xFC });
    BigEndian::Append32(out, 0); // scan table block
    BigEndian::Append32(out, 4);
    BigEndian::Append32(out, 0); // end of program data
    // The scan table block follows the header only when the screen has one. Offset 26 then points
    // at the byte just before the block.
    if (screen_->scanTableLength != 0) {
        BigEndian::Put32(out, 26, static_cast<uint32_t>(out.size() - 1));
        AppendScanTableBlock(out, config_, screen_->ScanMode);
    }
    // Offset 5 ends up holding the index of the last byte of the header, or of the scan block when
    // there is one.
    BigEndian::Put32(out, 5, static_cast<uint32_t>(out.size() - 1));
}

// Kind 0 means no background and kind 3 needs no file. Any other kind counts only when its file is
// found.
bool ScreenDataBuilder::HasBackground(const CProgramInfo& program) const
{
    const int kind = program.SentBackgroundKind();
    if (kind == 0) {
        return false;
    }
    return kind == 3 || !LocateBackgroundFile(program.FilePath, tree_.Environment().Paths()).isEmpty();
}

// The record holds the area count and the flags, then one slot per area. Next come the border and
// background slots (four zero bytes for each one missing) and a zero byte. Last is the 15-byte
// schedule for timed play, or 16-bit seconds for fixed-length play, or nothing for other types.
bool ScreenDataBuilder::WriteProgram(NodeId programNode)
{
    std::vector<uint8_t>& out = *out_;
    const CProgramInfo& program = *tree_.ProgramOf(programNode);
    // Filling first pairs this record with the slot Build reserved for it.
    slots_->Fill(SlotQueues::kProgram);
    const auto& areas = tree_.Children(programNode);
    if (areas.empty()) {
        return Fail(keys::kProgramWithoutArea, Quoted(program.Name) + QStringLiteral(": "));
    }
    const bool background = HasBackground(program);
    // DataPass reads this stored decision instead of looking for the file again. The background
    // slot reserved here is therefore filled exactly when it exists.
    withBackground_[programNode] = background;
    // More than 255 areas is refused, naming the program.
    fields_->Append8(static_cast<int64_t>(areas.size()));
    if (!FieldsFit([&] { return Quoted(tree_.Text(programNode)); })) {
        return false;
    }
    BigEndian::Append8(out, Records::ProgramFlags(program, background));
    for (size_t i = 0; i < areas.size(); ++i) {
        slots_->Reserve(SlotQueues::kArea);
    }
    program.Show ? slots_->Reserve(SlotQueues::kBorder) : BigEndian::Append32(out, 0);
    background ? slots_->Reserve(SlotQueues::kBackground) : BigEndian::Append32(out, 0);
    BigEndian::Append8(out, 0);
    if (program.Type == CProgramInfo::kPlayTimed) {
        Records::AppendSchedule(out, program);
    } else if (program.Type == CProgramInfo::kPlayFixedLength) {
        BigEndian::Append16(out, program.playSeconds);
    }
    for (NodeId area : areas) {
        if (!WriteArea(programNode, area)) {
            return false;
        }
    }
    return true;
}

bool ScreenDataBuilder::WriteArea(NodeId programNode, NodeId areaNode)
{
    std::vector<uint8_t>& out = *out_;
    const CAreaInfo& area = *tree_.AreaOf(areaNode);
    slots_->Fill(SlotQueues::kArea);
    if (area.ItemCount() == 0) {
        return Fail(keys::kAreaWithoutItem, Quoted(area.Name) + QStringLiteral(": "));
    }
    const int zoom = tree_.Zoom();
    const Rect& r = area.rect;
    BigEndian::Append8(out, Records::AreaType(area.Type));
    // Each edge is converted to LED pixels before subtracting. At zoom 3, edges 2 and 4 give 1 - 0
    // = 1 pixel, where (4 - 2) / 3 would give 0.
    const auto led = [&](int64_t value) { return value / zoom; };
    fields_->Append16((led(r.right) - led(r.left)) * k_);
    fields_->Append16((led(r.bottom) - led(r.top)) * k_);
    // The third field is the distance from the area's left edge to the screen's right edge, and
    // the fourth is the area's top. Both are in LED pixels times k.
    fields_->Append16((led(screen_->Width) - led(r.left)) * k_);
    fields_->Append16(led(r.top) * k_);
    fields_->Append8(area.ItemCount());
    if (!FieldsFit([&] { return AreaPlace(programNode, areaNode); })) {
        return false;
    }
    const uint8_t frame = Records::FrameByte(area);
    BigEndian::Append8(out, frame);
    BigEndian::Append16(out, 0);
    // One slot per item header comes first, then four zero bytes only when the area has a frame.
    for (int i = 0; i < area.ItemCount(); ++i) {
        slots_->Reserve(SlotQueues::kItemHeader);
    }
    if (frame != 0) {
        BigEndian::Append32(out, 0);
    }
    for (int i = 0; i < area.ItemCount(); ++i) {
        // Items are numbered from 1 for the messages.
        if (!WriteItemHeader(programNode, areaNode, *area.Item(i), i + 1)) {
            return false;
        }
    }
    return true;
}

bool ScreenDataBuilder::WriteItemHeader(NodeId programNode, NodeId areaNode, CInfo& item, int number)
{
    std::vector<uint8_t>& out = *out_;
    const Size content = item.ContentSize();
    // Refused before Fill. The message names the item number only when it is not the area's first
    // item.
    if (content.width > kMaxContentSide || content.height > kMaxContentSide) {
        QStringList names { tree_.Text(programNode), tree_.Text(areaNode) };
        return Refuse(number == 1 ? MessageOf(keys::kAreaContentTooLong, names)
                                  : MessageOf(keys::kAreaItemTooLong, names << QString::number(number)));
    }
    slots_->Fill(SlotQueues::kItemHeader);
    const bool animation = item.kind == kKindAnimation;
    const Size area { item.itemRect.Width(), item.itemRect.Height() };
    BigEndian::Append8(out, item.effect);
    // Animations store their frame delay divided by 4 as a checked byte. Other items store speed
    // unchecked.
    animation ? fields_->Append8(item.FrameDelay() / 4) : BigEndian::Append8(out, item.speed);
    BigEndian::Append8(out, item.holdTime);
    out.insert(out.end(), { 0x13, 0x13 });
    // Animations store their frame count in both 16-bit fields. Other items store the content
    // width times k, then the count from Records::ItemCount.
    fields_->Append16(animation ? int64_t { item.frameCount } : int64_t { content.width } * k_);
    fields_->Append16(animation
            ? int64_t { item.frameCount }
            : int64_t { Records::ItemCount(item.effect, content.height, area.height, k_,
                IsFrameEffect(item.effect) ? EffectFrameCount(item.effect, area, content) : 0) });
    // One item data slot per header. DataPass fills them in the same program, area and item order.
    slots_->Reserve(SlotQueues::kItemData);
    return FieldsFit([&] { return AreaPlace(programNode, areaNode); });
}

bool ScreenDataBuilder::DataPass(NodeId programNode)
{
    std::vector<uint8_t>& out = *out_;
    for (NodeId areaNode : tree_.Children(programNode)) {
        const CAreaInfo& area = *tree_.AreaOf(areaNode);
        for (const auto& item : area.Items()) {
            slots_->Fill(SlotQueues::kItemData);
            std::vector<uint8_t>& data = itemData_; // its capacity serves every item
            data.clear();
            const int generated = item->GenerateData(data);
            // What the item's drawing raised (a target moved, content too
            // large) is shown; it also names a failure.
            const std::optional<Message> message = DrawMessageOf(*item);
            if (message) {
                tree_.Messages().Show(*message);
            }
            // An item with no data fails the build. A drawing message is repeated under the area's
            // name; without one a generic message is used.
            if (generated == 0) {
                if (!message) {
                    return Fail(keys::kItemWithoutData, {}, { Quoted(area.Name) });
                }
                Message named = *message;
                named.prefix = Quoted(area.Name) + QStringLiteral(": ") + named.prefix;
                return Fail(std::move(named));
            }
            // Offsets counted from the data's start become absolute by adding the index of the
            // last byte already in out.
            Records::Relocate(
                data, Records::RelocatedFields(item->kind), static_cast<uint32_t>(out.size() - 1));
            out.insert(out.end(), data.begin(), data.end());
        }
    }
    CProgramInfo& program = *tree_.ProgramOf(programNode);
    if (!withBackground_[programNode]) {
        return true;
    }
    const int zoom = tree_.Zoom();
    const int width = screen_->Width / zoom, height = screen_->Height / zoom;
    // backgrounds_, when set, is used instead of MakeBackgroundData.
    std::vector<uint8_t> data = backgrounds_ ? backgrounds_->Generate(program, *screen_, width, height)
                                             : MakeBackgroundData(program, *screen_, width, height,
                                                 tree_.Environment().Paths(), &tree_.Messages());
    if (data.empty()) {
        return Fail(keys::kBackgroundNotMade, {}, { Quoted(program.Name) });
    }
    // Only one offset is relocated: at byte 11 for a kind-3 background and at byte 10 otherwise.
    const uint32_t field = program.backgroundKind == 3 ? 11 : 10;
    Records::Relocate(data, std::span(&field, 1), static_cast<uint32_t>(out.size() - 1));
    // The background slot is filled after all of the program's item data, because its bytes follow
    // them.
    slots_->Fill(SlotQueues::kBackground);
    out.insert(out.end(), data.begin(), data.end());
    return true;
}

// Pattern length and height times k must each fit one byte. Style, Speed and Steps are written
// unchecked. Border data that produces no bytes fails the build.
bool ScreenDataBuilder::WriteBorderRecord(const CProgramInfo& program)
{
    std::vector<uint8_t>& out = *out_;
    const BorderEntry& entry = BorderCatalogue::EntryFor(*screen_, program.Border);
    slots_->Fill(SlotQueues::kBorder);
    BigEndian::Append16(out, 0);
    fields_->Append8(int64_t { entry.patternLength } * k_);
    fields_->Append8(int64_t { entry.height } * k_);
    if (!FieldsFit([&] { return Quoted(program.Name); })) {
        return false;
    }
    BigEndian::Append8(out, program.Style);
    BigEndian::Append8(out, program.Speed);
    BigEndian::Append8(out, program.Steps);
    if (AppendBorderData(out, program, *screen_) == 0) {
        return Fail(keys::kBorderNotMade, {}, { Quoted(program.Name) });
    }
    return true;
}

void ScreenDataBuilder::WriteTrailer()
{
    std::vector<uint8_t>& out = *out_;
    const size_t n = out.size();
    // Both length fields hold n + 1, one more than the number of bytes before the trailer.
    BigEndian::Put24(out, 0, static_cast<uint32_t>(n + 1));
    BigEndian::Put24(out, 19, static_cast<uint32_t>(n + 1));
    uint32_t s1 = 0;
    // The sum skips the length at offset 0 but includes the copy at offset 19.
    for (size_t i = 3; i < n; ++i) {
        s1 += out[i];
    }
    BigEndian::Append32(out, s1);
    // clock_ supplies the stamp: month, day, hour, minute and second as bytes, then milliseconds
    // in 16 bits.
    const QDateTime now = clock_();
    for (int value : { now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
             now.time().second() }) {
        BigEndian::Append8(out, static_cast<uint32_t>(value));
    }
    BigEndian::Append16(out, static_cast<uint32_t>(now.time().msec()));
    // s2 adds the 11 bytes just appended (4 of sum, 5 of time, 2 of milliseconds) to s1.
    uint32_t s2 = s1;
    for (size_t i = n; i < out.size(); ++i) {
        s2 += out[i];
    }
    BigEndian::Append8(out, s2 & 0xFF);
    // The last word is s2 plus the byte just written, so it is the running sum through that byte.
    // s2 = 0x1234 writes 0x34, then 0x1268.
    BigEndian::Append32(out, s2 + (s2 & 0xFF));
}

bool ScreenDataBuilder::WriteFile(const std::vector<uint8_t>& bytes, const QString& path, Message* failure)
{
    // The QByteArrayView only views the vector's bytes, so they are not copied before the atomic
    // write.
    return WriteFileAtomically(path,
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
        failure);
}

} // namespace kavet
