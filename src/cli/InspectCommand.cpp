/*
 * Prints what a screen data file holds, either as the inspector's listing in the configured
 * language or, with --json, as one JSON object of header fields, a consistency flag and English
 * lines. The command fails when the input cannot be read, when the inspector cannot read it or
 * when the contents are inconsistent. In the last two cases the failure comes after the output has
 * been printed.
 */
#include "cli/InspectCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliNames.h"
#include "cli/CliTexts.h"
#include "compiler/ScreenDataInspector.h"
#include "model/MessageSink.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kavet::cli {

namespace {

const QString kJson = QStringLiteral("--json");

// The fixed header fields of screen data with their names; empty when the
// file is too short to hold a header.
QJsonObject HeaderDescription(const QByteArray& file, const CliNames& names)
{
    // Offsets up to 17 are read below, yet nothing is described unless a full 38-byte header is
    // present.
    constexpr qsizetype kHeaderSize = 38;
    if (file.size() < kHeaderSize) {
        return {};
    }
    // Going through uint8_t keeps bytes above 127 positive; width and height are big-endian pairs,
    // so bytes 0x01 and 0x40 give 320.
    const auto byte = [&file](qsizetype at) { return static_cast<int>(static_cast<uint8_t>(file[at])); };
    const int card = byte(3), colors = byte(13), scan = byte(16);
    return { { "card", card }, { "cardName", names.Card(card) }, { "width", byte(9) << 8 | byte(10) },
        { "height", byte(11) << 8 | byte(12) }, { "colors", colors },
        { "colourMode", names.ColourMode(colors) }, { "oe", byte(14) }, { "dataPolarity", byte(15) },
        { "scanMode", scan }, { "scanModeName", names.ScanMode(scan) }, { "rowOrder", byte(17) } };
}

} // namespace

std::vector<OptionHelp> InspectCommand::Options(const CliTexts& texts) const
{
    return { { kJson, texts.Text("OptionJson") } };
}

int InspectCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    // The flag is taken out before counting, so the single word left must be FILE.
    const bool json = TakeFlag(args, kJson);
    if (args.size() != 1) {
        return context.UsageError(*this);
    }
    QByteArray bytes;
    if (auto failure = ReadInput(args.front(), bytes, context.texts)) {
        return context.Fail(*failure);
    }
    ScreenDataInspector inspector;
    const bool read = inspector.Inspect(bytes);
    if (json) {
        // The JSON description is for programs: its lines stay in English
        // whatever the configured language.
        const CliNames names(context.files, context.texts);
        QJsonObject description { { "file", args.front() }, { "bytes", bytes.size() },
            { "header", HeaderDescription(bytes, names) }, { "consistent", read && inspector.Consistent() },
            { "lines", QJsonArray::fromStringList(inspector.Lines()) } };
        if (!read) {
            description.insert("error", BuiltInMessageText(inspector.Error()));
        }
        PrintJson(context.out, description);
    } else {
        const auto text = [&context](const char* key) { return context.texts.Text(key); };
        for (const ListingLine& line : inspector.Listing()) {
            context.out << ScreenDataInspector::LineText(line, text) << "\n";
        }
    }
    // The listing or the JSON has already been printed, so the output still appears when the
    // command fails.
    if (!read) {
        return context.Fail(context.texts.Text(inspector.Error()));
    }
    return inspector.Consistent() ? 0 : context.Fail(context.texts.Text("InconsistentFile"));
}

} // namespace kavet::cli
