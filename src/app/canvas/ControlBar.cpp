/*
 * Lays out the page counter, the buttons and the stretch and offset counters in a two-row grid.
 * Each click is passed through Press to the canvas, and Refresh then reads the canvas's state back
 * into labels and enabled buttons. Texts come from the "ControlView" section of a language
 * document, with built-in fallbacks. Buttons show those fallbacks until Retranslate, which also
 * gives the canvas its expand menu texts.
 */
#include "app/canvas/ControlBar.h"

#include "app/canvas/CanvasWidget.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"

#include <QGridLayout>

namespace kavet::app {

namespace {

using CanvasRules::Align;

// Ordered like the Button enum; the static_asserts keep both arrays the enum's length, and places
// needs an entry per button as well.
const char* const kControlKeys[] = { "PreviousPage", "NextPage", "ZoomIn", "ZoomOut", "Restore", "Left",
    "Right", "Top", "Bottom", "Stretch", "Compress", "MoveUp", "MoveDown", "ExpandAll", "LedView" };
const char* const kControlBuiltIn[] = { "上一页", "下一页", "放大", "缩小", "还原", "左对齐", "右对齐",
    "上对齐", "下对齐", "拉伸", "压缩", "上移", "下移", "四周扩大", "LED效果" };
static_assert(std::size(kControlKeys) == ControlBar::kButtonCount);
static_assert(std::size(kControlBuiltIn) == ControlBar::kButtonCount);

// Ordered like the canvas's expand menu, which takes texts by position.
const char* const kExpandKeys[] = { "ExpandUp", "ExpandDown", "ExpandLeft", "ExpandRight", "ExpandUpDown",
    "ExpandLeftRight", "ExpandAll" };
const char* const kExpandBuiltIn[]
    = { "上扩大", "下扩大", "左扩大", "右扩大", "上下扩大", "左右扩大", "四周扩大" };

// Falls back to the built-in text when the document has no such key.
QString SectionText(const LanguageDocument& texts, const char* key, const char* builtIn)
{
    return texts.SectionText({ QStringLiteral("ControlView") }, QString::fromLatin1(key))
        .value_or(QString::fromUtf8(builtIn));
}

} // namespace

QStringList ExpandMenuTexts(const LanguageDocument& texts)
{
    QStringList list;
    for (size_t i = 0; i < std::size(kExpandKeys); ++i) {
        list << SectionText(texts, kExpandKeys[i], kExpandBuiltIn[i]);
    }
    return list;
}

// The page counter spans both rows of column 0.
ControlBar::ControlBar(CanvasWidget& canvas, QWidget* parent)
    : QWidget(parent)
    , canvas_(canvas)
{
    // Two rows, so that the bar fits beside a tree of its usual width.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setHorizontalSpacing(3);
    layout->setVerticalSpacing(2);
    page_ = new QLabel(QStringLiteral("0/0"), this);
    page_->setAlignment(Qt::AlignCenter);
    page_->setMinimumWidth(40);
    layout->addWidget(page_, 0, 0, 2, 1);
    stretch_ = new QLabel(QStringLiteral("0"), this);
    offset_ = new QLabel(QStringLiteral("0"), this);
    for (QLabel* counter : { stretch_, offset_ }) {
        counter->setAlignment(Qt::AlignCenter);
        counter->setMinimumWidth(28);
    }
    // Row 0: pages, zoom, alignment; row 1: content, expand, LED view, with
    // the counters beside the stretch and move pairs.
    const struct {
        int row;
        int column;
    } places[] = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 0, 5 }, { 0, 6 }, { 0, 7 }, { 0, 8 }, { 0, 9 },
        { 1, 1 }, { 1, 2 }, { 1, 4 }, { 1, 5 }, { 1, 7 }, { 1, 8 } };
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kControlBuiltIn[i]), this);
        // An ignored horizontal policy lets the columns share the width equally, down to 48 pixels
        // per button.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMinimumWidth(48);
        layout->addWidget(button, places[i].row, places[i].column);
        const auto which = static_cast<Button>(i);
        connect(button, &QPushButton::clicked, this, [this, which] { Press(which); });
        buttons_.push_back(button);
    }
    // The LED button keeps a checked state, which Press reads.
    buttons_[kLedView]->setCheckable(true);
    layout->addWidget(stretch_, 1, 3);
    layout->addWidget(offset_, 1, 6);
    // Column 0, the page counter, gets no stretch.
    for (int column = 1; column <= 9; ++column) {
        layout->setColumnStretch(column, 1);
    }
    // Sets the initial enabled states from the canvas.
    Refresh();
}

