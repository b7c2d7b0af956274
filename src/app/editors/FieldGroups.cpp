/*
 * Builds the field groups that several node editors of the property pane share, plus the lookups
 * of their texts in the language document. Each group fills its controls in Load with a loading_
 * flag raised, so the change signals that those setters fire record nothing. User edits then go
 * out as one change each: EffectGroup writes straight to the area's current item through
 * EditSession::ChangeItem, while FontRow and ColorChoice pass their change to callbacks their
 * owner supplies. RetranslateUi sets labels and, for the effect list, refills the combo box while
 * keeping its index.
 */
#include "app/editors/FieldGroups.h"

#include "app/editors/NodeEditors.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/CInfo.h"
#include "model/ScanMode.h"
#include "render/Color.h"
#include "render/EffectCatalogue.h"
#include "render/richtext/EditorChoices.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>

namespace kavet::app {

namespace {

// Sub-section of the pane texts that these groups share.
constexpr const char* kCommon = "Common";
// Typing in the hold time or font height field makes one step.
constexpr int kMergeHold = 101;
constexpr int kMergeFontHeight = 102;
// Side of the swatch icons in pixels; ColorSwatch in NodeEditors.cpp draws squares of the same
// size.
constexpr int kSwatch = 14;

// The random colour entry: a stripe of each colour.
QIcon RandomSwatch(const std::vector<int32_t>& colors)
{
    QPixmap pixmap(kSwatch, kSwatch);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    // At least 1 so the divisions below never divide by zero; with no colours the loop does not
    // run and the icon stays black.
    const int n = std::max<int>(1, static_cast<int>(colors.size()));
    for (int i = 0; i < n && i < static_cast<int>(colors.size()); ++i) {
        // Each stripe is one pixel wider than kSwatch / n so that rounding leaves no gap: with 3
        // colours the stripes start at 0, 4 and 9 and are 5 wide, covering columns 0 to 13.
        painter.fillRect(i * kSwatch / n, 0, kSwatch / n + 1, kSwatch,
            QColor::fromRgb(ToPixel(static_cast<Rgb>(colors[i]))));
    }
    return QIcon(pixmap);
}

QStringList PanePath(const char* sub)
{
    // Pane texts live in section MyBottomView, sub-section `sub`.
    return { LanguageSections::kMyBottomView, QString::fromLatin1(sub) };
}

} // namespace

QString PaneText(const LanguageDocument& texts, const char* sub, const char* key)
{
    return texts.SectionText(PanePath(sub), QString::fromLatin1(key)).value_or(QString::fromLatin1(key));
}

QStringList PaneList(
    const LanguageDocument& texts, const char* sub, const char* key, const QStringList& builtIn)
{
    const auto list = texts.SectionList(PanePath(sub), QString::fromLatin1(key));
    // A translated list replaces the built-in one only when it has the same number of items,
    // because callers map combo box indices to values by position; a 4-item list against 5
    // built-in names is ignored.
    return list && list->items.size() == builtIn.size() ? list->items : builtIn;
}

QString PaneListTitle(const LanguageDocument& texts, const char* sub, const char* key)
{
    const auto list = texts.SectionList(PanePath(sub), QString::fromLatin1(key));
    return list ? list->title : QString();
}

EffectGroup::EffectGroup(EditSession& session, NodeId node, QWidget* parent)
    : QGroupBox(parent)
    , session_(session)
    , node_(node)
{
    auto* grid = new QGridLayout(this);
    effectLabel_ = new QLabel(this);
    effect_ = new QComboBox(this);
    effect_->setMinimumWidth(160);
    speedLabel_ = new QLabel(this);
    speed_ = new QComboBox(this);
    speed_->addItems(SpeedNames());
    holdLabel_ = new QLabel(this);
    hold_ = new QSpinBox(this);
    hold_->setRange(0, kMaxHoldTime);
    grid->addWidget(effectLabel_, 0, 0);
    grid->addWidget(effect_, 0, 1);
    grid->addWidget(speedLabel_, 1, 0);
    grid->addWidget(speed_, 1, 1);
    grid->addWidget(holdLabel_, 2, 0);
    grid->addWidget(hold_, 2, 1);
    grid->setRowStretch(3, 1);
    // Combo index `at` stores effect at + 1, so the first entry is effect 1; Load does the
    // reverse.
    connect(effect_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(effectLabel_->text(), -1, [at](CInfo& c) { c.effect = EffectInRange(at + 1); });
        // Skipped while Load sets the box; Change also returns then, so loading neither records a
        // step nor calls effectChanged_.
        if (!loading_ && effectChanged_) {
            effectChanged_();
        }
    });
    connect(speed_, &QComboBox::currentIndexChanged, this, [this](int at) {
        Change(speedLabel_->text(), -1, [at](CInfo& c) { c.speed = SpeedInRange(at + 1); });
    });
    // Hold time changes carry kMergeHold, while effect and speed pass -1.
    connect(hold_, &QSpinBox::valueChanged, this, [this](int value) {
        Change(holdLabel_->text(), kMergeHold, [value](CInfo& c) { c.holdTime = HoldTimeInRange(value); });
    });
}

