#pragma once

#include <QDialog>
#include <QListWidget>
#include <functional>

namespace kavet {
class CScreenInfo;
class LanguageDocument;
} // namespace kavet

namespace kavet::app {

// The border patterns a screen offers, each drawn by the border drawer as
// a small screen framed by it at the pattern's own thickness. Picking one
// (a double click or Enter) hands its list position to `picked` and closes
// the window.
class BorderPicker : public QDialog {
public:
    BorderPicker(const CScreenInfo& screen, const LanguageDocument& texts, int current,
        std::function<void(int)> picked, QWidget* parent = nullptr);

    QListWidget* Patterns() const { return list_; }
    // Picks the pattern at list position `border`.
    void Pick(int border);

private:
    QListWidget* list_ = nullptr;
    std::function<void(int)> picked_;
};

// The picture of list position `border` on `screen`: a screen of
// `width` x `height` LED pixels framed by the pattern, each LED pixel
// `scale` x `scale` pixels.
QPixmap BorderPicture(const CScreenInfo& screen, int border, int width, int height, int scale);

} // namespace kavet::app
