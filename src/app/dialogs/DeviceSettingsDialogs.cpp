#include "app/dialogs/DeviceSettingsDialogs.h"

#include "app/dialogs/WindowTexts.h"
#include "config/LanguageDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

const QString kTimeFormat = QStringLiteral("HH:mm");

WindowTexts UsbTexts(const LanguageDocument& texts)
{
    return WindowTexts(texts, QStringLiteral("USBSetDlg"));
}

void SetButtonTexts(QDialogButtonBox* buttons, const WindowTexts& t)
{
    buttons->button(QDialogButtonBox::Ok)->setText(t.Text("OK", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(t.Text("Cancel", "取消"));
}

QComboBox* LevelList(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("level"));
    combo->addItems(link::BrightnessLevelTexts());
    return combo;
}

// The list runs from the brightest level down.
int LevelOfRow(int row)
{
    return link::kMaxBrightnessLevel - std::max(row, 0);
}

int RowOfLevel(int level)
{
    return std::clamp(link::kMaxBrightnessLevel - level, 0, link::kMaxBrightnessLevel - 1);
}

QTimeEdit* TimePicker(QWidget* parent, int hour, int minute)
{
    auto* edit = new QTimeEdit(QTime(hour, minute), parent);
    edit->setDisplayFormat(kTimeFormat);
    return edit;
}

link::Result<link::DeviceCommand> Refused(const std::optional<Message>& message)
{
    return link::Result<link::DeviceCommand>::Fail("refused", message);
}

} // namespace

// ---- Common ----------------------------------------------------------------

