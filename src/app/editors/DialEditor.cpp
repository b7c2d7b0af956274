/*
 * Edits an analogue dial item: a live drawing, the dial's shape and marks, the three hands, and
 * the fixed text, date and weekday units. The units have a shared font row and move buttons that
 * act on the unit chosen in selected_. Tables of member pointers let one loop build and load all
 * rows of a kind. Every edit goes through Change to the session, and typed values use merge keys
 * so a run of keystrokes makes one undo step. A one-second timer redraws the drawing while the
 * editor is visible.
 */
#include "app/editors/DialEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "app/editors/DateEditor.h"
#include "config/LanguageDocument.h"
#include "config/LanguageKeys.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "render/dial/CDialInfo.h"
#include "render/dial/DialChoices.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

constexpr const char* kSub = "DialDlg";
// Typing the fixed text, a mark size or a hand width makes one step.
constexpr int kMergeFixedText = 201;
constexpr int kMergeMarkSize = 202; // + the marks
constexpr int kMergeHandWidth = 204; // + the hand
// The drawing's side in pixels; the dial image is scaled to fit it.
constexpr int kDrawingSide = 120;
constexpr int kTickMs = 1000;

// Null for any item that is not a dial.
CDialInfo* AsDial(CInfo* item)
{
    return dynamic_cast<CDialInfo*>(item);
}

// The fields of the hour and the quarter marks.
struct MarkFields {
    int32_t dial::DialSettings::*size;
    int32_t dial::DialSettings::*color;
    int32_t dial::DialSettings::*shape;
};
// Indexed by Marks, so the order must stay hour marks, then quarter marks.
constexpr std::array<MarkFields, DialEditor::kMarkKinds> kMarkFields { {
    { &dial::DialSettings::hourMarkSize, &dial::DialSettings::hourMarkColor,
        &dial::DialSettings::hourMarkShape },
    { &dial::DialSettings::quarterMarkSize, &dial::DialSettings::quarterMarkColor,
        &dial::DialSettings::quarterMarkShape },
} };

struct HandFields {
    int32_t dial::DialSettings::*width;
    int32_t dial::DialSettings::*color;
};
// Indexed by hand: hour, minute, second.
constexpr std::array<HandFields, DialEditor::kHands> kHandFields { {
    { &dial::DialSettings::hourHandWidth, &dial::DialSettings::hourHandColor },
    { &dial::DialSettings::minuteHandWidth, &dial::DialSettings::minuteHandColor },
    { &dial::DialSettings::secondHandWidth, &dial::DialSettings::secondHandColor },
} };

// Indexed by Unit: fixed text, date, weekday.
constexpr std::array<dial::TextUnit dial::DialSettings::*, DialEditor::kUnits> kUnitFields {
    &dial::DialSettings::fixedText, &dial::DialSettings::date, &dial::DialSettings::week
};

// Only the date and the weekday have patterns; the fixed text row has no pattern combo.
const QStringList& PatternsOf(DialEditor::Unit unit)
{
    return unit == DialEditor::kDate ? dial::DialDatePatterns() : dial::DialWeekPatterns();
}

// Keys of the move buttons, in the order of dial::UnitMove.
constexpr std::array<const char*, 5> kMoveKeys { "MoveUp", "MoveDown", "MoveLeft", "MoveRight", "Restore" };

} // namespace

DialEditor::DialEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    // Without an area on a screen, the default colour choices are used.
    TextColorChoices choices;
    if (const CAreaInfo* area = session.Tree().AreaOf(node); area && area->Screen()) {
        choices = PartColorChoicesFor(*area->Screen());
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    drawing_ = new QLabel(this);
    drawing_->setFixedSize(kDrawingSide, kDrawingSide);
    drawing_->setAlignment(Qt::AlignCenter);
    drawing_->setStyleSheet(QStringLiteral("background: black"));
    layout->addWidget(drawing_, 0, Qt::AlignTop);
    layout->addWidget(MakeDialGroup(choices));
    layout->addWidget(MakeHandGroup(choices));
    layout->addWidget(MakeTextGroup(choices), 1);
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] {
        // A hidden editor does not redraw the item each second.
        if (isVisible()) {
            ShowDrawing(true);
        }
    });
    tick_.start();
}

