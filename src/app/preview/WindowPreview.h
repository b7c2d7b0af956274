#pragma once

#include "app/preview/WindowTicks.h"
#include "preview/PreviewEngine.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace kavet {
class ProjectTree;
}

namespace kavet::app {

class MainWindow;

// The picture of a playing preview, in the canvas pane's place. It is
// made when the view paints, so that timers firing together cost one
// picture.
class PreviewView : public QWidget {
public:
    explicit PreviewView(QWidget* parent = nullptr);
    void SetSource(std::function<QImage()> source) { source_ = std::move(source); }
    // The picture painted last.
    const QImage& Picture() const { return picture_; }
    QSize sizeHint() const override { return { 600, 180 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QImage()> source_;
    QImage picture_;
};

// The window's preview command: plays the current program on window
// timers and shows it where the canvas is; stopping shows the canvas again
// with every item as it was edited.
class WindowPreview {
public:
    WindowPreview(MainWindow& window, ProjectTree& tree);
    ~WindowPreview();
    WindowPreview(const WindowPreview&) = delete;
    WindowPreview& operator=(const WindowPreview&) = delete;

    // Whether the canvas shows the LED view; asked for every picture.
    void SetLedViewSwitch(std::function<bool()> on) { ledView_ = std::move(on); }

    PreviewEngine& Engine() { return engine_; }
    PreviewView* View() const { return view_; }
    bool Start();
    void Stop();

private:
    // The canvas pane the preview stands in for.
    QWidget* Canvas() const;

    MainWindow& window_;
    ProjectTree& tree_;
    WindowTicks ticks_;
    PreviewEngine engine_;
    PreviewView* view_ = nullptr;
    std::function<bool()> ledView_;
};

} // namespace kavet::app
