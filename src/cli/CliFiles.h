#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

class QJsonObject;

namespace kavet {
class ProjectTree;
}

namespace kavet::cli {

class CliTexts;
struct CliContext;

// The largest input a command reads: far above the largest screen data a
// controller stores and any project file, small enough to hold in memory.
constexpr qint64 kMaxInputBytes = 64 * 1024 * 1024;

// "-" as an output name: standard output.
bool IsStandardOutput(const QString& output);

// Why `path` cannot be read as an input (missing, not a regular file, larger
// than kMaxInputBytes, empty name); nothing when it can. Checked before any
// byte is read, so FIFOs and devices never block or flood the command.
std::optional<QString> CheckInput(const QString& path, const CliTexts& texts);

// Reads a checked input whole.
std::optional<QString> ReadInput(const QString& path, QByteArray& bytes, const CliTexts& texts);

// Why `output` must not be written: an empty name, an existing file that is
// not a regular file, an existing file without `force`, or the same file as
// one of `inputs` (by identity, so other spellings and links count).
std::optional<QString> CheckOutput(
    const QString& output, const QStringList& inputs, bool force, const CliTexts& texts);

// Writes bytes to standard output; false when the stream fails.
bool WriteStandardOutput(std::ostream& out, const QByteArray& bytes);

// Saves the project to `output`, or prints its file bytes for "-".
std::optional<QString> SaveProject(
    ProjectTree& tree, const QString& output, std::ostream& out, const CliTexts& texts);

// The output's name in messages ("standard output" for "-").
QString OutputName(const QString& output, const CliTexts& texts);

// Where messages about a result go: the error stream when the result itself
// fills standard output.
std::ostream& ReportStream(const CliContext& context, const QString& output);

// Prints an indented JSON object.
void PrintJson(std::ostream& out, const QJsonObject& object);

} // namespace kavet::cli
