#pragma once

#include "app/editors/EditSession.h"
#include "model/CanvasRules.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QMenu;

namespace kavet::app {

// The editing canvas: the current program of the current screen at the
// zoom factor, each area showing its current item's page, the selected
// area with its tracker. The mouse selects, drags and sizes areas by the
// canvas rules; every finished drag and every command is one step on the
// session's undo stack.
class CanvasWidget : public QWidget {
public:
    // Draws the screen's pixels (one per LED) as the sign shows them, at
    // the zoom factor.
    using Presenter = std::function<QImage(const QImage& screenPixels, int zoom)>;

    explicit CanvasWidget(EditSession& session, QWidget* parent = nullptr);

    // Told after a double click on an area, after it was selected.
    void SetOpenHandler(std::function<void(NodeId)> open) { open_ = std::move(open); }
    // Remembers the zoom factor the user chose.
    void SetZoomSaver(std::function<void(int)> save) { saveZoom_ = std::move(save); }
    // Told whenever what the control bar shows may have changed.
    void SetStateListener(std::function<void()> listener) { stateChanged_ = std::move(listener); }
    void SetPresenter(Presenter presenter);
    bool HasPresenter() const { return static_cast<bool>(presenter_); }
    // The LED view needs a presenter; without one it stays off.
    void SetLedView(bool on);
    bool LedView() const { return ledView_ && presenter_; }
    // While the preview runs the mouse does nothing.
    void SetPreviewing(bool previewing) { previewing_ = previewing; }
    void SetMenuTexts(const QStringList& expandTexts) { expandTexts_ = expandTexts; }

    // The selected area of the current program; 0 when none.
    NodeId SelectedArea() const;
    // The current program as the sign shows it, one pixel per LED: the
    // areas' pages, their frames and the program's border.
    QImage ScreenPixels() const;
    // Where the screen's top-left LED pixel is drawn.
    QPoint FieldOrigin() const;
    // The selected area's rectangle in widget coordinates.
    QRect AreaOnWidget(NodeId area) const;

    // Commands on the selected area; false when nothing changed.
    bool AlignSelected(CanvasRules::Align side);
    bool ExpandSelected(CanvasRules::Expand direction);
    bool ExpandAllowed(CanvasRules::Expand direction) const;
    // The selected item's page: +1 next, -1 previous; not past the first
    // or the last page.
    bool StepPage(int delta);
    bool CanStepPage(int delta) const;
    // Page counter "%d/%d" ("0/0" without a selected item with pages).
    QString PageText() const;
    // verticalStretch (`stretch`) or verticalOffset of the selected item.
    bool AdjustContent(bool stretch, int delta);
    bool CanAdjustContent() const;
    int ContentValue(bool stretch) const;
    // Zoom factor 1 to 6, remembered when it changes.
    bool ChangeZoom(int zoom);
    int Zoom() const { return session_.Tree().Zoom(); }

    // The expand menu of the selected area, its entries enabled by the
    // area's kind; the caller owns it.
    QMenu* MakeExpandMenu();

    // Everything changed: the size follows the screen and zoom.
    void Refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Drag {
        NodeId node = 0;
        int kind = 0;
        CanvasRules::Handle handle = CanvasRules::Handle::None;
        QPoint from;
        Rect start;
        Rect now;
    };

    QPoint ToField(const QPointF& position) const;
    void DrawTracker(QPainter& painter, const Rect& rect, int kind) const;
    // Sets the area's rectangle as one step, with the dial rule.
    bool PlaceArea(NodeId node, const Rect& rect, const QString& name);
    bool ApplyRect(NodeId node, const Rect& rect);
    void Notify(NodeId node);
    CInfo* SelectedItem() const;
    void UpdateCursor(const QPoint& at);

    EditSession& session_;
    std::function<void(NodeId)> open_;
    std::function<void(int)> saveZoom_;
    std::function<void()> stateChanged_;
    Presenter presenter_;
    QStringList expandTexts_;
    bool ledView_ = false;
    bool previewing_ = false;
    Drag drag_;
};

} // namespace kavet::app
