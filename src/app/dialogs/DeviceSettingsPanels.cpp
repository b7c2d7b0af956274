/*
 * Builds the widgets of the dot frequency, timed switch and brightness settings, and converts
 * between them and the link setting structs. The frequency and switch panels read their state
 * straight from the widgets when asked. The brightness panel instead keeps its own copy of the
 * setting, changes it on each click through the link helpers, and redraws every widget from that
 * copy in ShowSetting. Shared helpers map brightness list rows to levels, brightest first, and
 * make "HH:mm" time pickers. Refusals from the link rules are shown through ShowPrompt.
 */
#include "app/dialogs/DeviceSettingsPanels.h"

#include "app/dialogs/DeviceSettingsDialogs.h"
#include "app/dialogs/UsbSettingsRules.h"
#include "app/dialogs/WindowTexts.h"
#include "config/LanguageDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace kavet::app {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm");

// The list runs from the brightest level down.
int RowOfLevel(int level)
{
    // Inverse of BrightnessLevelOfRow, with N = kMaxBrightnessLevel. Level N gives row 0, and
    // level 1 gives row N-1. Levels outside 1..N are clamped to the first or last row; for
    // example, with N = 16, level 0 gives 16, which is clamped to row 15.
    return std::clamp(link::kMaxBrightnessLevel - level, 0, link::kMaxBrightnessLevel - 1);
}

} // namespace

QStringList BrightnessLevelCaptions(const WindowTexts& t)
{
    // Only the highest and lowest captions come from the language, and the two-argument overload
    // builds the list from them.
    return BrightnessLevelCaptions(t.Text("HighestBrightness", ""), t.Text("LowestBrightness", ""));
}

int BrightnessLevelOfRow(int row)
{
    // Row 0 is level N and row 3 is level N-3. Out-of-range rows are clamped, so row -1 (a list
    // with no selection) reads as level N.
    return link::kMaxBrightnessLevel - std::clamp(row, 0, link::kMaxBrightnessLevel - 1);
}

QComboBox* BrightnessLevelList(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("level"));
    // The list is filled with the stored level texts. Captions are swapped in later by
    // SetBrightnessLevelCaptions without changing the row order.
    combo->addItems(link::BrightnessLevelTexts());
    return combo;
}

void SetBrightnessLevelCaptions(QComboBox* combo, const QStringList& captions)
{
    // Only as many rows as both lists share are renamed. Extra rows keep their old text, and extra
    // captions are ignored.
    for (int row = 0; row < combo->count() && row < captions.size(); ++row) {
        combo->setItemText(row, captions[row]);
    }
}

QTimeEdit* TimePicker(QWidget* parent, int hour, int minute)
{
    auto* edit = new QTimeEdit(QTime(hour, minute), parent);
    // The format shows hours and minutes only, which is all the readers here take from the time.
    edit->setDisplayFormat(kTimeFormat);
    return edit;
}

// ---- Dot frequency ---------------------------------------------------------

DotFrequencyPanel::DotFrequencyPanel(int storedFrequency, QWidget* parent)
    : QWidget(parent)
{
    label_ = new QLabel(this);
    choices_ = new QComboBox(this);
    choices_->setObjectName(QStringLiteral("frequency"));
    choices_->addItems(link::DotFrequencyTexts());
    // Row 0 is 1MHz, so the 1-based value from ReadDotFrequency is shifted down by one.
    choices_->setCurrentIndex(link::ReadDotFrequency(storedFrequency) - 1);
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(label_, choices_);
}

int DotFrequencyPanel::Frequency() const
{
    // Reverses the shift above: row 2 gives 3 (MHz). With no selection, index -1 gives 0.
    return choices_->currentIndex() + 1;
}

void DotFrequencyPanel::Retranslate(const WindowTexts& t)
{
    label_->setText(t.Text("Frequency", "点频"));
}

// ---- Timed switch ----------------------------------------------------------

