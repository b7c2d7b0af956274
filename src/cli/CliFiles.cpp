/*
 * Checks and writes the command line's files. Inputs are stat'ed before any byte is read, so only
 * regular files within kMaxInputBytes are opened. Outputs are checked against existing files and
 * against the inputs themselves. "-" selects standard output, and then reports go to the error
 * stream. Each check returns a translated reason, or nothing when the path is usable.
 */
#include "cli/CliFiles.h"

#include "cli/CliTexts.h"
#include "cli/Command.h"
#include "model/MessageSink.h"
#include "model/ProjectSaver.h"
#include "model/XmlDocument.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <sys/stat.h>

namespace kavet::cli {

namespace {

// The file system's answer for `path` (links followed); the error number
// in `code` when there is none.
std::optional<struct stat> StatOf(const QString& path, int* code = nullptr)
{
    struct stat info { };
    // stat follows links, so a link to a regular file counts as that file.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (code) {
            *code = errno;
        }
        return std::nullopt;
    }
    return info;
}

// "cannot read PATH: REASON" with the system's reason in the configured
// language.
QString CannotRead(const QString& path, int code, const CliTexts& texts)
{
    return texts.Text("CannotRead").arg(path, texts.Text(SystemReason(code)));
}

} // namespace

bool IsStandardOutput(const QString& output)
{
    return output == u"-";
}

QString OutputName(const QString& output, const CliTexts& texts)
{
    return IsStandardOutput(output) ? texts.Text("StandardOutput") : output;
}

std::ostream& ReportStream(const CliContext& context, const QString& output)
{
    // Keeps messages out of data that is being written to standard output.
    return IsStandardOutput(output) ? context.err : context.out;
}

void PrintJson(std::ostream& out, const QJsonObject& object)
{
    out << QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

std::optional<QString> CheckInput(const QString& path, const CliTexts& texts)
{
    if (path.isEmpty()) {
        return texts.Text("EmptyFileName");
    }
    int code = 0;
    const auto info = StatOf(path, &code);
    if (!info) {
        return CannotRead(path, code, texts);
    }
    // Directories, FIFOs and devices are refused before any open, so a read never blocks on them.
    if (!S_ISREG(info->st_mode)) {
        return texts.Text("NotRegularFile").arg(path);
    }
    if (info->st_size > kMaxInputBytes) {
        return texts.Text("FileTooLarge")
            .arg(path, QString::number(info->st_size), QString::number(kMaxInputBytes));
    }
    return std::nullopt;
}

std::optional<QString> ReadInput(const QString& path, QByteArray& bytes, const CliTexts& texts)
{
    if (auto refused = CheckInput(path, texts)) {
        return refused;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return CannotRead(path, errno, texts);
    }
    // The file may have grown since it was checked: read one byte more than
    // allowed to see it.
    bytes = file.read(kMaxInputBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return CannotRead(path, errno, texts);
    }
    // The real size is unknown once reading stops, so the message reports kMaxInputBytes + 1, for
    // example 67108865.
    if (bytes.size() > kMaxInputBytes) {
        bytes.clear();
        return texts.Text("FileTooLarge")
            .arg(path, QString::number(kMaxInputBytes + 1), QString::number(kMaxInputBytes));
    }
    return std::nullopt;
}

std::optional<QString> CheckOutput(
    const QString& output, const QStringList& inputs, bool force, const CliTexts& texts)
{
    if (output.isEmpty()) {
        return texts.Text("EmptyFileName");
    }
    if (IsStandardOutput(output)) {
        return std::nullopt;
    }
    // Any stat failure, not only a missing file, is taken as a new file.
    const auto target = StatOf(output);
    if (!target) {
        return std::nullopt; // a new file
    }
    // This runs before the force check, so --force never lets an input be overwritten. Inputs that
    // cannot be stat'ed are skipped.
    for (const QString& input : inputs) {
        const auto source = StatOf(input);
        // The device and inode pair identifies the file whatever path spelled it.
        if (source && source->st_dev == target->st_dev && source->st_ino == target->st_ino) {
            return texts.Text("SameFile").arg(output, input);
        }
    }
    if (!S_ISREG(target->st_mode)) {
        return texts.Text("NotRegularOutput").arg(output);
    }
    if (!force) {
        return texts.Text("FileExists").arg(output);
    }
    return std::nullopt;
}

bool WriteStandardOutput(std::ostream& out, const QByteArray& bytes)
{
    out.write(bytes.constData(), bytes.size());
    // Flushing makes a write failure show in the stream state before it is returned.
    out.flush();
    return static_cast<bool>(out);
}

std::optional<QString> SaveProject(
    ProjectTree& tree, const QString& output, std::ostream& out, const CliTexts& texts)
{
    ProjectSaver saver(tree);
    if (IsStandardOutput(output)) {
        XmlDocument doc;
        // The saver's text goes through XmlDocument so standard output gets the encoded file
        // bytes.
        doc.SetContent(saver.ToText());
        if (!WriteStandardOutput(out, doc.EncodedBytes())) {
            return texts.Text("CannotWrite").arg(OutputName(output, texts));
        }
        return std::nullopt;
    }
    if (!saver.Save(output, false)) {
        return texts.Text(saver.Error());
    }
    return std::nullopt;
}

} // namespace kavet::cli
