/*
 * Renders the current program into an image with one pixel per LED and shows it in the widget,
 * either scaled to the field or handed to the presenter. It also draws outlines for unframed areas
 * and a tracker for the selected one. A left press starts a drag in drag_, moves replace
 * drag_.now, and the release turns a changed rectangle into one PlaceArea call. Alignment,
 * expansion, page stepping, content adjustment and zoom are run for the control bar. Edits go
 * through session_.ChangeNode or ChangeItem, then Notify reports the change, repaints and calls
 * stateChanged_. Area rectangles are in field pixels, which are widget pixels minus FieldOrigin.
 */
#include "app/canvas/CanvasWidget.h"

#include "app/canvas/CanvasDecor.h"
#include "app/canvas/CanvasPages.h"
#include "model/CProgramInfo.h"
#include "model/ItemKind.h"
#include "render/CRenderInfo.h"
#include "render/Color.h"
#include "render/border/BorderDrawer.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace kavet::app {

namespace {

using CanvasRules::Handle;

// Gap between the widget edge and the field on every side; sizeHint adds it twice to each
// dimension.
constexpr int kMargin = 8;
// Upper bound for ChangeZoom's clamp; ControlBar::Refresh compares against the literal 6
// separately.
constexpr int kMaxZoom = 6;
const QColor kBackground(0x5a, 0x5f, 0x66);
const QColor kOutline(Qt::white);
const QColor kTracker(0xff, 0xd0, 0x00);

// Item kinds that have a page counter; any other kind gives "0/0" and disabled page buttons.
bool StepsPages(int kind)
{
    return kind == kKindSubtitle || kind == kKindRichText || kind == kKindPicture || kind == kKindTable
        || kind == kKindAnimation;
}

// The subset of paged kinds whose items take verticalStretch and verticalOffset.
bool AdjustsVertically(int kind)
{
    return kind == kKindSubtitle || kind == kKindRichText || kind == kKindPicture;
}

// Corners get diagonal cursors, edges straight ones and the body a move cursor; Handle::None and
// any other value fall back to the arrow.
Qt::CursorShape CursorOf(Handle handle)
{
    switch (handle) {
    case Handle::TopLeft:
    case Handle::BottomRight:
        return Qt::SizeFDiagCursor;
    case Handle::TopRight:
    case Handle::BottomLeft:
        return Qt::SizeBDiagCursor;
    case Handle::Top:
    case Handle::Bottom:
        return Qt::SizeVerCursor;
    case Handle::Left:
    case Handle::Right:
        return Qt::SizeHorCursor;
    case Handle::Body:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Integer division truncates each edge separately: at zoom 4, left 10 and right 30 become 2 and 7.
Rect ToLed(const Rect& r, int zoom)
{
    return { r.left / zoom, r.top / zoom, r.right / zoom, r.bottom / zoom };
}

// Shifts a field rectangle by the widget position of the field's top-left corner.
QRect ToQRect(const Rect& r, QPoint origin)
{
    return QRect(origin.x() + r.left, origin.y() + r.top, r.Width(), r.Height());
}

// Order of the expand menu entries; entry i takes expandTexts_[i], which ExpandMenuTexts builds in
// the same order.
const CanvasRules::Expand kExpandOrder[] = { CanvasRules::Expand::Up, CanvasRules::Expand::Down,
    CanvasRules::Expand::Left, CanvasRules::Expand::Right, CanvasRules::Expand::UpDown,
    CanvasRules::Expand::LeftRight, CanvasRules::Expand::All };

} // namespace

CanvasWidget::CanvasWidget(EditSession& session, QWidget* parent)
    : QWidget(parent)
    , session_(session)
{
    // Mouse tracking delivers moves with no button held, so UpdateCursor can show the handle under
    // the pointer.
    setMouseTracking(true);
    setMinimumSize(60, 60);
}

void CanvasWidget::SetPresenter(Presenter presenter)
{
    // LedView() and HasPresenter() depend on the presenter, so the canvas repaints and the
    // listener is told.
    presenter_ = std::move(presenter);
    update();
    if (stateChanged_) {
        stateChanged_();
    }
}

void CanvasWidget::SetLedView(bool on)
{
    // Only the wish is stored; LedView() is true only while a presenter is also set.
    ledView_ = on;
    update();
}

NodeId CanvasWidget::SelectedArea() const
{
    const ProjectTree& tree = session_.Tree();
    const NodeId node = tree.Selected();
    // Gives 0 when the selection is the program itself, a node that is not an area, or an area of
    // another program.
    return tree.Exists(node) && tree.AreaOf(node) && tree.Parent(node) == tree.CurrentProgramNode() ? node
                                                                                                    : 0;
}

QPoint CanvasWidget::FieldOrigin() const
{
    return { kMargin, kMargin };
}

QRect CanvasWidget::AreaOnWidget(NodeId area) const
{
    const CAreaInfo* info = session_.Tree().AreaOf(area);
    // An empty QRect when the node has no area info.
    return info ? ToQRect(info->rect, FieldOrigin()) : QRect();
}

QSize CanvasWidget::sizeHint() const
{
    const CScreenInfo* screen = session_.Tree().CurrentScreen();
    // The screen size is in field pixels, which ScreenPixels divides by the zoom; 600x180 is used
    // when there is no screen.
    return screen ? QSize(screen->Width + 2 * kMargin, screen->Height + 2 * kMargin) : QSize(600, 180);
}

void CanvasWidget::Refresh()
{
    const QSize size = sizeHint();
    // The minimum follows the screen, and the widget grows to fill its parent but never shrinks
    // below the hint.
    setMinimumSize(size);
    resize(size.expandedTo(parentWidget() ? parentWidget()->size() : size));
    update();
    if (stateChanged_) {
        stateChanged_();
    }
}

QPoint CanvasWidget::ToField(const QPointF& position) const
{
    // toPoint rounds the fractional event position before the margin is removed.
    return position.toPoint() - FieldOrigin();
}

CInfo* CanvasWidget::SelectedItem() const
{
    const NodeId area = SelectedArea();
    return area ? session_.CurrentItem(area) : nullptr;
}

QImage CanvasWidget::ScreenPixels() const
{
    const ProjectTree& tree = session_.Tree();
    const CScreenInfo* screen = tree.CurrentScreen();
    // A zoom of at least 1 keeps the divisions below from dividing by zero.
    const int zoom = std::max(1, tree.Zoom());
    // A null image means no screen, or a screen smaller than one LED at this zoom.
    if (!screen || screen->Width / zoom <= 0 || screen->Height / zoom <= 0) {
        return {};
    }
    QImage pixels(screen->Width / zoom, screen->Height / zoom, QImage::Format_RGB32);
    pixels.fill(Qt::black);
    const std::vector<CanvasRules::AreaBox> boxes = CanvasRules::ProgramAreas(tree);
    {
        QPainter painter(&pixels);
        for (const CanvasRules::AreaBox& box : boxes) {
            // Items that are not CRenderInfo, or that have no bitmap, leave their area black.
            const auto* item = dynamic_cast<const CRenderInfo*>(session_.CurrentItem(box.node));
            if (!item || item->frameBitmap.IsNull()) {
                continue;
            }
            const Rect led = ToLed(box.rect, zoom);
            const QRect target(led.left, led.top, led.Width(), led.Height());
            // Clipping keeps a frame bitmap larger than its area from covering neighbouring LEDs.
            painter.setClipRect(target);
            painter.drawImage(target.topLeft(), item->frameBitmap.Image());
        }
    }
    // The controller draws the frames and the border over the areas.
    const CProgramInfo* program = tree.CurrentProgram();
    // Frames are given the border's height only when the program shows a border, and 0 otherwise.
    const int band = program && program->Show ? program->Height : 0;
    for (const CanvasRules::AreaBox& box : boxes) {
        const CAreaInfo* area = tree.AreaOf(box.node);
        if (area && area->Border == 1) {
            PaintAreaFrame(pixels, ToLed(box.rect, zoom), PlainColorFromIndex(area->Color), band);
        }
    }
    if (band > 0) {
        // The still picture of the border, as the program starts on the sign.
        BorderDrawer border;
        border.PrepareStrips(*program, *screen, pixels.width(), pixels.height());
        PaintBorder(border, pixels);
    }
    return pixels;
}

// With the LED view on, the presenter gets the LED image and the zoom and its result is drawn
// unscaled at the origin; otherwise the LED image is stretched to the field.
void CanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    const ProjectTree& tree = session_.Tree();
    const CScreenInfo* screen = tree.CurrentScreen();
    if (!screen) {
        return;
    }
    const int zoom = std::max(1, tree.Zoom());
    const QRect field(FieldOrigin(), QSize(screen->Width, screen->Height));
    const QImage pixels = ScreenPixels();
    if (pixels.isNull()) {
        painter.fillRect(field, Qt::black);
    } else if (LedView()) {
        painter.drawImage(field.topLeft(), presenter_(pixels, zoom));
    } else {
        painter.drawImage(field, pixels);
    }
    const NodeId selected = SelectedArea();
    for (const CanvasRules::AreaBox& box : CanvasRules::ProgramAreas(tree)) {
        // Areas with a frame show it; the others an outline to edit by.
        const CAreaInfo* area = tree.AreaOf(box.node);
        // The selected area gets the tracker instead, and framed areas already show their frame.
        if (box.node == selected || (area && area->Border == 1)) {
            continue;
        }
        painter.setPen(QPen(kOutline, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one pixel makes a 1-pixel pen cover exactly the area's width and height.
        painter.drawRect(ToQRect(box.rect, field.topLeft()).adjusted(0, 0, -1, -1));
    }
    // During a drag the tracker follows drag_.now and the drag's kind, not the stored rectangle.
    if (drag_.node != 0) {
        DrawTracker(painter, drag_.now, drag_.kind);
    } else if (selected != 0) {
        DrawTracker(painter, tree.AreaOf(selected)->rect, tree.Kind(selected));
    }
}

// Draws a dashed box and a square of side 2*kHandleReach centred on each of eight spots; each spot
// is drawn only if HasHandle allows that handle for the kind.
void CanvasWidget::DrawTracker(QPainter& painter, const Rect& rect, int kind) const
{
    const QRect r = ToQRect(rect, FieldOrigin());
    painter.setPen(QPen(kTracker, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    const int midX = r.left() + r.width() / 2;
    const int midY = r.top() + r.height() / 2;
    const struct {
        Handle handle;
        int x;
        int y;
    } spots[] = { { Handle::TopLeft, r.left(), r.top() }, { Handle::Top, midX, r.top() },
        { Handle::TopRight, r.left() + r.width(), r.top() }, { Handle::Right, r.left() + r.width(), midY },
        { Handle::BottomRight, r.left() + r.width(), r.top() + r.height() },
        { Handle::Bottom, midX, r.top() + r.height() },
        { Handle::BottomLeft, r.left(), r.top() + r.height() }, { Handle::Left, r.left(), midY } };
    painter.setPen(Qt::black);
    painter.setBrush(kTracker);
    const int reach = CanvasRules::kHandleReach;
    for (const auto& spot : spots) {
        if (CanvasRules::HasHandle(kind, spot.handle)) {
            painter.drawRect(spot.x - reach, spot.y - reach, 2 * reach, 2 * reach);
        }
    }
}

// Only left presses outside the preview are handled. A handle of the already selected area wins
// even where another area overlaps it. Otherwise the hit test picks an area to move by its body,
// and a miss selects the program.
void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    if (previewing_ || event->button() != Qt::LeftButton) {
        return;
    }
    ProjectTree& tree = session_.Tree();
    const QPoint at = ToField(event->position());
    Handle handle = Handle::None;
    NodeId node = SelectedArea();
    if (node != 0) {
        handle = CanvasRules::HandleAt(tree.AreaOf(node)->rect, tree.Kind(node), at.x(), at.y());
    }
    if (handle == Handle::None || handle == Handle::Body) {
        node = CanvasRules::HitTest(CanvasRules::ProgramAreas(tree), at.x(), at.y());
        handle = Handle::Body;
    }
    if (node == 0) {
        // A miss selects the program.
        const NodeId program = tree.CurrentProgramNode();
        if (program != 0 && tree.Selected() != program) {
            tree.Select(program);
        }
        update();
        return;
    }
    // Selecting raises the area to the top of the drawing order.
    tree.Select(node);
    // from keeps the press point; start and now both begin as the current rectangle, so a click
    // without movement ends with now == start and places nothing.
    drag_ = { node, tree.Kind(node), handle, at, tree.AreaOf(node)->rect, tree.AreaOf(node)->rect };
    update();
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = ToField(event->position());
    // Without a drag, moves only update the cursor.
    if (drag_.node == 0) {
        UpdateCursor(at);
        return;
    }
    // The offset is measured from the press, not the last move: pressing at (50,20) and moving to
    // (57,18) passes 7 and -2 to Track with the starting rectangle.
    drag_.now = CanvasRules::Track(drag_.start, drag_.kind, drag_.handle, at.x() - drag_.from.x(),
        at.y() - drag_.from.y(), CanvasRules::ProgramField(session_.Tree()));
    update();
}

void CanvasWidget::UpdateCursor(const QPoint& at)
{
    const NodeId node = SelectedArea();
    // Gives the arrow cursor while previewing or when no area of the program is selected.
    const Handle handle = node == 0 || previewing_ ? Handle::None
                                                   : CanvasRules::HandleAt(session_.Tree().AreaOf(node)->rect,
                                                       session_.Tree().Kind(node), at.x(), at.y());
    setCursor(CursorOf(handle));
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && drag_.node != 0) {
        // drag_ is cleared before PlaceArea, so anything that PlaceArea sets off sees no drag in
        // progress.
        const Drag done = drag_;
        drag_ = {};
        // The area's text names the session step.
        if (done.now != done.start) {
            PlaceArea(done.node, done.now, session_.Tree().Text(done.node));
        }
        update();
        return;
    }
    // A right click opens the expand menu only over an area whose kind has one; the menu is modal,
    // and unique_ptr deletes it once exec returns.
    if (event->button() == Qt::RightButton && !previewing_) {
        ProjectTree& tree = session_.Tree();
        const QPoint at = ToField(event->position());
        const NodeId node = CanvasRules::HitTest(CanvasRules::ProgramAreas(tree), at.x(), at.y());
        if (node == 0 || !CanvasRules::HasExpandMenu(tree.Kind(node))) {
            return;
        }
        tree.Select(node);
        std::unique_ptr<QMenu> menu(MakeExpandMenu());
        menu->exec(event->globalPosition().toPoint());
    }
}

// Selects the hit area before calling open_; a miss does nothing.
void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (previewing_ || event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = ToField(event->position());
    const NodeId node = CanvasRules::HitTest(CanvasRules::ProgramAreas(session_.Tree()), at.x(), at.y());
    if (node != 0) {
        session_.Tree().Select(node);
        if (open_) {
            open_(node);
        }
    }
}

QMenu* CanvasWidget::MakeExpandMenu()
{
    // The menu has this widget as its parent. Each action's enabled state is fixed when the menu
    // is built, and ExpandSelected checks again when an action is triggered.
    auto* menu = new QMenu(this);
    for (size_t i = 0; i < std::size(kExpandOrder); ++i) {
        const CanvasRules::Expand direction = kExpandOrder[i];
        const QString text
            = i < static_cast<size_t>(expandTexts_.size()) ? expandTexts_[static_cast<int>(i)] : QString();
        QAction* action = menu->addAction(text);
        action->setEnabled(ExpandAllowed(direction));
        connect(action, &QAction::triggered, this, [this, direction] { ExpandSelected(direction); });
    }
    return menu;
}

// Returns false when there is no area or the rectangle is unchanged; the result is what ChangeNode
// gets from the lambda in PlaceArea.
bool CanvasWidget::ApplyRect(NodeId node, const Rect& rect)
{
    ProjectTree& tree = session_.Tree();
    CAreaInfo* area = tree.AreaOf(node);
    if (!area || area->rect == rect) {
        return false;
    }
    const int zoom = std::max(1, tree.Zoom());
    const bool resized = area->rect.Width() != rect.Width() || area->rect.Height() != rect.Height();
    area->SetRect(rect, zoom);
    // A pure move keeps the items' drawings, and only a change of size redraws them.
    if (!resized) {
        return true;
    }
    for (const auto& item : area->Items()) {
        item->Draw();
    }
    // A resized dial also sets every sibling dial of a different size: with the new rectangle
    // 40x40, a 30x30 sibling gets MatchDial(its rect, {40, 40}, field) and is redrawn.
    if (area->Type != kKindDial) {
        return true;
    }
    // The dials of a program keep one size.
    const CanvasRules::Field field = CanvasRules::ProgramField(tree);
    for (NodeId other : tree.Children(tree.Parent(node))) {
        CAreaInfo* dial = tree.AreaOf(other);
        if (other == node || !dial || dial->Type != kKindDial
            || (dial->rect.Width() == rect.Width() && dial->rect.Height() == rect.Height())) {
            continue;
        }
        dial->SetRect(CanvasRules::MatchDial(dial->rect, { rect.Width(), rect.Height() }, field), zoom);
        for (const auto& item : dial->Items()) {
            item->Draw();
        }
    }
    return true;
}

bool CanvasWidget::PlaceArea(NodeId node, const Rect& rect, const QString& name)
{
    // A dial's size is shared by the program's dials.
    ProjectTree& tree = session_.Tree();
    // Dials change their siblings too, so the step covers the parent program and not just the
    // dial.
    const NodeId scope = tree.Kind(node) == kKindDial ? tree.Parent(node) : node;
    const bool placed = session_.ChangeNode(scope, name, [&] { return ApplyRect(node, rect); });
    if (placed) {
        Notify(node);
    }
    return placed;
}

void CanvasWidget::Notify(NodeId node)
{
    // Reports the change to the session, repaints, then updates the control bar through the
    // listener.
    session_.Changed(node);
    update();
    if (stateChanged_) {
        stateChanged_();
    }
}

bool CanvasWidget::AlignSelected(CanvasRules::Align side)
{
    const NodeId node = SelectedArea();
    if (node == 0) {
        return false;
    }
    const ProjectTree& tree = session_.Tree();
    // AlignArea works out the new rectangle from the other areas and the field; when it equals the
    // current one, PlaceArea returns false.
    return PlaceArea(node,
        CanvasRules::AlignArea(CanvasRules::ProgramAreas(tree), node, side, CanvasRules::ProgramField(tree)),
        tree.Text(node));
}

bool CanvasWidget::ExpandAllowed(CanvasRules::Expand direction) const
{
    const NodeId node = SelectedArea();
    return node != 0 && CanvasRules::ExpandAllowed(session_.Tree().Kind(node), direction);
}

bool CanvasWidget::ExpandSelected(CanvasRules::Expand direction)
{
    // Checks the selection and the kind's permission before any rectangle is worked out.
    if (!ExpandAllowed(direction)) {
        return false;
    }
    const NodeId node = SelectedArea();
    const ProjectTree& tree = session_.Tree();
    return PlaceArea(node,
        CanvasRules::ExpandArea(
            CanvasRules::ProgramAreas(tree), node, direction, CanvasRules::ProgramField(tree)),
        tree.Text(node));
}

bool CanvasWidget::CanStepPage(int delta) const
{
    const CInfo* item = SelectedItem();
    if (!item || !StepsPages(item->kind)) {
        return false;
    }
    // With 3 pages and currentFrame 2, +1 gives 3, which is not below 3, so the step is refused.
    const int page = item->currentFrame + delta;
    return page >= 0 && page < PageCount(*item);
}

bool CanvasWidget::StepPage(int delta)
{
    // Page steps change currentFrame through ShowPage rather than through the session; a failed
    // ShowPage leaves the listener uncalled.
    if (!CanStepPage(delta) || !ShowPage(*SelectedItem(), SelectedItem()->currentFrame + delta)) {
        return false;
    }
    update();
    if (stateChanged_) {
        stateChanged_();
    }
    return true;
}

QString CanvasWidget::PageText() const
{
    const CInfo* item = SelectedItem();
    const int count = item && StepsPages(item->kind) ? PageCount(*item) : 0;
    if (count <= 0) {
        return QStringLiteral("0/0");
    }
    // The shown page is clamped and 1-based: currentFrame 0 of 4 shows "1/4", and an out-of-range
    // 7 shows "4/4".
    return QStringLiteral("%1/%2").arg(std::clamp(item->currentFrame, 0, count - 1) + 1).arg(count);
}

bool CanvasWidget::CanAdjustContent() const
{
    const CInfo* item = SelectedItem();
    return item && AdjustsVertically(item->kind);
}

int CanvasWidget::ContentValue(bool stretch) const
{
    const CInfo* item = SelectedItem();
    return item ? (stretch ? item->verticalStretch : item->verticalOffset) : 0;
}

bool CanvasWidget::AdjustContent(bool stretch, int delta)
{
    if (!CanAdjustContent()) {
        return false;
    }
    const NodeId node = SelectedArea();
    const int index = session_.CurrentItemIndex(node);
    // One session step on the area's current item.
    const bool changed = session_.ChangeItem(node, index, session_.Tree().Text(node), -1, [&](CInfo& item) {
        // Beyond the area's height the content is all black either way.
        const int most = item.itemRect.Height();
        int32_t& value = stretch ? item.verticalStretch : item.verticalOffset;
        // With a height of 16, stretch 15 plus 1 gives 16, and a further +1 stays 16.
        value = std::clamp(value + delta, -most, most);
    });
    if (changed) {
        Notify(node);
    }
    return changed;
}

bool CanvasWidget::ChangeZoom(int zoom)
{
    ProjectTree& tree = session_.Tree();
    // ChangeZoom(7) at zoom 6 clamps to 6, which equals the current zoom, so it returns false.
    zoom = std::clamp(zoom, 1, kMaxZoom);
    if (zoom == tree.Zoom() || !tree.SetZoom(zoom)) {
        return false;
    }
    if (saveZoom_) {
        saveZoom_(zoom);
    }
    // The selected node is reported as changed, and Refresh then resizes the widget to the new
    // field.
    session_.Changed(tree.Selected());
    Refresh();
    return true;
}

} // namespace kavet::app