QGroupBox* DialEditor::MakeDialGroup(const TextColorChoices& choices)
{
    dialGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(dialGroup_);
    shapeLabel_ = new QLabel(dialGroup_);
    round_ = new QRadioButton(dialGroup_);
    oval_ = new QRadioButton(dialGroup_);
    auto* shapes = new QButtonGroup(dialGroup_);
    // The button ids are the dial shape values stored in dialShape.
    shapes->addButton(round_, dial::kRoundDial);
    shapes->addButton(oval_, dial::kOvalDial);
    minuteMarks_ = new QCheckBox(dialGroup_);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(shapeLabel_);
    shapeRow->addWidget(round_);
    shapeRow->addWidget(oval_);
    shapeRow->addStretch(1);
    grid->addLayout(shapeRow, 0, 0, 1, 4);
    grid->addWidget(minuteMarks_, 1, 0, 1, 4);
    // Each mark kind takes two grid rows, a label and then its controls, so the rows start at 2
    // and 4.
    MakeMarkRow(kHourMarks, choices, 2);
    MakeMarkRow(kQuarterMarks, choices, 4);
    grid->setRowStretch(6, 1);
    connect(shapes, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) {
            Change(
                shapeLabel_->text(), [id](CDialInfo& d) { d.settings.dialShape = static_cast<uint8_t>(id); });
        }
    });
    connect(minuteMarks_, &QCheckBox::toggled, this, [this](bool on) {
        Change(minuteMarks_->text(), [on](CDialInfo& d) { d.settings.showMinuteMarks = on ? 1 : 0; });
    });
    return dialGroup_;
}

void DialEditor::MakeMarkRow(Marks marks, const TextColorChoices& choices, int row)
{
    auto* grid = static_cast<QGridLayout*>(dialGroup_->layout());
    const MarkFields fields = kMarkFields[marks];
    MarkRow& r = marks_[marks];
    r.label = new QLabel(dialGroup_);
    r.shape = new QComboBox(dialGroup_);
    r.size = new QSpinBox(dialGroup_);
    r.size->setRange(0, dial::kMaxMarkSize);
    r.color = new ColorChoice(
        choices,
        [this, fields, marks](int32_t color) {
            Change(marks_[marks].label->text(),
                [fields, color](CDialInfo& d) { d.settings.*fields.color = color; });
        },
        {}, dialGroup_);
    grid->addWidget(r.label, row, 0, 1, 4);
    grid->addWidget(r.shape, row + 1, 0);
    grid->addWidget(r.size, row + 1, 1);
    grid->addWidget(r.color, row + 1, 2, Qt::AlignLeft);
    connect(r.shape, &QComboBox::currentIndexChanged, this, [this, fields, marks](int shape) {
        // Index -1 comes from clearing the combo or from Load showing a shape it does not offer,
        // and is never stored.
        if (shape >= 0) {
            Change(marks_[marks].label->text(),
                [fields, shape](CDialInfo& d) { d.settings.*fields.shape = shape; });
        }
    });
    connect(r.size, &QSpinBox::valueChanged, this, [this, fields, marks](int size) {
        Change(
            marks_[marks].label->text(), [fields, size](CDialInfo& d) { d.settings.*fields.size = size; },
            kMergeMarkSize + marks);
    });
}

QGroupBox* DialEditor::MakeHandGroup(const TextColorChoices& choices)
{
    handGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(handGroup_);
    for (int hand = 0; hand < kHands; ++hand) {
        const HandFields fields = kHandFields[hand];
        HandRow& r = hands_[hand];
        r.label = new QLabel(handGroup_);
        r.width = new QSpinBox(handGroup_);
        r.width->setRange(0, dial::kMaxHandWidth);
        r.color = new ColorChoice(
            choices,
            [this, fields, hand](int32_t color) {
                Change(hands_[hand].label->text(),
                    [fields, color](CDialInfo& d) { d.settings.*fields.color = color; });
            },
            {}, handGroup_);
        grid->addWidget(r.label, hand, 0);
        grid->addWidget(r.width, hand, 1);
        grid->addWidget(r.color, hand, 2, Qt::AlignLeft);
        connect(r.width, &QSpinBox::valueChanged, this, [this, fields, hand](int width) {
            Change(
                hands_[hand].label->text(),
                [fields, width](CDialInfo& d) { d.settings.*fields.width = width; }, kMergeHandWidth + hand);
        });
    }
    grid->setRowStretch(kHands, 1);
    return handGroup_;
}