TimedSwitchPanel::TimedSwitchPanel(const link::SwitchSetting& setting, QWidget* parent)
    : QWidget(parent)
{
    set_ = new QRadioButton(this);
    cancel_ = new QRadioButton(this);
    (setting.cancel ? cancel_ : set_)->setChecked(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(set_, 0, 0, 1, 2);
    grid->addWidget(cancel_, 0, 2, 1, 2);
    // The pointers let one loop body fill both periods: rows_[0] is the first period and rows_[1]
    // the second.
    const link::SwitchPeriod* periods[2] = { &setting.first, &setting.second };
    for (int i = 0; i < 2; ++i) {
        Row& row = rows_[i];
        row.enabled = new QCheckBox(this);
        row.enabled->setChecked(periods[i]->enabled);
        row.on = TimePicker(this, periods[i]->onHour, periods[i]->onMinute);
        row.offLabel = new QLabel(this);
        row.off = TimePicker(this, periods[i]->offHour, periods[i]->offMinute);
        grid->addWidget(row.enabled, i + 1, 0);
        grid->addWidget(row.on, i + 1, 1);
        grid->addWidget(row.offLabel, i + 1, 2);
        grid->addWidget(row.off, i + 1, 3);
        // Ticking a period only changes which time editors are enabled.
        connect(row.enabled, &QCheckBox::toggled, this, &TimedSwitchPanel::UpdateEnabled);
    }
    // Cancel needs no connection of its own, because checking it unchecks set_, which fires this
    // toggled signal.
    connect(set_, &QRadioButton::toggled, this, &TimedSwitchPanel::UpdateEnabled);
    // Runs once so the enabled states match the initial setting before any toggle happens.
    UpdateEnabled();
}

void TimedSwitchPanel::UpdateEnabled()
{
    for (Row& row : rows_) {
        row.enabled->setEnabled(set_->isChecked());
        // Times can be edited only when "set" is chosen and that period is ticked, while the
        // checkbox itself only needs "set".
        const bool times = set_->isChecked() && row.enabled->isChecked();
        row.on->setEnabled(times);
        row.offLabel->setEnabled(times);
        row.off->setEnabled(times);
    }
}

link::SwitchSetting TimedSwitchPanel::Setting() const
{
    link::SwitchSetting setting;
    // The periods are read even when cancel is chosen, so the setting keeps the shown times; what
    // cancel means for them is left to the link's check and command.
    setting.cancel = cancel_->isChecked();
    link::SwitchPeriod* periods[2] = { &setting.first, &setting.second };
    for (int i = 0; i < 2; ++i) {
        const Row& row = rows_[i];
        *periods[i] = { row.enabled->isChecked(), row.on->time().hour(), row.on->time().minute(),
            row.off->time().hour(), row.off->time().minute() };
    }
    return setting;
}

void TimedSwitchPanel::Retranslate(const WindowTexts& t)
{
    set_->setText(t.Text("SetTiming", "设置定时"));
    cancel_->setText(t.Text("CancelTiming", "取消定时"));
    for (Row& row : rows_) {
        row.enabled->setText(t.Text("TurnOn", "开机"));
        row.offLabel->setText(t.Text("TurnOff", "关机"));
    }
}

// ---- Brightness ------------------------------------------------------------

BrightnessPanel::BrightnessPanel(const link::BrightnessSetting& setting, const LanguageDocument& texts,
    MessageSink& messages, QWidget* parent)
    : QWidget(parent)
    , texts_(texts)
    , messages_(messages)
    , setting_(setting)
    , levelCaptions_(link::BrightnessLevelTexts())
{
    // The panel never holds NotSet, so one mode button is always checked and the dialog always
    // sends a mode.
    if (setting_.mode == link::BrightnessMode::NotSet) {
        setting_.mode = link::BrightnessMode::Manual;
    }
    manual_ = new QRadioButton(this);
    timed_ = new QRadioButton(this);
    cancelTimed_ = new QRadioButton(this);
    modes_ = new QButtonGroup(this);
    // The button ids are the enum values, which is how idClicked and ModeButton convert between
    // buttons and modes.
    modes_->addButton(manual_, static_cast<int>(link::BrightnessMode::Manual));
    modes_->addButton(timed_, static_cast<int>(link::BrightnessMode::Timed));
    modes_->addButton(cancelTimed_, static_cast<int>(link::BrightnessMode::CancelTimed));
    levelLabel_ = new QLabel(this);
    level_ = BrightnessLevelList(this);
    entries_ = new QTableWidget(0, 2, this);
    entries_->setObjectName(QStringLiteral("entries"));
    entries_->setSelectionBehavior(QAbstractItemView::SelectRows);
    entries_->setSelectionMode(QAbstractItemView::SingleSelection);
    entries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entries_->verticalHeader()->hide();
    entries_->horizontalHeader()->setStretchLastSection(true);
    entries_->setMinimumHeight(130);
    add_ = new QPushButton(this);
    delete_ = new QPushButton(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(manual_, 0, 0);
    grid->addWidget(levelLabel_, 0, 1);
    grid->addWidget(level_, 0, 2);
    grid->addWidget(timed_, 1, 0);
    grid->addWidget(entries_, 2, 0, 1, 3);
    auto* entryButtons = new QHBoxLayout;
    entryButtons->addStretch();
    entryButtons->addWidget(add_);
    entryButtons->addWidget(delete_);
    grid->addLayout(entryButtons, 3, 0, 1, 3);
    grid->addWidget(cancelTimed_, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    // A click changes setting_ first and then ShowSetting redraws, so the widgets never carry
    // state of their own.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        setting_.mode = static_cast<link::BrightnessMode>(id);
        ShowSetting();
    });
    // activated fires only on a person's choice, not on ShowSetting's setCurrentIndex, so a redraw
    // never writes back into setting_.
    connect(level_, QOverload<int>::of(&QComboBox::activated), this,
        [this](int row) { setting_.level = BrightnessLevelOfRow(row); });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (!CanAddEntry()) {
            return;
        }
        // The dialog is modal, and its entry is added only on OK. AddEntry checks the limit again
        // in any case.
        AddBrightnessDialog dialog(texts_, this);
        if (dialog.exec() == QDialog::Accepted) {
            AddEntry(dialog.Entry());
        }
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        const QList<QTableWidgetSelectionRange> ranges = entries_->selectedRanges();
        // Selection is single-row, so only the top row of the first range counts. No selection
        // passes nullopt, and RemoveBrightnessEntry decides the refusal.
        const std::optional<size_t> selected
            = ranges.isEmpty() ? std::nullopt : std::optional<size_t>(ranges.first().topRow());
        if (std::optional<Message> refusal = link::RemoveBrightnessEntry(setting_, selected)) {
            Show(*refusal);
        }
        // Redraws even after a refusal, so the table always matches setting_.
        ShowSetting();
    });
    ShowSetting();
}

