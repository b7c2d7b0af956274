#include "cli/CompileCommand.h"

#include "cli/CliSession.h"
#include "compiler/ArchiveReader.h"
#include "compiler/ScreenDataBuilder.h"
#include "compiler/ScreenDataInspector.h"
#include "compiler/SendValidation.h"
#include "config/ProductTables.h"
#include "model/AppPaths.h"
#include "model/ProjectFile.h"

#include <QFile>

namespace kavet::cli {

namespace {

bool ReadFile(const QString& path, QByteArray& bytes, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    return true;
}

} // namespace

int CompileCommand::Run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    QStringList args = arguments;
    QString screenName, output = QStringLiteral("st.bin");
    if (!TakeOption(args, QStringLiteral("--screen"), screenName)
        || !TakeOption(args, QStringLiteral("-o"), output) || args.size() != 1) {
        return Fail(err, QStringLiteral("usage: kavetled-cli %1").arg(Usage()));
    }
    CliSession session(err);
    ProjectLoader loader(session.tree);
    if (!loader.Load(args.front())) {
        return Fail(err, loader.LastError());
    }
    ProjectTree& tree = session.tree;
    const NodeId screen
        = screenName.isEmpty() ? tree.ScreenNodes().front() : tree.FindScreenByName(screenName);
    if (screen == 0) {
        return Fail(err, QStringLiteral("no screen named \"%1\"").arg(screenName));
    }
    tree.Select(screen);
    const ProductTables tables(session.files.config);
    if (!ValidateForSend(tree, screen, true, &tables)) {
        return Fail(err, QStringLiteral("screen \"%1\" cannot be sent as it is").arg(tree.Text(screen)));
    }
    ScreenDataBuilder builder(tree, session.files.config);
    builder.SetOutputPath(output);
    std::vector<uint8_t> bytes;
    if (!builder.Build(bytes, screen)) {
        return Fail(err, builder.Error());
    }
    int areas = 0, items = 0;
    for (NodeId program : tree.Children(screen)) {
        for (NodeId area : tree.Children(program)) {
            ++areas;
            items += tree.AreaOf(area)->ItemCount();
        }
    }
    out << "compiled \"" << tree.Text(screen) << "\" into " << output << ": " << bytes.size() << " bytes, "
        << tree.Children(screen).size() << " program(s), " << areas << " area(s), " << items << " item(s)\n";
    return 0;
}

int InspectCommand::Run(const QStringList& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1) {
        return Fail(err, QStringLiteral("usage: kavetled-cli %1").arg(Usage()));
    }
    QByteArray bytes;
    QString error;
    if (!ReadFile(args.front(), bytes, error)) {
        return Fail(err, error);
    }
    ScreenDataInspector inspector;
    const bool read = inspector.Inspect(bytes);
    for (const QString& line : inspector.Lines()) {
        out << line << "\n";
    }
    if (!read) {
        return Fail(err, inspector.Error());
    }
    return inspector.Consistent() ? 0
                                  : Fail(err, QStringLiteral("the file's lengths or checksums do not agree"));
}

int ReadbackCommand::Run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    QStringList args = arguments;
    QString output;
    if (!TakeOption(args, QStringLiteral("-o"), output) || output.isEmpty() || args.size() != 1) {
        return Fail(err, QStringLiteral("usage: kavetled-cli %1").arg(Usage()));
    }
    QByteArray bytes;
    QString error;
    if (!ReadFile(args.front(), bytes, error)) {
        return Fail(err, error);
    }
    int zoom = 1;
    const auto section = ArchiveReader::FindSection(bytes, &zoom, &error);
    if (!section) {
        return Fail(err, QStringLiteral("%1: %2").arg(args.front(), error));
    }
    CliSession session(err);
    ArchiveReader reader;
    const QString media = AppPaths::Current().ProjectFolder() + QStringLiteral("/readback");
    if (reader.Read(*section, session.tree, media, zoom) == 0) {
        return Fail(err, QStringLiteral("%1: %2").arg(args.front(), reader.Error()));
    }
    ProjectSaver saver(session.tree);
    if (!saver.Save(output, false)) {
        return Fail(err, saver.LastError());
    }
    out << "read back \"" << session.tree.Text(session.tree.ScreenNodes().front()) << "\" into " << output
        << "\n";
    return 0;
}

} // namespace kavet::cli
