/*
 * Builds the editor for a counter item: a layout group (lines, title alignment, font, title and
 * its colour) and a value group (target moment, four unit rows, unit hiding, value colour), placed
 * beside an area frame group. Every widget signal goes through Change, which edits the node's
 * current item through the session under a name and an optional merge key. Load goes the other
 * way, filling each widget from the item's settings. RetranslateUi sets the labels, and those
 * labels also name the recorded changes.
 */
#include "app/editors/TimingEditor.h"

#include "app/editors/AreaFrameGroup.h"
#include "model/CAreaInfo.h"
#include "model/CScreenInfo.h"
#include "render/datetime/CTimingInfo.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>

namespace kavet::app {

namespace {

// Section of the language texts that every Text call here reads from.
constexpr const char* kSub = "TimingDlg";
// Typing in one field makes one step.
enum MergeKey { kMergeTitle = 301, kMergeTarget, kMergeUnit };

CTimingInfo* AsTiming(CInfo* item)
{
    return dynamic_cast<CTimingInfo*>(item);
}

// The fields of one unit of the value.
struct UnitFields {
    int32_t timing::TimingSettings::*shown;
    QString timing::TimingSettings::*text;
};
// Indexed by Unit, so the entries must stay in the order kDays, kHours, kMinutes, kSeconds.
constexpr std::array<UnitFields, TimingEditor::kUnits> kUnitFields { {
    { &timing::TimingSettings::showDays, &timing::TimingSettings::dayUnit },
    { &timing::TimingSettings::showHours, &timing::TimingSettings::hourUnit },
    { &timing::TimingSettings::showMinutes, &timing::TimingSettings::minuteUnit },
    { &timing::TimingSettings::showSeconds, &timing::TimingSettings::secondUnit },
} };

} // namespace

TimingEditor::TimingEditor(EditSession& session, NodeId node, QWidget* parent)
    : NodeEditor(session, node, parent)
{
    // The colour choices come from the area's screen. They must be set before the groups are
    // built, because both ColorChoice widgets are made from choices_. With no area or no screen
    // they keep their default.
    if (const CAreaInfo* area = session.Tree().AreaOf(node); area && area->Screen()) {
        choices_ = PartColorChoicesFor(*area->Screen());
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(MakeLayoutGroup(), 1);
    layout->addWidget(MakeValueGroup(), 1);
    layout->addWidget(AddPart(new AreaFrameGroup(session_, node_, this)));
}

QWidget* TimingEditor::MakeLayoutGroup()
{
    layoutGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(layoutGroup_);
    single_ = new QRadioButton(layoutGroup_);
    two_ = new QRadioButton(layoutGroup_);
    auto* lines = new QButtonGroup(layoutGroup_);
    // The button ids are written straight into twoLines, so 0 is one line and 1 is two.
    lines->addButton(single_, 0);
    lines->addButton(two_, 1);
    auto* aligns = new QButtonGroup(layoutGroup_);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(single_);
    lineRow->addWidget(two_);
    lineRow->addStretch(1);
    auto* alignRow = new QHBoxLayout;
    for (int align = 0; align < static_cast<int>(aligns_.size()); ++align) {
        aligns_[align] = new QRadioButton(layoutGroup_);
        aligns->addButton(aligns_[align], align);
        alignRow->addWidget(aligns_[align]);
    }
    alignRow->addStretch(1);
    fontRow_ = new FontRow(
        [this](const QString& name, int mergeKey, const std::function<void(FontDescription&)>& change) {
            Change(
                name, [&change](CTimingInfo& t) { change(t.font); }, mergeKey);
        },
        layoutGroup_);
    titleLabel_ = new QLabel(layoutGroup_);
    title_ = new QLineEdit(layoutGroup_);
    titleColor_ = new ColorChoice(
        choices_,
        [this](int32_t color) {
            Change(titleLabel_->text(), [color](CTimingInfo& t) { t.settings.titleColor = color; });
        },
        {}, layoutGroup_);
    grid->addLayout(lineRow, 0, 0, 1, 3);
    grid->addLayout(alignRow, 1, 0, 1, 3);
    grid->addWidget(fontRow_, 2, 0, 1, 3);
    grid->addWidget(titleLabel_, 3, 0);
    grid->addWidget(title_, 3, 1);
    grid->addWidget(titleColor_, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    // idToggled fires for the button turned off as well as the one turned on. Only the latter
    // writes, so one switch records one change.
    connect(lines, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) {
            Change(layoutGroup_->title(), [id](CTimingInfo& t) { t.settings.twoLines = id; });
        }
    });
    connect(aligns, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) {
            Change(aligns_[id]->text(), [id](CTimingInfo& t) { t.settings.titleAlign = id; });
        }
    });
    // textEdited comes only from the user, not from setText in Load, so filling the field records
    // nothing.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Change(
            titleLabel_->text(), [text](CTimingInfo& t) { t.settings.title = text; }, kMergeTitle);
    });
    return layoutGroup_;
}

