/*
 * Turns a project node into the text shown in the bottom property pane and keeps that pane's
 * widgets in step with the edit session. NodeInformation and AreaPlacementText read the session's
 * ProjectTree, look each label up in the language document with a built-in fallback, and divide
 * stored sizes by the tree's zoom. PropertyPane stacks a placement label above a QStackedWidget
 * whose first page is the information browser and whose other page is the current node editor.
 * ShowNode replaces the editor, while Follow and NodeChanged keep it and only reload it; every
 * entry point also rebuilds the information text and the placement line.
 */
#include "app/shell/Panes.h"

#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/ItemKind.h"

#include <QVBoxLayout>

namespace kavet::app {

namespace {

// Looks `key` up under the section `path`; the built-in text is used only when the document has no
// entry. With an empty built-in text, a missing entry yields an empty line that NodeInformation
// drops later.
QString TextOr(
    const LanguageDocument& texts, const QStringList& path, const QString& key, const char* builtIn)
{
    return texts.SectionText(path, key).value_or(QString::fromUtf8(builtIn));
}

QString Line(const QString& label, const QString& value)
{
    return label + QStringLiteral(": ") + value;
}

} // namespace

QStringList NodeInformation(const ProjectTree& tree, NodeId node, const LanguageDocument& texts)
{
    QStringList lines;
    // A node that no longer exists gets kind -1, which matches no branch below, so the result is
    // empty.
    const int kind = tree.Exists(node) ? tree.Kind(node) : -1;
    const QStringList common { QStringLiteral("MyBottomView"), QStringLiteral("Common") };
    const QStringList screenDlg { QStringLiteral("MyBottomView"), QStringLiteral("ScreenDlg") };
    const QStringList programDlg { QStringLiteral("MyBottomView"), QStringLiteral("ProgramDlg") };
    // Clamped to at least 1 so a zero zoom cannot divide by zero; a stored width of 256 at zoom 2
    // shows as 128.
    const int zoom = std::max(1, tree.Zoom());
    if (kind == kKindScreen) {
        const CScreenInfo* screen = tree.ScreenOf(node);
        lines << Line(TextOr(texts, screenDlg, QStringLiteral("ScreenAttributes"), "屏幕属性"), screen->Name);
        lines << Line(
            TextOr(texts, common, QStringLiteral("Width"), "宽度"), QString::number(screen->Width / zoom));
        lines << Line(
            TextOr(texts, common, QStringLiteral("Height"), "高度"), QString::number(screen->Height / zoom));
        // This line has no label, and its key is chosen by the colour count; without a translation
        // it is empty and removed below.
        lines << TextOr(texts, screenDlg, ScreenColorKey(screen->Colors), "");
        lines << Line(TextOr(texts, screenDlg, QStringLiteral("CommunicationModes"), "通讯方式"),
            TextOr(texts, { QStringLiteral("SetScreenPDlg"), QStringLiteral("CommunicationMode") },
                CommunicationModeKey(screen->Mode), ""));
        lines << Line(TextOr(texts, screenDlg, QStringLiteral("DeviceType"), "控制卡型号"),
            QString::number(screen->Controller));
    } else if (kind == kKindProgram) {
        const CProgramInfo* program = tree.ProgramOf(node);
        static const char* const modes[] = { "OrderPlay", "TimingPlay", "Fixed-lengthPlay" };
        static const char* const builtIn[] = { "顺序播放", "定时播放", "定长播放" };
        // Types above 2 show as the first mode, so the two arrays are never read past their third
        // entry.
        const int mode = program->Type <= 2 ? program->Type : 0;
        lines << program->Name;
        lines << Line(TextOr(texts, programDlg, QStringLiteral("PlayMode"), "播放方式"),
            TextOr(texts, programDlg, QString::fromLatin1(modes[mode]), builtIn[mode]));
        // Only fixed-length programs show a duration, written as the seconds count followed by the
        // unit text.
        if (program->Type == CProgramInfo::kPlayFixedLength) {
            lines << Line(TextOr(texts, programDlg, QStringLiteral("PlayTime"), "播放时长"),
                QString::number(program->playSeconds)
                    + TextOr(texts, programDlg, QStringLiteral("Second"), "秒"));
        }
        // Each area of the program is listed by its tree text, indented by two spaces.
        for (NodeId area : tree.Children(node)) {
            lines << QStringLiteral("  ") + tree.Text(area);
        }
    } else if (kind > kKindProgram) {
        if (const CAreaInfo* area = tree.AreaOf(node)) {
            const auto& r = area->rect;
            lines << tree.Text(node);
            lines << Line(TextOr(texts, common, QStringLiteral("Location"), "位置"),
                QStringLiteral("%1, %2").arg(r.left / zoom).arg(r.top / zoom));
            lines << Line(TextOr(texts, common, QStringLiteral("Width"), "宽度"),
                QString::number((r.right - r.left) / zoom));
            lines << Line(TextOr(texts, common, QStringLiteral("Height"), "高度"),
                QString::number((r.bottom - r.top) / zoom));
        }
    }
    // Removes the empty lines left by missing translations.
    lines.removeAll(QString());
    return lines;
}

QString AreaPlacementText(const ProjectTree& tree, NodeId node, const LanguageDocument& texts)
{
    // Only an existing node of an area kind has a placement; every other node gets an empty
    // string, which ShowPlacement uses to hide the label.
    const CAreaInfo* area = tree.Exists(node) && tree.Kind(node) > kKindProgram ? tree.AreaOf(node) : nullptr;
    if (!area) {
        return {};
    }
    const QStringList common { QStringLiteral("MyBottomView"), QStringLiteral("Common") };
    const int zoom = std::max(1, tree.Zoom());
    const auto& r = area->rect;
    // All three parts are joined with four spaces into a single line, so the label stays one row
    // high.
    return QStringList { Line(TextOr(texts, common, QStringLiteral("Location"), "位置"),
                             QStringLiteral("%1, %2").arg(r.left / zoom).arg(r.top / zoom)),
        Line(TextOr(texts, common, QStringLiteral("Width"), "宽度"), QString::number(r.Width() / zoom)),
        Line(TextOr(texts, common, QStringLiteral("Height"), "高度"), QString::number(r.Height() / zoom)) }
        .join(QStringLiteral("    "));
}

PropertyPane::PropertyPane(EditSession& session, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , placement_(new QLabel(this))
    , stack_(new QStackedWidget(this))
    , info_(new QTextBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    placement_->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(placement_);
    layout->addWidget(stack_, 1);
    info_->setFrameShape(QFrame::NoFrame);
    // The information browser is the stack's permanent first page; editors are added after it and
    // shown in its place.
    stack_->addWidget(info_);
}

void PropertyPane::ShowPlacement()
{
    const QString text = AreaPlacementText(session_.Tree(), node_, session_.Texts());
    placement_->setText(text);
    // Hiding an empty label keeps screens and programs from leaving a blank row above the stack.
    placement_->setVisible(!text.isEmpty());
}

void PropertyPane::ShowNode(NodeId node)
{
    node_ = node;
    // Remembered so that Follow can tell whether the id now names a node of another kind.
    kind_ = session_.Tree().Kind(node);
    info_->setPlainText(NodeInformation(session_.Tree(), node, session_.Texts()).join(QLatin1Char('\n')));
    ShowPlacement();
    if (editor_) {
        // The old editor leaves the stack and is hidden at once, but its deletion is deferred, as
        // the comment on editor_ explains.
        stack_->removeWidget(editor_);
        editor_->hide();
        editor_->deleteLater();
    }
    // MakeNodeEditor returns nothing for kinds without an editor; release hands the editor over to
    // the widget tree, since it is parented to this pane.
    editor_ = MakeNodeEditor(session_, node, this).release();
    if (editor_) {
        stack_->addWidget(editor_);
        stack_->setCurrentWidget(editor_);
    } else {
        stack_->setCurrentWidget(info_);
    }
}

void PropertyPane::Follow(NodeId node)
{
    // A new editor is made when none is shown, when another node is asked for, or when the same id
    // now has a different kind.
    if (!editor_ || node != node_ || session_.Tree().Kind(node) != kind_) {
        ShowNode(node);
        return;
    }
    info_->setPlainText(NodeInformation(session_.Tree(), node, session_.Texts()).join(QLatin1Char('\n')));
    ShowPlacement();
    editor_->Reload();
}

void PropertyPane::Refresh()
{
    // Uses the stored node_, so a language change redraws whatever the pane last showed.
    ShowPlacement();
    info_->setPlainText(NodeInformation(session_.Tree(), node_, session_.Texts()).join(QLatin1Char('\n')));
    if (editor_) {
        editor_->Retranslate();
    }
}

void PropertyPane::NodeChanged(NodeId node)
{
    // Only an editor showing exactly this node reloads. The text and placement are always rebuilt
    // for the shown node, because a change to an area also changes its program's list of areas.
    if (editor_ && editor_->Node() == node) {
        editor_->Reload();
    }
    ShowPlacement();
    info_->setPlainText(NodeInformation(session_.Tree(), node_, session_.Texts()).join(QLatin1Char('\n')));
}

} // namespace kavet::app
