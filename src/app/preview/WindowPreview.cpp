/*
 * Links a preview engine to the main window. The preview pane sits beside the canvas pane and
 * takes its place while a program plays, and the window's preview player calls Start or Stop.
 * Start gathers the current screen, program, zoom and the canvas areas under the current program
 * node, and the canvas is hidden only when the engine accepts them. Each new engine picture
 * schedules a repaint, and the view pulls the picture on paint.
 */
#include "app/preview/WindowPreview.h"

#include "app/canvas/CanvasWidget.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Panes.h"
#include "model/CScreenInfo.h"
#include "model/ProjectTree.h"
#include "preview/LedView.h"

#include <QPainter>
#include <QSplitter>

namespace kavet::app {

namespace {

// As the canvas places the screen.
constexpr int kMargin = 8;
const QColor kPaneColor(0x5a, 0x5f, 0x66);

} // namespace

PreviewView::PreviewView(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(60);
}

void PreviewView::paintEvent(QPaintEvent*)
{
    // The picture is pulled on every paint and kept in picture_. Without a source, an empty image
    // is drawn and only the pane colour shows.
    picture_ = source_ ? source_() : QImage();
    QPainter painter(this);
    painter.fillRect(rect(), kPaneColor);
    painter.drawImage(kMargin, kMargin, picture_);
}

WindowPreview::WindowPreview(MainWindow& window, ProjectTree& tree)
    : window_(window)
    , tree_(tree)
    , ticks_([this](int id) { engine_.Fire(id); })
    , engine_(ticks_)
{
    view_ = new PreviewView;
    view_->hide();
    // Beside the canvas pane, shown in its place while the preview plays.
    if (auto* splitter = qobject_cast<QSplitter*>(Canvas()->parentWidget())) {
        splitter->insertWidget(splitter->indexOf(Canvas()) + 1, view_);
    } else {
        view_->setParent(Canvas()->parentWidget());
    }
    // The canvas's LED view draws the screen as this screen's controller would.
    window_.Canvas()->SetPresenter([&tree](const QImage& pixels, int zoom) {
        const CScreenInfo* screen = tree.CurrentScreen();
        return screen ? LedViewFor(*screen)(pixels, zoom) : QImage();
    });
    SetLedViewSwitch([&window] { return window.Canvas()->LedView(); });
    view_->SetSource([this] { return engine_.Picture(tree_.Zoom(), ledView_ && ledView_()); });
    engine_.SetPictureListener([this] { view_->update(); });
    window_.SetPreviewPlayer([this](bool play) {
        if (play) {
            return Start();
        }
        Stop();
        return true;
    });
}

WindowPreview::~WindowPreview()
{
    // The player is cleared first, so the window holds no callback into this object once it is
    // gone.
    window_.SetPreviewPlayer(nullptr);
    engine_.Stop();
}

bool WindowPreview::Start()
{
    const NodeId programNode = tree_.CurrentProgramNode();
    PreviewProgram program;
    program.screen = tree_.CurrentScreen();
    program.program = tree_.ProgramOf(programNode);
    program.zoom = tree_.Zoom();
    for (const ProjectTree::CanvasArea& entry : tree_.CanvasAreas()) {
        if (entry.area && tree_.Parent(entry.node) == programNode) {
            program.areas.push_back(entry.area.get());
        }
    }
    if (!engine_.Start(program)) {
        return false;
    }
    Canvas()->hide();
    view_->show();
    view_->update();
    return true;
}

void WindowPreview::Stop()
{
    engine_.Stop();
    view_->hide();
    Canvas()->show();
    Canvas()->update();
}

QWidget* WindowPreview::Canvas() const
{
    // The canvas sits in a scroll area; the pane is its child of the splitter.
    QWidget* pane = window_.Canvas();
    // Climbs from the canvas until the parent is a splitter; inside a scroll area that means
    // canvas, viewport, then the scroll area. With no splitter above, the top is reached and the
    // canvas itself is returned.
    while (pane->parentWidget() && !qobject_cast<QSplitter*>(pane->parentWidget())) {
        pane = pane->parentWidget();
    }
    return pane->parentWidget() ? pane : window_.Canvas();
}

} // namespace kavet::app