QRadioButton* BrightnessPanel::ModeButton(link::BrightnessMode mode) const
{
    // Gives null for a mode with no button, such as NotSet.
    return qobject_cast<QRadioButton*>(modes_->button(static_cast<int>(mode)));
}

void BrightnessPanel::Show(const Message& message)
{
    ShowPrompt(texts_, messages_, message);
}

void BrightnessPanel::ShowSetting()
{
    // Skipped when the mode has no button.
    if (QAbstractButton* button = modes_->button(static_cast<int>(setting_.mode))) {
        button->setChecked(true);
    }
    level_->setCurrentIndex(RowOfLevel(setting_.level));
    // The table is rebuilt in full from setting_.entries each time, and setItem replaces the items
    // already there.
    entries_->setRowCount(static_cast<int>(setting_.entries.size()));
    for (size_t i = 0; i < setting_.entries.size(); ++i) {
        const link::BrightnessEntry& e = setting_.entries[i];
        const int row = static_cast<int>(i);
        entries_->setItem(row, 0, new QTableWidgetItem(QTime(e.hour, e.minute).toString(kTimeFormat)));
        // Captions follow the current language through the level's row. A row past the caption
        // list gives an empty text through value().
        entries_->setItem(row, 1, new QTableWidgetItem(levelCaptions_.value(RowOfLevel(e.level))));
    }
    // ControlsFor decides per mode which controls are active. The add and delete buttons follow
    // the entry list.
    const link::BrightnessControls controls = link::ControlsFor(setting_.mode);
    level_->setEnabled(controls.levelList);
    levelLabel_->setEnabled(controls.levelList);
    for (QWidget* w :
        { static_cast<QWidget*>(entries_), static_cast<QWidget*>(add_), static_cast<QWidget*>(delete_) }) {
        w->setEnabled(controls.entryList);
    }
}

bool BrightnessPanel::CanAddEntry()
{
    // When the list is full, AddBrightnessEntry runs only on a copy, to get its refusal message;
    // setting_ stays unchanged.
    if (setting_.entries.size() >= link::kMaxBrightnessEntries) {
        link::BrightnessSetting probe = setting_;
        if (std::optional<Message> refusal = link::AddBrightnessEntry(probe, {})) {
            Show(*refusal);
        }
        return false;
    }
    return true;
}

void BrightnessPanel::AddEntry(const link::BrightnessEntry& entry)
{
    // AddBrightnessEntry applies the limit and may refuse, and the redraw follows either way.
    if (std::optional<Message> refusal = link::AddBrightnessEntry(setting_, entry)) {
        Show(*refusal);
    }
    ShowSetting();
}

void BrightnessPanel::Retranslate(const WindowTexts& t)
{
    manual_->setText(t.Text("ManualBrighter", "手动调亮"));
    levelLabel_->setText(t.Text("SelectBrightness", "选择亮度"));
    timed_->setText(t.Text("TimingBrighter", "定时调亮"));
    cancelTimed_->setText(t.Text("CancelTimingBrighter", "取消定时调亮"));
    entries_->setHorizontalHeaderLabels({ t.Text("Time", "时间"), t.Text("Brightness", "亮度") });
    add_->setText(t.Text("AddItem", "添加条目"));
    delete_->setText(t.Text("DeleteItem", "删除条目"));
    // The captions are kept for the table's level column, then the list is renamed and the table
    // redrawn in the new language.
    levelCaptions_ = BrightnessLevelCaptions(t);
    SetBrightnessLevelCaptions(level_, levelCaptions_);
    ShowSetting();
}

} // namespace kavet::app