QGroupBox* DialEditor::MakeTextGroup(const TextColorChoices& choices)
{
    textGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(textGroup_);
    // Created before the unit rows, because MakeUnitRow places it in the fixed text row.
    fixedText_ = new QLineEdit(textGroup_);
    for (int unit = 0; unit < kUnits; ++unit) {
        MakeUnitRow(static_cast<Unit>(unit), choices, unit);
    }
    selectLabel_ = new QLabel(textGroup_);
    selected_ = new QComboBox(textGroup_);
    unitFont_ = new FontRow(
        [this](const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change) {
            // The font row always edits the unit chosen in selected_, and an empty choice (-1)
            // counts as the fixed text.
            const Unit unit = static_cast<Unit>(std::max(0, selected_->currentIndex()));
            Change(
                name, [this, unit, &change](CDialInfo& d) { change(UnitOf(d, unit).font); }, mergeKey);
        },
        textGroup_);
    auto* selectRow = new QHBoxLayout;
    selectRow->addWidget(selectLabel_);
    selectRow->addWidget(selected_);
    selectRow->addWidget(unitFont_, 1);
    grid->addLayout(selectRow, kUnits, 0, 1, 3);
    auto* moveRow = new QHBoxLayout;
    for (size_t move = 0; move < moves_.size(); ++move) {
        moves_[move] = new QPushButton(textGroup_);
        moveRow->addWidget(moves_[move]);
        // A button's position is its dial::UnitMove value.
        connect(moves_[move], &QPushButton::clicked, this,
            [this, move] { MoveSelected(static_cast<dial::UnitMove>(move)); });
    }
    moveRow->addStretch(1);
    grid->addLayout(moveRow, kUnits + 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(kUnits + 2, 1);
    connect(selected_, &QComboBox::currentIndexChanged, this, [this](int unit) {
        // Choosing another unit only changes what the font row shows, so nothing is stored in the
        // item.
        if (!Loading() && unit >= 0) {
            chosenUnit_ = unit;
            Reload();
        }
    });
    // textEdited fires only for typing, not for Load's setText, so loading never writes the text
    // back.
    connect(fixedText_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Change(
            units_[kFixedText].shown->text(), [text](CDialInfo& d) { d.settings.fixedText.text = text; },
            kMergeFixedText);
    });
    return textGroup_;
}

void DialEditor::MakeUnitRow(Unit unit, const TextColorChoices& choices, int row)
{
    auto* grid = static_cast<QGridLayout*>(textGroup_->layout());
    UnitRow& r = units_[unit];
    r.shown = new QCheckBox(textGroup_);
    r.color = new ColorChoice(
        choices,
        [this, unit](int32_t color) {
            Change(units_[unit].shown->text(),
                [this, unit, color](CDialInfo& d) { UnitOf(d, unit).color = color; });
        },
        {}, textGroup_);
    grid->addWidget(r.shown, row, 0);
    // The fixed text row reuses fixedText_; the other rows get a pattern combo, so pattern stays
    // null for the fixed text.
    if (unit == kFixedText) {
        grid->addWidget(fixedText_, row, 1);
    } else {
        r.pattern = new QComboBox(textGroup_);
        r.pattern->addItems(PatternsOf(unit));
        grid->addWidget(r.pattern, row, 1);
        connect(r.pattern, &QComboBox::currentTextChanged, this, [this, unit](const QString& pattern) {
            Change(units_[unit].shown->text(),
                [this, unit, pattern](CDialInfo& d) { UnitOf(d, unit).text = pattern; });
        });
    }
    grid->addWidget(r.color, row, 2, Qt::AlignLeft);
    connect(r.shown, &QCheckBox::toggled, this, [this, unit](bool on) {
        Change(units_[unit].shown->text(),
            [this, unit, on](CDialInfo& d) { UnitOf(d, unit).show = on ? 1 : 0; });
    });
}

void DialEditor::MoveSelected(dial::UnitMove move)
{
    const Unit unit = static_cast<Unit>(std::max(0, selected_->currentIndex()));
    // The undo name is the button's text, and the move applies to the unit chosen in selected_.
    Change(moves_[static_cast<size_t>(move)]->text(),
        [this, unit, move](CDialInfo& d) { dial::MoveUnit(UnitOf(d, unit), move); });
}

dial::TextUnit& DialEditor::UnitOf(CDialInfo& item, Unit unit) const
{
    return item.settings.*kUnitFields[unit];
}

