/*
 * Describes a loaded project's screens, programs, areas and items. ProjectDescription walks the
 * tree into one JSON object that pairs each stored code with a name from CliNames. The command
 * then either prints that object as JSON or formats the same object as text lines, so both outputs
 * come from one source. Sizes and positions are divided by the tree's zoom.
 */
#include "cli/TreeCommand.h"

#include "cli/CliFiles.h"
#include "cli/CliNames.h"
#include "cli/CliSession.h"
#include "cli/CliTexts.h"
#include "model/ItemKind.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kavet::cli {

namespace {

const QString kJson = QStringLiteral("--json");

// Item kinds whose display effect the user chooses; the others always
// carry the controller's fixed effect.
bool HasChosenEffect(int kind)
{
    return kind >= 2 && kind <= 5;
}

// The project as one JSON object: codes together with their names.
class ProjectDescription {
public:
    // Holds references only, so the tree and the names must outlive it. Project is its one public
    // entry and walks screens, then programs, then areas.
    ProjectDescription(const ProjectTree& tree, const CliNames& names)
        : tree_(tree)
        , names_(names)
    {
    }

    QJsonObject Project() const
    {
        QJsonArray screens;
        for (NodeId screen : tree_.ScreenNodes()) {
            screens.append(Screen(screen));
        }
        return { { "screens", screens } };
    }

private:
    // Codes for colours, scan mode, card and communication mode are kept beside their names, so
    // JSON readers get both.
    QJsonObject Screen(NodeId node) const
    {
        const CScreenInfo& s = *tree_.ScreenOf(node);
        QJsonArray programs;
        for (NodeId program : tree_.Children(node)) {
            programs.append(Program(program));
        }
        // Stored sizes are divided by the zoom, so width 256 at zoom 2 is reported as 128; integer
        // division drops any remainder.
        return { { "name", s.Name }, { "width", s.Width / tree_.Zoom() },
            { "height", s.Height / tree_.Zoom() }, { "colors", s.Colors },
            { "colourMode", names_.ColourMode(s.Colors) }, { "scanMode", s.ScanMode },
            { "scanModeName", names_.ScanMode(s.ScanMode) }, { "card", s.Controller },
            { "cardName", names_.Card(s.Controller) }, { "communicationMode", s.Mode },
            { "communicationModeName", names_.CommunicationMode(s.Mode) }, { "programs", programs } };
    }

    QJsonObject Program(NodeId node) const
    {
        const CProgramInfo& p = *tree_.ProgramOf(node);
        QJsonArray areas;
        for (NodeId area : tree_.Children(node)) {
            areas.append(Area(area));
        }
        // Optional fields appear only when they apply: playSeconds for fixed-length play, border
        // when Show is set, and backgroundKind when it is nonzero.
        QJsonObject program { { "name", p.Name }, { "playMode", p.Type }, { "areas", areas } };
        if (p.Type == CProgramInfo::kPlayFixedLength) {
            program.insert("playSeconds", static_cast<qint64>(p.playSeconds));
        }
        if (p.Show) {
            program.insert("border", p.Border);
        }
        if (p.backgroundKind) {
            program.insert("backgroundKind", p.backgroundKind);
        }
        return program;
    }

    QJsonObject Area(NodeId node) const
    {
        const CAreaInfo& area = *tree_.AreaOf(node);
        // The area's rectangle is scaled by the same zoom as the screen size.
        const int z = tree_.Zoom();
        QJsonArray items;
        for (const auto& item : area.Items()) {
            // ExchangeStyle(true) runs on every item before its styleFields count is read.
            item->ExchangeStyle(true);
            QJsonObject entry { { "kind", item->kind }, { "kindName", names_.ItemKind(item->kind) },
                { "styleFields", static_cast<qint64>(item->styleFields.size()) } };
            // effect and effectName are added only for kinds with a chosen effect, and PrintArea
            // tests for them with contains.
            if (HasChosenEffect(item->kind)) {
                entry.insert("effect", item->effect);
                entry.insert("effectName", names_.Effect(item->effect));
            }
            items.append(entry);
        }
        return { { "name", area.Name }, { "kind", area.Type }, { "kindName", names_.ItemKind(area.Type) },
            { "left", area.rect.left / z }, { "top", area.rect.top / z }, { "width", area.rect.Width() / z },
            { "height", area.rect.Height() / z }, { "items", items } };
    }