void EffectGroup::RetranslateUi()
{
    const LanguageDocument& texts = session_.Texts();
    setTitle(PaneText(texts, kCommon, "Display"));
    effectLabel_->setText(PaneListTitle(texts, kCommon, "DisplayMode"));
    {
        // Blocks currentIndexChanged while the list is cleared and refilled; otherwise the handler
        // above would record a change of the item's effect.
        const QSignalBlocker blocker(effect_);
        // clear() drops the selection, so the index is saved here and restored after refilling.
        const int at = effect_->currentIndex();
        effect_->clear();
        const QStringList names = PaneList(texts, kCommon, "DisplayMode", EffectNames());
        // order_, when set, rearranges the names before they are shown.
        effect_->addItems(order_ ? order_(names) : names);
        effect_->setCurrentIndex(at);
    }
    speedLabel_->setText(PaneText(texts, kCommon, "RunSpeed"));
    holdLabel_->setText(PaneText(texts, kCommon, "HoldTime"));
}

void EffectGroup::Load(const CInfo& item)
{
    // Raised so that the setters' signals below reach Change and return without recording.
    loading_ = true;
    // Stored values are 1-based: effect 1 selects index 0, speed likewise.
    effect_->setCurrentIndex(item.effect - 1);
    speed_->setCurrentIndex(item.speed - 1);
    hold_->setValue(item.holdTime);
    loading_ = false;
}

void EffectGroup::Change(const QString& name, int mergeKey, const std::function<void(CInfo&)>& change)
{
    if (loading_) {
        return;
    }
    // The change applies to the item the session currently shows for this node.
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, change);
}

FontRow::FontRow(Change change, QWidget* parent)
    : QWidget(parent)
    , change_(std::move(change))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    face_ = new QFontComboBox(this);
    face_->setMinimumWidth(140);
    height_ = new QSpinBox(this);
    height_->setRange(kMinFontHeight, kMaxEditorFontHeight);
    // Each toggle is checkable and shows its letter in the style it sets.
    const auto toggle = [this](const QString& letter, QFont::Weight weight, bool italic, bool underline) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setText(letter);
        QFont font = button->font();
        font.setWeight(weight);
        font.setItalic(italic);
        font.setUnderline(underline);
        button->setFont(font);
        return button;
    };
    bold_ = toggle(QStringLiteral("B"), QFont::Bold, false, false);
    italic_ = toggle(QStringLiteral("I"), QFont::Normal, true, false);
    underline_ = toggle(QStringLiteral("U"), QFont::Normal, false, true);
    row->addWidget(face_, 1);
    for (QWidget* widget : std::initializer_list<QWidget*> { height_, bold_, italic_, underline_ }) {
        row->addWidget(widget);
    }
    connect(face_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // Face steps are named by name_, which RetranslateUi sets.
        Send(name_, -1, [family = font.family()](FontDescription& f) { f.SetFace(family); });
    });
    connect(height_, &QSpinBox::valueChanged, this, [this](int value) {
        // Height steps carry kMergeFontHeight, unlike the other font steps, which pass -1.
        Send(name_, kMergeFontHeight, [value](FontDescription& f) { f.height = value; });
    });
    connect(bold_, &QToolButton::toggled, this, [this](bool on) {
        // On and off become weight 700 and 400; Load treats any weight of 700 or more as bold.
        Send(bold_->text(), -1, [on](FontDescription& f) { f.weight = on ? 700 : 400; });
    });
    connect(italic_, &QToolButton::toggled, this,
        [this](bool on) { Send(italic_->text(), -1, [on](FontDescription& f) { f.italic = on ? 1 : 0; }); });
    connect(underline_, &QToolButton::toggled, this, [this](bool on) {
        Send(underline_->text(), -1, [on](FontDescription& f) { f.underline = on ? 1 : 0; });
    });
}