QWidget* TimingEditor::MakeValueGroup()
{
    valueGroup_ = new QGroupBox(this);
    auto* grid = new QGridLayout(valueGroup_);
    targetLabel_ = new QLabel(valueGroup_);
    target_ = new QDateTimeEdit(valueGroup_);
    target_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    target_->setTimeSpec(Qt::LocalTime);
    target_->setMaximumDate(QDate(timing::kLastTargetYear, 12, 31));
    formatLabel_ = new QLabel(valueGroup_);
    grid->addWidget(targetLabel_, 0, 0);
    grid->addWidget(target_, 0, 1, 1, 2);
    grid->addWidget(formatLabel_, 1, 0);
    for (int unit = 0; unit < kUnits; ++unit) {
        const UnitFields fields = kUnitFields[unit];
        UnitRow& row = units_[unit];
        row.shown = new QCheckBox(valueGroup_);
        row.text = new QLineEdit(valueGroup_);
        row.text->setMaximumWidth(60);
        auto* pair = new QHBoxLayout;
        pair->addWidget(row.shown);
        pair->addWidget(row.text);
        pair->addStretch(1);
        // Rows fill two columns: days (0) lands at row 1 column 1, hours at row 1 column 2,
        // minutes at row 2 column 1 and seconds at row 2 column 2.
        grid->addLayout(pair, 1 + unit / 2, 1 + unit % 2);
        // fields and unit are captured by value, so each lambda keeps its own unit after the loop
        // moves on. The unit's check box label names the change.
        connect(row.shown, &QCheckBox::toggled, this, [this, fields, unit](bool on) {
            Change(units_[unit].shown->text(),
                [fields, on](CTimingInfo& t) { t.settings.*fields.shown = on ? 1 : 0; });
        });
        connect(row.text, &QLineEdit::textEdited, this, [this, fields, unit](const QString& text) {
            Change(
                units_[unit].shown->text(),
                [fields, text](CTimingInfo& t) { t.settings.*fields.text = text; }, kMergeUnit + unit);
        });
    }
    // Days are always shown.
    units_[kDays].shown->setEnabled(false);
    hideUnits_ = new QCheckBox(valueGroup_);
    valueColor_ = new ColorChoice(
        choices_,
        [this](int32_t color) {
            Change(formatLabel_->text(), [color](CTimingInfo& t) { t.settings.valueColor = color; });
        },
        {}, valueGroup_);
    grid->addWidget(hideUnits_, 3, 1);
    grid->addWidget(valueColor_, 3, 2, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    // dateTimeChanged also fires for setDateTime in Load. The moment is stored as whole seconds
    // since the epoch.
    connect(target_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& moment) {
        Change(
            targetLabel_->text(),
            [at = moment.toSecsSinceEpoch()](CTimingInfo& t) { t.settings.target = at; }, kMergeTarget);
    });
    connect(hideUnits_, &QCheckBox::toggled, this, [this](bool hide) {
        // The box is the inverse of the setting: checked writes showUnits 0.
        Change(hideUnits_->text(), [hide](CTimingInfo& t) { t.settings.showUnits = hide ? 0 : 1; });
    });
    return valueGroup_;
}

void TimingEditor::RetranslateUi()
{
    layoutGroup_->setTitle(Text(kSub, "TimeAttributes"));
    single_->setText(Text(kSub, "Single-line"));
    two_->setText(Text(kSub, "Multi-line"));
    aligns_[timing::kAlignLeft]->setText(Text(kSub, "HorLeft"));
    aligns_[timing::kAlignCentre]->setText(Text(kSub, "HorCenter"));
    aligns_[timing::kAlignRight]->setText(Text(kSub, "HorRight"));
    // Runs after the group title is set, so the font row receives the new text.
    fontRow_->RetranslateUi(session_.Texts(), layoutGroup_->title());
    titleLabel_->setText(Text(kSub, "Caption"));
    targetLabel_->setText(Text(kSub, "ObjectTime"));
    formatLabel_->setText(Text(kSub, "TimeFormat"));
    units_[kDays].shown->setText(Text(kSub, "Day"));
    units_[kHours].shown->setText(Text(kSub, "Hour"));
    units_[kMinutes].shown->setText(Text(kSub, "Minute"));
    units_[kSeconds].shown->setText(Text(kSub, "Second"));
    hideUnits_->setText(Text(kSub, "HideUnits"));
}

void TimingEditor::Load()
{
    const CTimingInfo* item = AsTiming(session_.CurrentItem(node_));
    layoutGroup_->setEnabled(item != nullptr);
    valueGroup_->setEnabled(item != nullptr);
    if (!item) {
        return;
    }
    const timing::TimingSettings& s = item->settings;
    (s.twoLines != 0 ? two_ : single_)->setChecked(true);
    for (int align = 0; align < static_cast<int>(aligns_.size()); ++align) {
        aligns_[align]->setChecked(align == s.titleAlign);
        // Alignment is editable only as far as TimingTitleAlignUsed allows for the current line
        // setting.
        aligns_[align]->setEnabled(TimingTitleAlignUsed(s.twoLines));
    }
    fontRow_->Load(item->font);
    // Setting only a differing text leaves the cursor and selection of a field that already
    // matches untouched.
    if (title_->text() != s.title) {
        title_->setText(s.title);
    }
    titleColor_->Load(s.titleColor);
    target_->setDateTime(QDateTime::fromSecsSinceEpoch(s.target));
    for (int unit = 0; unit < kUnits; ++unit) {
        const UnitFields fields = kUnitFields[unit];
        units_[unit].shown->setChecked(s.*fields.shown != 0);
        if (units_[unit].text->text() != s.*fields.text) {
            units_[unit].text->setText(s.*fields.text);
        }
        units_[unit].text->setEnabled(s.showUnits != 0);
    }
    hideUnits_->setChecked(s.showUnits == 0);
    valueColor_->Load(s.valueColor);
}

void TimingEditor::Change(const QString& name, const std::function<void(CTimingInfo&)>& change, int mergeKey)
{
    // Signals that arrive while Loading() reports true are dropped, so no step is recorded for
    // them.
    if (Loading()) {
        return;
    }
    // The change goes to the node's current item index. The lambda edits only a CTimingInfo and
    // leaves an item of another kind as it is.
    session_.ChangeItem(node_, session_.CurrentItemIndex(node_), name, mergeKey, [&](CInfo& item) {
        if (CTimingInfo* t = AsTiming(&item)) {
            change(*t);
        }
    });
}

} // namespace kavet::app