    const ProjectTree& tree_;
    const CliNames& names_;
};

// A number of the description as text, for filling a template in one go
// (names may hold "%1" themselves).
QString Number(const QJsonValue& value)
{
    // toInteger gives 0 for a value that is not a number.
    return QString::number(value.toInteger());
}

QString PlayText(const QJsonObject& program, const CliTexts& texts)
{
    // An unknown play mode prints its raw number instead of failing.
    switch (program["playMode"].toInt()) {
    case CProgramInfo::kPlayInTurn:
        return texts.Text("PlayInTurn");
    case CProgramInfo::kPlayTimed:
        return texts.Text("PlayTimed");
    case CProgramInfo::kPlayFixedLength:
        // playSeconds is present here because Program adds it for exactly this mode.
        return texts.Text("PlayFixedLength").arg(program["playSeconds"].toInteger());
    default:
        return texts.Text("PlayUnknown").arg(program["playMode"].toInt());
    }
}

void PrintArea(const QJsonObject& area, const CliTexts& texts, std::ostream& out)
{
    // Prints one line per area, then one line per item, with the effect appended only when the
    // item has one.
    out << texts.Text("AreaLine")
               .arg(area["name"].toString(), area["kindName"].toString(), Number(area["kind"]),
                   Number(area["left"]), Number(area["top"]), Number(area["width"]), Number(area["height"]))
        << "\n";
    for (const QJsonValue& value : area["items"].toArray()) {
        const QJsonObject item = value.toObject();
        out << texts.Text("ItemLine")
                   .arg(item["kindName"].toString(), Number(item["kind"]), Number(item["styleFields"]));
        if (item.contains("effect")) {
            out << texts.Text("ItemEffect").arg(item["effectName"].toString(), Number(item["effect"]));
        }
        out << "\n";
    }
}

void PrintText(const QJsonObject& project, const CliTexts& texts, std::ostream& out)
{
    // Reads the JSON built by ProjectDescription, so the text and --json outputs show the same
    // data.
    for (const QJsonValue& screenValue : project["screens"].toArray()) {
        const QJsonObject screen = screenValue.toObject();
        out << texts.Text("ScreenLine")
                   .arg(screen["name"].toString(), Number(screen["width"]), Number(screen["height"]),
                       screen["colourMode"].toString(), screen["scanModeName"].toString(),
                       screen["cardName"].toString(), screen["communicationModeName"].toString())
            << "\n";
        for (const QJsonValue& programValue : screen["programs"].toArray()) {
            const QJsonObject program = programValue.toObject();
            out << texts.Text("ProgramLine").arg(program["name"].toString(), PlayText(program, texts));
            // The border and background parts are appended only when Program wrote those keys.
            if (program.contains("border")) {
                out << texts.Text("BorderNumber").arg(program["border"].toInt());
            }
            if (program.contains("backgroundKind")) {
                out << texts.Text("BackgroundKind").arg(program["backgroundKind"].toInt());
            }
            out << "\n";
            for (const QJsonValue& area : program["areas"].toArray()) {
                PrintArea(area.toObject(), texts, out);
            }
        }
    }
}

} // namespace

std::vector<OptionHelp> TreeCommand::Options(const CliTexts& texts) const
{
    return { { kJson, texts.Text("OptionJson") } };
}

int TreeCommand::Run(const QStringList& arguments, CliContext& context)
{
    QStringList args = arguments;
    // After --json is taken, exactly one argument, the project path, must remain.
    const bool json = TakeFlag(args, kJson);
    if (args.size() != 1) {
        return context.UsageError(*this);
    }
    CliSession session(context);
    if (auto failure = session.Load(args.front(), context.texts)) {
        return context.Fail(*failure);
    }
    const CliNames names(context.files, context.texts);
    // The description is built once and then printed in the chosen form.
    const QJsonObject project = ProjectDescription(session.tree, names).Project();
    if (json) {
        PrintJson(context.out, project);
    } else {
        PrintText(project, context.texts, context.out);
    }
    return 0;
}

} // namespace kavet::cli