void FontRow::RetranslateUi(const LanguageDocument& texts, const QString& name)
{
    // Kept for the face and height steps; the bold, italic and underline steps are named by their
    // button letters.
    name_ = name;
    bold_->setToolTip(PaneText(texts, kCommon, "Bold"));
    italic_->setToolTip(PaneText(texts, kCommon, "Italic"));
    underline_->setToolTip(PaneText(texts, kCommon, "Underline"));
}

void FontRow::Load(const FontDescription& font)
{
    // Raised so that the signals fired by the setters below are dropped in Send.
    loading_ = true;
    face_->setCurrentFont(QFont(font.face));
    height_->setValue(font.height);
    bold_->setChecked(font.weight >= 700);
    italic_->setChecked(font.italic != 0);
    underline_->setChecked(font.underline != 0);
    loading_ = false;
}

void FontRow::Send(const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change)
{
    // Nothing goes out while Load sets the controls or when the owner gave no callback.
    if (!loading_ && change_) {
        change_(name, mergeKey, change);
    }
}

ColorChoice::ColorChoice(const TextColorChoices& choices, std::function<void(int32_t)> color,
    std::function<void(bool)> random, QWidget* parent)
    : QWidget(parent)
    , choices_(choices)
    , color_(std::move(color))
    , randomChanged_(std::move(random))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    colors_ = new QComboBox(this);
    // Entry i shows colour i labelled i + 1, so the combo index equals the colour index passed to
    // color_.
    for (size_t i = 0; i < choices_.colors.size(); ++i) {
        colors_->addItem(ColorSwatch(choices_.colors[i]), QString::number(i + 1));
    }
    // The random entry, when offered, comes last, at index colors.size().
    if (choices_.randomIndex) {
        colors_->addItem(RandomSwatch(choices_.colors), QStringLiteral("?"));
    }
    picker_ = new QPushButton(this);
    random_ = new QCheckBox(this);
    random_->setIcon(RandomSwatch(EditorChoices::TextColors(scanmode::kSubPixel, 2)));
    // Only one of the list and the picker shows; the random check box needs both the picker and a
    // random callback.
    colors_->setVisible(!choices_.picker);
    picker_->setVisible(choices_.picker);
    random_->setVisible(choices_.picker && randomChanged_);
    row->addWidget(colors_);
    row->addWidget(picker_);
    row->addWidget(random_);
    connect(colors_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loading_ && color_) {
            color_(index);
        }
    });
    connect(picker_, &QPushButton::clicked, this, [this] {
        // The dialog opens on the colour shown now; a cancelled dialog returns an invalid colour
        // and nothing changes.
        const QColor chosen
            = QColorDialog::getColor(QColor::fromRgb(ToPixel(static_cast<Rgb>(shown_))), this);
        if (chosen.isValid()) {
            Pick(static_cast<int32_t>(FromPixel(chosen.rgb())));
        }
    });
    connect(random_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_ && randomChanged_) {
            randomChanged_(on);
        }
    });
}

void ColorChoice::Load(int32_t stored, bool random)
{
    loading_ = true;
    // shown_ is the stored colour as the editor offers it: an RGB value in picker mode, otherwise
    // a list index.
    shown_ = ShownTextColor(stored, choices_);
    if (choices_.picker) {
        picker_->setIcon(ColorSwatch(shown_));
        random_->setChecked(random);
    } else {
        // An index past the list's end falls back to the first entry.
        colors_->setCurrentIndex(shown_ < colors_->count() ? shown_ : 0);
    }
    loading_ = false;
}

void ColorChoice::Pick(int32_t rgb)
{
    // Unlike the signal handlers, Pick does not check loading_ and passes the colour to color_
    // whenever one is set.
    if (color_) {
        color_(rgb);
    }
}

} // namespace kavet::app