DeviceSettingsDialog::DeviceSettingsDialog(
    const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : QDialog(parent)
    , texts_(texts)
    , messages_(messages)
{
}

void DeviceSettingsDialog::Finish(QLayout* content)
{
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &DeviceSettingsDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &DeviceSettingsDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addWidget(buttons_);
}

void DeviceSettingsDialog::RetranslateUi()
{
    const WindowTexts t = UsbTexts(texts_);
    SetButtonTexts(buttons_, t);
    Retranslate(t);
}

void DeviceSettingsDialog::Show(const Message& message)
{
    ShowPrompt(texts_, messages_, message);
}

void DeviceSettingsDialog::accept()
{
    link::Result<link::DeviceCommand> built = Build();
    if (!built) {
        if (built.message()) {
            Show(*built.message());
        }
        return;
    }
    command_ = std::move(built).value();
    QDialog::accept();
}

// ---- Dot frequency ---------------------------------------------------------

DotFrequencyDialog::DotFrequencyDialog(
    int storedFrequency, const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : DeviceSettingsDialog(texts, messages, parent)
{
    label_ = new QLabel(this);
    choices_ = new QComboBox(this);
    choices_->setObjectName(QStringLiteral("frequency"));
    choices_->addItems(link::DotFrequencyTexts());
    choices_->setCurrentIndex(link::ReadDotFrequency(storedFrequency) - 1);
    auto* form = new QFormLayout;
    form->addRow(label_, choices_);
    Finish(form);
    RetranslateUi();
}

int DotFrequencyDialog::Frequency() const
{
    return choices_->currentIndex() + 1;
}

link::Result<link::DeviceCommand> DotFrequencyDialog::Build()
{
    return link::DotFrequencyCommand(Frequency());
}

void DotFrequencyDialog::Retranslate(const WindowTexts& t)
{
    setWindowTitle(t.Text("ScanningFrequency", "设置点频"));
    label_->setText(t.Text("Frequency", "点频"));
}

// ---- Timed switch ----------------------------------------------------------

TimedSwitchDialog::TimedSwitchDialog(
    const link::SwitchSetting& setting, const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : DeviceSettingsDialog(texts, messages, parent)
{
    set_ = new QRadioButton(this);
    cancel_ = new QRadioButton(this);
    (setting.cancel ? cancel_ : set_)->setChecked(true);
    auto* grid = new QGridLayout;
    grid->addWidget(set_, 0, 0, 1, 2);
    grid->addWidget(cancel_, 0, 2, 1, 2);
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
        connect(row.enabled, &QCheckBox::toggled, this, &TimedSwitchDialog::UpdateEnabled);
    }
    connect(set_, &QRadioButton::toggled, this, &TimedSwitchDialog::UpdateEnabled);
    Finish(grid);
    UpdateEnabled();
    RetranslateUi();
}

void TimedSwitchDialog::UpdateEnabled()
{
    for (Row& row : rows_) {
        row.enabled->setEnabled(set_->isChecked());
        row.on->setEnabled(set_->isChecked() && row.enabled->isChecked());
        row.off->setEnabled(set_->isChecked() && row.enabled->isChecked());
    }
}

link::SwitchSetting TimedSwitchDialog::Setting() const
{
    link::SwitchSetting setting;
    setting.cancel = cancel_->isChecked();
    link::SwitchPeriod* periods[2] = { &setting.first, &setting.second };
    for (int i = 0; i < 2; ++i) {
        const Row& row = rows_[i];
        *periods[i] = { row.enabled->isChecked(), row.on->time().hour(), row.on->time().minute(),
            row.off->time().hour(), row.off->time().minute() };
    }
    return setting;
}

link::Result<link::DeviceCommand> TimedSwitchDialog::Build()
{
    const link::SwitchSetting setting = Setting();
    if (std::optional<Message> refusal = link::CheckSwitch(setting)) {
        return Refused(refusal);
    }
    return link::SwitchCommand(setting);
}

void TimedSwitchDialog::Retranslate(const WindowTexts& t)
{
    setWindowTitle(t.Text("SwitchSettings", "定时开关机"));
    set_->setText(t.Text("SetTiming", "设置定时"));
    cancel_->setText(t.Text("CancelTiming", "取消定时"));
    for (Row& row : rows_) {
        row.enabled->setText(t.Text("TurnOn", "开机"));
        row.offLabel->setText(t.Text("TurnOff", "关机"));
    }
}

// ---- Brightness ------------------------------------------------------------

BrightnessDialog::BrightnessDialog(const link::BrightnessSetting& setting, const LanguageDocument& texts,
    MessageSink& messages, QWidget* parent)
    : DeviceSettingsDialog(texts, messages, parent)
    , setting_(setting)
{
    // Not set reads as manual: the dialog always sends something.
    if (setting_.mode == link::BrightnessMode::NotSet) {
        setting_.mode = link::BrightnessMode::Manual;
    }
    manual_ = new QRadioButton(this);
    timed_ = new QRadioButton(this);
    cancelTimed_ = new QRadioButton(this);
    modes_ = new QButtonGroup(this);
    modes_->addButton(manual_, static_cast<int>(link::BrightnessMode::Manual));
    modes_->addButton(timed_, static_cast<int>(link::BrightnessMode::Timed));
    modes_->addButton(cancelTimed_, static_cast<int>(link::BrightnessMode::CancelTimed));
    levelLabel_ = new QLabel(this);
    level_ = LevelList(this);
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

    auto* grid = new QGridLayout;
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

    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        setting_.mode = static_cast<link::BrightnessMode>(id);
        ShowSetting();
    });
    connect(level_, QOverload<int>::of(&QComboBox::activated), this,
        [this](int row) { setting_.level = LevelOfRow(row); });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (!CanAddEntry()) {
            return;
        }
        AddBrightnessDialog dialog(texts_, this);
        if (dialog.exec() == QDialog::Accepted) {
            AddEntry(dialog.Entry());
        }
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        const QList<QTableWidgetSelectionRange> ranges = entries_->selectedRanges();
        const std::optional<size_t> selected
            = ranges.isEmpty() ? std::nullopt : std::optional<size_t>(ranges.first().topRow());
        if (std::optional<Message> refusal = link::RemoveBrightnessEntry(setting_, selected)) {
            Show(*refusal);
        }
        ShowSetting();
    });
    Finish(grid);
    ShowSetting();
    RetranslateUi();
}

QRadioButton* BrightnessDialog::ModeButton(link::BrightnessMode mode) const
{
    return qobject_cast<QRadioButton*>(modes_->button(static_cast<int>(mode)));
}

