/*
 * Lists the rows of the WAN device table. Run takes --json and --db and opens the table read-only,
 * at the given path or at the default path under the program's paths. It loads every row, then
 * prints either an indented JSON array with one object per row, or one language-text line per row
 * followed by the device count.
 */
#include "cli/WanDevicesCommand.h"

#include "cli/CliTexts.h"
#include "model/AppPaths.h"
#include "system/SystemSetup.h"
#include "wan/DeviceTable.h"
#include "wan/DeviceTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kavet::cli {

namespace {

const QString kDb = QStringLiteral("--db");
const QString kJson = QStringLiteral("--json");

// A name typed by a user or announced by a controller, on one line.
QString OneLine(QString text)
{
    // Every control character, newline and tab included, becomes U+FFFD, so a name such as A,
    // newline, B stays on its device's line.
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control) {
            c = QChar::ReplacementCharacter;
        }
    }
    return text;
}

QJsonObject RowJson(const wan::DeviceRow& row)
{
    const QByteArray sn(reinterpret_cast<const char*>(row.sn.data()), qsizetype(row.sn.size()));
    // The serial number appears twice: as text from SerialNumberText and as the lowercase hex of
    // its raw bytes, so bytes "AB" give snHex "4142". statusName comes from SendStatusName, not
    // from the language file the text output uses.
    return QJsonObject {
        { QStringLiteral("sn"), wan::SerialNumberText(row.sn) },
        { QStringLiteral("snHex"), QString::fromLatin1(sn.toHex()) },
        { QStringLiteral("name"), row.name },
        { QStringLiteral("sendContent"), row.sendContent },
        { QStringLiteral("status"), static_cast<int>(row.sendStatus) },
        { QStringLiteral("statusName"), QString::fromLatin1(wan::SendStatusName(row.sendStatus)) },
        { QStringLiteral("heartbeat"), row.heartbeatSeconds },
    };
}

} // namespace

std::vector<OptionHelp> WanDevicesCommand::Options(const CliTexts& texts) const
{
    return { { kDb + QStringLiteral(" FILE"), texts.Text("OptionDeviceTable") },
        { kJson, texts.Text("OptionJsonArray") } };
}

int WanDevicesCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    QString path = wan::DeviceTable::DefaultPath(context.files.paths);
    const bool json = TakeFlag(args, kJson);
    // --json is taken first so it does not count as a stray argument; an empty --db value or any
    // argument left over is a usage error.
    if (!TakeOption(args, kDb, path) || !args.isEmpty() || path.isEmpty()) {
        return context.UsageError(*this);
    }
    const CliTexts& texts = context.texts;
    Message failure;
    const auto table = wan::DeviceTable::OpenReadOnly(path, &failure);
    std::vector<wan::DeviceRow> rows;
    // A table that cannot be opened or read fails with the message that OpenReadOnly or LoadAll
    // left in `failure`.
    if (!table || !table->LoadAll(&rows, &failure)) {
        return context.Fail(texts.Text(failure));
    }
    if (json) {
        QJsonArray list;
        for (const wan::DeviceRow& row : rows) {
            list.append(RowJson(row));
        }
        // The JSON form writes the array alone, with no count line.
        context.out << QJsonDocument(list).toJson(QJsonDocument::Indented).toStdString();
        return 0;
    }
    const LanguageDocument& language = context.files.texts;
    for (const wan::DeviceRow& row : rows) {
        // Names and content pass through OneLine only here, because the JSON form escapes control
        // characters itself.
        context.out << texts.Text("WanDeviceLine")
                           .arg(wan::SerialNumberText(row.sn), OneLine(row.name), OneLine(row.sendContent),
                               wan::SendStatusText(language, row.sendStatus),
                               QString::number(row.heartbeatSeconds))
                    << "\n";
    }
    context.out << wan::DeviceQuantityText(language) << ":" << QString::number(int(rows.size())) << "\n";
    return 0;
}

} // namespace kavet::cli
