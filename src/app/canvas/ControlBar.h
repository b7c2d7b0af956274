#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <vector>

namespace kavet {
class LanguageDocument;
}

namespace kavet::app {

class CanvasWidget;

// The bar below the canvas: previous and next page with the page counter,
// zoom, alignment, stretch and move of the content with their counters,
// expanding all around, and the LED view switch. Every button calls the
// canvas; the bar only shows its state.
class ControlBar : public QWidget {
public:
    // The buttons in order.
    enum Button {
        kPreviousPage,
        kNextPage,
        kZoomIn,
        kZoomOut,
        kRestore,
        kAlignLeft,
        kAlignRight,
        kAlignTop,
        kAlignBottom,
        kStretch,
        kCompress,
        kMoveUp,
        kMoveDown,
        kExpandAll,
        kLedView,
        kButtonCount
    };

    explicit ControlBar(CanvasWidget& canvas, QWidget* parent = nullptr);
    void Retranslate(const LanguageDocument& texts);
    // Takes the canvas's state: counters and enabled buttons.
    void Refresh();
    const std::vector<QPushButton*>& Buttons() const { return buttons_; }
    QPushButton* ButtonAt(Button button) const { return buttons_.at(button); }
    QString PageText() const { return page_->text(); }
    QString StretchText() const { return stretch_->text(); }
    QString OffsetText() const { return offset_->text(); }
    QSize sizeHint() const override { return { 600, 56 }; }

private:
    void Press(Button button);

    CanvasWidget& canvas_;
    std::vector<QPushButton*> buttons_;
    QLabel* page_ = nullptr;
    QLabel* stretch_ = nullptr;
    QLabel* offset_ = nullptr;
};

// The texts of the expand menu in the configured language, in menu order.
QStringList ExpandMenuTexts(const LanguageDocument& texts);

} // namespace kavet::app
