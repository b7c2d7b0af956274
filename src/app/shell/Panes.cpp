#include "app/shell/Panes.h"

#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/ItemKind.h"

#include <QGridLayout>
#include <QPainter>

namespace kavet::app {

namespace {

constexpr int kCanvasMargin = 8;

const char* const kControlKeys[] = { "PreviousPage", "NextPage", "ZoomIn", "ZoomOut", "Restore", "Left",
    "Right", "Top", "Bottom", "Stretch", "Compress", "MoveUp", "MoveDown" };
const char* const kControlBuiltIn[] = { "上一页", "下一页", "放大", "缩小", "还原", "左对齐", "右对齐",
    "上对齐", "下对齐", "拉伸", "压缩", "上移", "下移" };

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

CanvasView::CanvasView(const ProjectTree& tree, QWidget* parent)
    : QWidget(parent)
    , tree_(tree)
{
    setAutoFillBackground(true);
    setMinimumHeight(60);
}

void CanvasView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x5a, 0x5f, 0x66));
    const CScreenInfo* screen = tree_.CurrentScreen();
    if (!screen) {
        return;
    }
    // Stored sizes already carry the zoom factor.
    const QRect field(kCanvasMargin, kCanvasMargin, screen->Width, screen->Height);
    painter.fillRect(field, Qt::black);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    const int step = 4 * tree_.Zoom();
    for (int x = field.left() + step; x < field.right(); x += step) {
        painter.drawLine(x, field.top(), x, field.bottom());
    }
    for (int y = field.top() + step; y < field.bottom(); y += step) {
        painter.drawLine(field.left(), y, field.right(), y);
    }
    for (const ProjectTree::CanvasArea& entry : tree_.CanvasAreas()) {
        if (!entry.area || tree_.Parent(entry.node) != tree_.CurrentProgramNode()) {
            continue;
        }
        const auto& r = entry.area->rect;
        painter.setPen(entry.marked ? QColor(0xff, 0xd0, 0x00) : QColor(0x40, 0xa0, 0xff));
        painter.drawRect(QRect(QPoint(field.left() + r.left, field.top() + r.top),
            QPoint(field.left() + r.right - 1, field.top() + r.bottom - 1)));
    }
}

ControlBar::ControlBar(QWidget* parent)
    : QWidget(parent)
{
    // Two rows, so that the bar fits beside a tree of its usual width.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(3);
    layout->setVerticalSpacing(2);
    page_ = new QLabel(QStringLiteral("0/0"), this);
    page_->setAlignment(Qt::AlignCenter);
    layout->addWidget(page_, 0, 0, 2, 1);
    constexpr int kColumns = 7;
    int at = 0;
    for (const char* text : kControlBuiltIn) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(48);
        // The canvas operations come with the canvas editor.
        button->setEnabled(false);
        layout->addWidget(button, at / kColumns, 1 + at % kColumns);
        buttons_.push_back(button);
        ++at;
    }
    for (int column = 1; column <= kColumns; ++column) {
        layout->setColumnStretch(column, 1);
    }
}

void ControlBar::Retranslate(const LanguageDocument& texts)
{
    const WindowWalk* walk = FindWindowWalk(QStringLiteral("ControlView"));
    const WalkResult found = walk ? RunWalk(texts, *walk) : WalkResult {};
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const auto text = walk ? found.Text(0, QString::fromLatin1(kControlKeys[i])) : std::nullopt;
        buttons_[i]->setText(text.value_or(QString::fromUtf8(kControlBuiltIn[i])));
    }
}

QStringList NodeInformation(const ProjectTree& tree, NodeId node, const LanguageDocument& texts)
{
    QStringList lines;
    const int kind = tree.Exists(node) ? tree.Kind(node) : -1;
    const QStringList common { QStringLiteral("MyBottomView"), QStringLiteral("Common") };
    const QStringList screenDlg { QStringLiteral("MyBottomView"), QStringLiteral("ScreenDlg") };
    const QStringList programDlg { QStringLiteral("MyBottomView"), QStringLiteral("ProgramDlg") };
    const int zoom = std::max(1, tree.Zoom());
    if (kind == kKindScreen) {
        const CScreenInfo* screen = tree.ScreenOf(node);
        lines << Line(TextOr(texts, screenDlg, QStringLiteral("ScreenAttributes"), "屏幕属性"), screen->Name);
        lines << Line(
            TextOr(texts, common, QStringLiteral("Width"), "宽度"), QString::number(screen->Width / zoom));
        lines << Line(
            TextOr(texts, common, QStringLiteral("Height"), "高度"), QString::number(screen->Height / zoom));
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
        const int mode = program->Type <= 2 ? program->Type : 0;
        lines << program->Name;
        lines << Line(TextOr(texts, programDlg, QStringLiteral("PlayMode"), "播放方式"),
            TextOr(texts, programDlg, QString::fromLatin1(modes[mode]), builtIn[mode]));
        if (program->Type == CProgramInfo::kPlayFixedLength) {
            lines << Line(TextOr(texts, programDlg, QStringLiteral("PlayTime"), "播放时长"),
                QString::number(program->playSeconds)
                    + TextOr(texts, programDlg, QStringLiteral("Second"), "秒"));
        }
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
    lines.removeAll(QString());
    return lines;
}

PropertyPane::PropertyPane(EditSession& session, QWidget* parent)
    : QStackedWidget(parent)
    , session_(session)
    , info_(new QTextBrowser(this))
{
    info_->setFrameShape(QFrame::NoFrame);
    addWidget(info_);
}

void PropertyPane::ShowNode(NodeId node)
{
    node_ = node;
    info_->setPlainText(NodeInformation(session_.Tree(), node, session_.Texts()).join(QLatin1Char('\n')));
    if (editor_) {
        removeWidget(editor_);
        editor_->hide();
        editor_->deleteLater();
    }
    editor_ = MakeNodeEditor(session_, node, this).release();
    if (editor_) {
        addWidget(editor_);
        setCurrentWidget(editor_);
    } else {
        setCurrentWidget(info_);
    }
}

void PropertyPane::Refresh()
{
    info_->setPlainText(NodeInformation(session_.Tree(), node_, session_.Texts()).join(QLatin1Char('\n')));
    if (editor_) {
        editor_->Retranslate();
    }
}

void PropertyPane::NodeChanged(NodeId node)
{
    if (editor_ && editor_->Node() == node) {
        editor_->Reload();
    }
    info_->setPlainText(NodeInformation(session_.Tree(), node_, session_.Texts()).join(QLatin1Char('\n')));
}

} // namespace kavet::app