void DialEditor::RetranslateUi()
{
    // The dial's texts repeat keys ("Round" names the dial shape and the dot
    // marks), so they are read in file order.
    LanguageWalk walk = session_.Texts().Walk();
    // If the subsection is missing, every text falls back to its key.
    const bool found = walk.EnterSubSection(LanguageSections::kMyBottomView, QString::fromLatin1(kSub));
    // Each call reads the next text in the file, so the calls must stay in the file's order.
    // Moving or skipping one shifts every text after it.
    const auto next = [&](const char* key) {
        const QString fallback = QString::fromLatin1(key);
        return found ? walk.Text(fallback).value_or(fallback) : fallback;
    };
    shapeLabel_->setText(next("TheShapeOfDial"));
    round_->setText(next("Round"));
    oval_->setText(next("Oval"));
    minuteMarks_->setText(next("DisplayTheScaleOfMinuteHand"));
    const std::array<const char*, kMarkKinds> markKeys { "AttributeOfIntegralPoint",
        "The3.6.9PointAttributes" };
    for (int marks = 0; marks < kMarkKinds; ++marks) {
        marks_[marks].label->setText(next(markKeys[marks]));
        // Read once per mark kind, so the file repeats Round, Digital, Linear after each mark
        // label.
        const QStringList shapes { next("Round"), next("Digital"), next("Linear") };
        const QSignalBlocker blocker(marks_[marks].shape);
        // Refilling the combo loses its selection, so it is put back with signals blocked.
        const int shown = marks_[marks].shape->currentIndex();
        marks_[marks].shape->clear();
        marks_[marks].shape->addItems(shapes);
        marks_[marks].shape->setCurrentIndex(shown);
    }
    const std::array<const char*, kHands> handKeys { "HourHand", "MinuteHand", "SecondHand" };
    for (int hand = 0; hand < kHands; ++hand) {
        hands_[hand].label->setText(next(handKeys[hand]));
    }
    const std::array<const char*, kUnits> unitKeys { "FixedText", "Date", "Week" };
    for (int unit = 0; unit < kUnits; ++unit) {
        units_[unit].shown->setText(next(unitKeys[unit]));
    }
    selectLabel_->setText(next("SelectUnit"));
    {
        const QSignalBlocker blocker(selected_);
        selected_->clear();
        // The unit keys are read a second time for the selector, after their check boxes.
        for (const char* key : unitKeys) {
            selected_->addItem(next(key));
        }
        // Puts back the unit last chosen by the user.
        selected_->setCurrentIndex(chosenUnit_);
    }
    for (size_t move = 0; move < moves_.size(); ++move) {
        moves_[move]->setText(next(kMoveKeys[move]));
    }
    unitFont_->RetranslateUi(session_.Texts(), selectLabel_->text());
}

void DialEditor::Load()
{
    CDialInfo* item = AsDial(session_.CurrentItem(node_));
    for (QGroupBox* group : { dialGroup_, handGroup_, textGroup_ }) {
        group->setEnabled(item != nullptr);
    }
    // Runs before the early return, so the drawing is cleared when the item is not a dial.
    ShowDrawing(false);
    if (!item) {
        return;
    }
    const dial::DialSettings& s = item->settings;
    (s.dialShape == dial::kOvalDial ? oval_ : round_)->setChecked(true);
    minuteMarks_->setChecked(s.showMinuteMarks != 0);
    for (int marks = 0; marks < kMarkKinds; ++marks) {
        const MarkFields fields = kMarkFields[marks];
        const int32_t shape = s.*fields.shape;
        // A stored shape outside 0..kMarkShapes-1 shows an empty combo and is kept as it is.
        marks_[marks].shape->setCurrentIndex(shape >= 0 && shape < dial::kMarkShapes ? shape : -1);
        marks_[marks].size->setValue(s.*fields.size);
        marks_[marks].color->Load(s.*fields.color);
    }
    for (int hand = 0; hand < kHands; ++hand) {
        hands_[hand].width->setValue(s.*kHandFields[hand].width);
        hands_[hand].color->Load(s.*kHandFields[hand].color);
    }
    for (int unit = 0; unit < kUnits; ++unit) {
        const dial::TextUnit& u = s.*kUnitFields[unit];
        units_[unit].shown->setChecked(u.IsShown());
        if (units_[unit].pattern) {
            ShowPattern(*units_[unit].pattern, PatternsOf(static_cast<Unit>(unit)), u.text);
        }
        units_[unit].color->Load(u.color);
    }
    // QLineEdit::setText moves the cursor to the end, so the text is set only when it really
    // differs, which leaves the cursor alone while typing.
    if (fixedText_->text() != s.fixedText.text) {
        fixedText_->setText(s.fixedText.text);
    }
    // The font row shows the unit chosen in selected_, with -1 counting as the fixed text.
    unitFont_->Load((s.*kUnitFields[std::max(0, selected_->currentIndex())]).font);
}

void DialEditor::ShowDrawing(bool redraw)
{
    CDialInfo* item = AsDial(session_.CurrentItem(node_));
    if (!item) {
        drawing_->clear();
        return;
    }
    // A redraw is forced on each tick; otherwise the item is drawn only when it has no picture
    // yet.
    if (redraw || item->frameBitmap.IsNull()) {
        item->Draw();
    }
    const QImage& image = item->frameBitmap.Image();
    // Scaled to the 120-pixel square keeping the aspect ratio, so an oval dial leaves black bars.
    drawing_->setPixmap(image.isNull() ? QPixmap()
                                       : QPixmap::fromImage(image.scaled(
                                           drawing_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void DialEditor::Change(const QString& name, const std::function<void(CDialInfo&)>& change, int mergeKey)
{
    // Filling the widgets in Load emits their signals; this keeps that from being recorded as
    // edits.
    if (Loading()) {
        return;
    }
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (CDialInfo* d = AsDial(&item)) {
            change(*d);
        }
    });
}

} // namespace kavet::app