// Results are ignored, because Refresh reads the new state after every press; zooming in at 6
// simply changes nothing.
void ControlBar::Press(Button button)
{
    switch (button) {
    case kPreviousPage:
        canvas_.StepPage(-1);
        break;
    case kNextPage:
        canvas_.StepPage(1);
        break;
    case kZoomIn:
        canvas_.ChangeZoom(canvas_.Zoom() + 1);
        break;
    case kZoomOut:
        canvas_.ChangeZoom(canvas_.Zoom() - 1);
        break;
    case kRestore:
        canvas_.ChangeZoom(1);
        break;
    case kAlignLeft:
        canvas_.AlignSelected(Align::Left);
        break;
    case kAlignRight:
        canvas_.AlignSelected(Align::Right);
        break;
    case kAlignTop:
        canvas_.AlignSelected(Align::Top);
        break;
    case kAlignBottom:
        canvas_.AlignSelected(Align::Bottom);
        break;
    case kStretch:
        canvas_.AdjustContent(true, 1);
        break;
    case kCompress:
        canvas_.AdjustContent(true, -1);
        break;
    case kMoveUp:
        canvas_.AdjustContent(false, -1);
        break;
    case kMoveDown:
        canvas_.AdjustContent(false, 1);
        break;
    case kExpandAll:
        canvas_.ExpandSelected(CanvasRules::Expand::All);
        break;
    case kLedView:
        // Refresh then sets the check from LedView(), so the button cannot stay checked without a
        // presenter.
        canvas_.SetLedView(buttons_[kLedView]->isChecked());
        break;
    default:
        break;
    }
    Refresh();
}

void ControlBar::Refresh()
{
    page_->setText(canvas_.PageText());
    stretch_->setText(QString::number(canvas_.ContentValue(true)));
    offset_->setText(QString::number(canvas_.ContentValue(false)));
    const bool area = canvas_.SelectedArea() != 0;
    const bool adjust = canvas_.CanAdjustContent();
    for (Button b : { kAlignLeft, kAlignRight, kAlignTop, kAlignBottom }) {
        buttons_[b]->setEnabled(area);
    }
    for (Button b : { kStretch, kCompress, kMoveUp, kMoveDown }) {
        buttons_[b]->setEnabled(adjust);
    }
    buttons_[kPreviousPage]->setEnabled(canvas_.CanStepPage(-1));
    buttons_[kNextPage]->setEnabled(canvas_.CanStepPage(1));
    buttons_[kExpandAll]->setEnabled(canvas_.ExpandAllowed(CanvasRules::Expand::All));
    // 6 is the canvas's maximum zoom.
    buttons_[kZoomIn]->setEnabled(canvas_.Zoom() < 6);
    buttons_[kZoomOut]->setEnabled(canvas_.Zoom() > 1);
    buttons_[kRestore]->setEnabled(canvas_.Zoom() != 1);
    buttons_[kLedView]->setEnabled(canvas_.HasPresenter());
    buttons_[kLedView]->setChecked(canvas_.LedView());
}

// Buttons are relabelled in Button order, and the menu texts are stored in the canvas for the next
// MakeExpandMenu.
void ControlBar::Retranslate(const LanguageDocument& texts)
{
    for (int i = 0; i < kButtonCount; ++i) {
        buttons_[static_cast<size_t>(i)]->setText(SectionText(texts, kControlKeys[i], kControlBuiltIn[i]));
    }
    canvas_.SetMenuTexts(ExpandMenuTexts(texts));
}

} // namespace kavet::app