void BrightnessDialog::ShowSetting()
{
    if (QAbstractButton* button = modes_->button(static_cast<int>(setting_.mode))) {
        button->setChecked(true);
    }
    level_->setCurrentIndex(RowOfLevel(setting_.level));
    entries_->setRowCount(static_cast<int>(setting_.entries.size()));
    for (size_t i = 0; i < setting_.entries.size(); ++i) {
        const link::BrightnessEntry& e = setting_.entries[i];
        const int row = static_cast<int>(i);
        entries_->setItem(row, 0, new QTableWidgetItem(QTime(e.hour, e.minute).toString(kTimeFormat)));
        entries_->setItem(row, 1, new QTableWidgetItem(link::BrightnessLevelText(e.level)));
    }
    const link::BrightnessControls controls = link::ControlsFor(setting_.mode);
    level_->setEnabled(controls.levelList);
    levelLabel_->setEnabled(controls.levelList);
    for (QWidget* w :
        { static_cast<QWidget*>(entries_), static_cast<QWidget*>(add_), static_cast<QWidget*>(delete_) }) {
        w->setEnabled(controls.entryList);
    }
}

bool BrightnessDialog::CanAddEntry()
{
    if (setting_.entries.size() >= link::kMaxBrightnessEntries) {
        link::BrightnessSetting probe = setting_;
        if (std::optional<Message> refusal = link::AddBrightnessEntry(probe, {})) {
            Show(*refusal);
        }
        return false;
    }
    return true;
}

void BrightnessDialog::AddEntry(const link::BrightnessEntry& entry)
{
    if (std::optional<Message> refusal = link::AddBrightnessEntry(setting_, entry)) {
        Show(*refusal);
    }
    ShowSetting();
}

link::Result<link::DeviceCommand> BrightnessDialog::Build()
{
    if (std::optional<Message> refusal = link::CheckBrightness(setting_)) {
        return Refused(refusal);
    }
    return link::BrightnessCommand(setting_);
}

void BrightnessDialog::Retranslate(const WindowTexts& t)
{
    setWindowTitle(t.Text("BrightnessAdjustment", "调整亮度"));
    manual_->setText(t.Text("ManualBrighter", "手动调亮"));
    levelLabel_->setText(t.Text("SelectBrightness", "选择亮度"));
    timed_->setText(t.Text("TimingBrighter", "定时调亮"));
    cancelTimed_->setText(t.Text("CancelTimingBrighter", "取消定时调亮"));
    entries_->setHorizontalHeaderLabels({ t.Text("Time", "时间"), t.Text("Brightness", "亮度") });
    add_->setText(t.Text("AddItem", "添加条目"));
    delete_->setText(t.Text("DeleteItem", "删除条目"));
}

AddBrightnessDialog::AddBrightnessDialog(const LanguageDocument& texts, QWidget* parent)
    : QDialog(parent)
{
    const WindowTexts t = UsbTexts(texts);
    setWindowTitle(t.Text("AddBrightness", "添加亮度"));
    time_ = TimePicker(this, 0, 0);
    level_ = LevelList(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetButtonTexts(buttons, t);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(t.Text("Time", "时间"), time_);
    form->addRow(t.Text("Brightness", "亮度"), level_);
    form->addRow(buttons);
}

link::BrightnessEntry AddBrightnessDialog::Entry() const
{
    return { time_->time().hour(), time_->time().minute(), LevelOfRow(level_->currentIndex()) };
}

// ---- Heartbeat -------------------------------------------------------------

HeartbeatDialog::HeartbeatDialog(
    int seconds, const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : QDialog(parent)
    , texts_(texts)
    , messages_(messages)
{
    label_ = new QLabel(this);
    field_ = new QSpinBox(this);
    field_->setObjectName(QStringLiteral("seconds"));
    // The field takes any three-digit number; OK says which are allowed.
    field_->setRange(0, 999);
    field_->setValue(seconds);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &HeartbeatDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &HeartbeatDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(label_, field_);
    form->addRow(buttons_);
    RetranslateUi();
}

int HeartbeatDialog::Seconds() const
{
    return field_->value();
}

void HeartbeatDialog::RetranslateUi()
{
    const WindowTexts t = UsbTexts(texts_);
    setWindowTitle(t.Text("HeartbeatInterval", "心跳间隔"));
    label_->setText(t.Text("Seconds", "秒（10 至 254）"));
    SetButtonTexts(buttons_, t);
}

void HeartbeatDialog::accept()
{
    if (std::optional<Message> refusal = link::CheckHeartbeat(Seconds())) {
        ShowPrompt(texts_, messages_, *refusal);
        return;
    }
    QDialog::accept();
}

} // namespace kavet::app
