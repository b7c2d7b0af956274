/*
 * Edits the clock item of a node: one or several lines, the font, and three part rows for the
 * date, the weekday and the time. kPartFields maps each part to its shown, pattern and colour
 * members of DateSettings, so one MakePart and one Load loop serve all three. Every edit goes
 * through Change, which does nothing while loading and otherwise asks the session to change the
 * node's current item under an undo name. Load copies the current item into the widgets, or
 * disables them when the item is not a clock.
 */
#include "app/editors/DateEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "render/datetime/CDateInfo.h"
#include "render/datetime/DatePatterns.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace kavet::app {

namespace {

constexpr const char* kSub = "DateDlg";

// Null for any item that is not a clock.
CDateInfo* AsDate(CInfo* item)
{
    return dynamic_cast<CDateInfo*>(item);
}

// The fields of one part of the clock.
struct PartFields {
    int32_t date::DateSettings::*shown;
    QString date::DateSettings::*pattern;
    int32_t date::DateSettings::*color;
};
// Indexed by Part, so the order must stay date, week, time.
constexpr std::array<PartFields, DateEditor::kParts> kPartFields { {
    { &date::DateSettings::showDate, &date::DateSettings::dateFormat, &date::DateSettings::dateColor },
    { &date::DateSettings::showWeek, &date::DateSettings::weekFormat, &date::DateSettings::weekColor },
    { &date::DateSettings::showTime, &date::DateSettings::timeFormat, &date::DateSettings::timeColor },
} };

const QStringList& PatternsOf(DateEditor::Part part)
{
    return part == DateEditor::kDate ? date::DatePatterns()
        : part == DateEditor::kWeek  ? date::WeekPatterns()
                                     : date::TimePatterns();
}

} // namespace

// Refills the combo with signals blocked, so the refill is not taken as an edit. For example,
// offered {A, B} and stored C gives A, B, C with C selected, which keeps a pattern the lists do
// not offer.
void ShowPattern(QComboBox& combo, const QStringList& offered, const QString& stored)
{
    const QSignalBlocker blocker(&combo);
    QStringList items = offered;
    if (!items.contains(stored)) {
        items << stored;
    }
    combo.clear();
    combo.addItems(items);
    combo.setCurrentIndex(static_cast<int>(items.indexOf(stored)));
}

DateEditor::DateEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    // Without an area on a screen, the default colour choices are used.
    if (const CAreaInfo* area = session.Tree().AreaOf(node); area && area->Screen()) {
        choices_ = PartColorChoicesFor(*area->Screen());
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    group_ = new QGroupBox(this);
    auto* grid = new QGridLayout(group_);
    single_ = new QRadioButton(group_);
    multi_ = new QRadioButton(group_);
    auto* lines = new QButtonGroup(group_);
    // The button ids 0 and 1 are stored as multiLine.
    lines->addButton(single_, 0);
    lines->addButton(multi_, 1);
    fontRow_ = new FontRow(
        [this](const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change) {
            // The font row's undo name and merge key are passed on unchanged.
            Change(
                name, [&change](CDateInfo& d) { change(d.font); }, mergeKey);
        },
        group_);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(single_);
    lineRow->addWidget(multi_);
    lineRow->addStretch(1);
    grid->addLayout(lineRow, 0, 0, 1, 3);
    grid->addWidget(fontRow_, 1, 0, 1, 3);
    for (int part = 0; part < kParts; ++part) {
        // Part rows start at grid row 2, below the line row and the font row.
        MakePart(static_cast<Part>(part), PatternsOf(static_cast<Part>(part)), part + 2);
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(kParts + 2, 1);
    layout->addWidget(group_, 1);
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
    connect(lines, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled fires for the button turned off too; only the one turned on is stored.
        if (on) {
            Change(group_->title(), [id](CDateInfo& d) { d.settings.multiLine = id; });
        }
    });
}

// The lambdas capture the part and its member pointers, and read the undo name from the check box
// text when the change happens, so the name follows the current language.
void DateEditor::MakePart(Part part, const QStringList& patterns, int row)
{
    auto* grid = static_cast<QGridLayout*>(group_->layout());
    const PartFields fields = kPartFields[part];
    PartRow& r = parts_[part];
    r.shown = new QCheckBox(group_);
    r.pattern = new QComboBox(group_);
    // Only the first filling; Load replaces the items through ShowPattern.
    r.pattern->addItems(patterns);
    r.color = new ColorChoice(
        choices_,
        [this, fields, part](int32_t color) {
            Change(parts_[part].shown->text(),
                [fields, color](CDateInfo& d) { d.settings.*fields.color = color; });
        },
        {}, group_);
    grid->addWidget(r.shown, row, 0);
    grid->addWidget(r.pattern, row, 1);
    grid->addWidget(r.color, row, 2, Qt::AlignLeft);
    connect(r.shown, &QCheckBox::toggled, this, [this, fields, part](bool on) {
        Change(parts_[part].shown->text(),
            [fields, on](CDateInfo& d) { d.settings.*fields.shown = on ? 1 : 0; });
    });
    // The text is stored rather than the index, so a pattern appended by ShowPattern is stored as
    // it is.
    connect(r.pattern, &QComboBox::currentTextChanged, this, [this, fields, part](const QString& pattern) {
        Change(parts_[part].shown->text(),
            [fields, pattern](CDateInfo& d) { d.settings.*fields.pattern = pattern; });
    });
}

void DateEditor::RetranslateUi()
{
    group_->setTitle(Text(kSub, "TimeAttributes"));
    single_->setText(Text(kSub, "Single-line"));
    multi_->setText(Text(kSub, "Multi-line"));
    fontRow_->RetranslateUi(session_.Texts(), group_->title());
    parts_[kDate].shown->setText(Text(kSub, "Date"));
    parts_[kWeek].shown->setText(Text(kSub, "Week"));
    parts_[kTime].shown->setText(Text(kSub, "Time"));
}

void DateEditor::Load()
{
    const CDateInfo* item = AsDate(session_.CurrentItem(node_));
    // The group is disabled for an item that is not a clock, and the widgets then keep their old
    // values.
    group_->setEnabled(item != nullptr);
    if (!item) {
        return;
    }
    const date::DateSettings& s = item->settings;
    (s.multiLine != 0 ? multi_ : single_)->setChecked(true);
    fontRow_->Load(item->font);
    for (int part = 0; part < kParts; ++part) {
        const PartFields fields = kPartFields[part];
        parts_[part].shown->setChecked(s.*fields.shown != 0);
        ShowPattern(*parts_[part].pattern, PatternsOf(static_cast<Part>(part)), s.*fields.pattern);
        parts_[part].color->Load(s.*fields.color);
    }
}

// mergeKey -1 is the default for edits that are not merged with the previous one.
void DateEditor::Change(const QString& name, const std::function<void(CDateInfo&)>& change, int mergeKey)
{
    // Filling the widgets in Load emits their signals; this keeps that from being recorded as
    // edits.
    if (Loading()) {
        return;
    }
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (CDateInfo* d = AsDate(&item)) {
            change(*d);
        }
    });
}

} // namespace kavet::app
