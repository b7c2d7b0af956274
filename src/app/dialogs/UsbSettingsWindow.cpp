/*
 * Builds the four-tab USB settings dialog from UsbStateOf, reads the widgets back into a
 * UsbSettingsState through State(), and leaves enabling and saving to the rules functions.
 * UpdateEnabled runs once at construction and again on each switch or mode toggle. accept runs
 * SaveUsbSettings; on a refusal it shows the refusing tab and a prompt and the window stays open,
 * otherwise it keeps the choices and closes. Tabs are added and later retitled by UsbTab index, so
 * their order must match that enum. The folder chooser helpers share the same language document.
 */
#include "app/dialogs/UsbSettingsWindow.h"

#include "app/dialogs/DeviceSettingsPanels.h"
#include "app/dialogs/WindowTexts.h"
#include "config/LanguageDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

// Four-digit year and 24-hour time with seconds.
const QString kMomentFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// How far the controls of a switched tab stand in from its switch.
constexpr int kIndent = 12;

QDateTime DateTimeOf(const link::CalendarTime& time)
{
    // The controller's weekday field is not read; Qt derives it from the date.
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

link::CalendarTime CalendarTimeOf(const QDateTime& moment)
{
    // For example Qt's Sunday 7 gives 7 % 7 = 0, while Monday to Saturday keep 1 to 6.
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Qt counts Monday 1 .. Sunday 7; the controller Sunday 0 .. Saturday 6.
    return { date.year(), date.month(), date.day(), date.dayOfWeek() % 7, time.hour(), time.minute(),
        time.second() };
}

// An hours or minutes field of the adjustment: a typed number above 255 is
// set back to 255.
QSpinBox* AdjustField(QWidget* parent, int value)
{
    auto* field = new QSpinBox(parent);
    // The range goes past the 255 limit to 999; the handler below snaps any higher typed value
    // back.
    field->setRange(0, 999);
    field->setValue(value);
    QObject::connect(field, QOverload<int>::of(&QSpinBox::valueChanged), field, [field](int typed) {
        const int clamped = link::ClampAdjustField(typed);
        // setValue emits valueChanged again with the clamped value, which equals itself, so the
        // handler stops after one round.
        if (clamped != typed) {
            field->setValue(clamped);
        }
    });
    return field;
}

// A tab page showing `content` at its top.
QWidget* TopAligned(QWidget* content, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(content);
    // The stretch takes the spare height, keeping the content at the top of the page.
    layout->addStretch(1);
    return page;
}

} // namespace

QString UsbFolderChooserTitle(const LanguageDocument& texts)
{
    // Falls back to the built-in text when section "USBSelectDlg" lacks the key.
    return WindowTexts(texts, QStringLiteral("USBSelectDlg")).Text("SelectUDisk", "请选择U盘");
}

QString AskUsbFolder(const LanguageDocument& texts, QWidget* parent)
{
    return QFileDialog::getExistingDirectory(parent, UsbFolderChooserTitle(texts));
}

UsbSettingsWindow::UsbSettingsWindow(const link::DeviceSettings& stored, const link::CalendarTime& now,
    QString folder, UsbTab first, const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : QDialog(parent)
    , texts_(texts)
    , messages_(messages)
    , folder_(std::move(folder))
{
    // Every widget below is seeded from this one state.
    const UsbSettingsState state = UsbStateOf(stored, now);
    tabs_ = new QTabWidget(this);
    // Tab titles start empty; RetranslateUi sets them by UsbTab index at the end.
    tabs_->addTab(BuildTimeTab(state), QString());
    switch_ = new TimedSwitchPanel(state.timedSwitch, this);
    tabs_->addTab(TopAligned(switch_, this), QString());
    tabs_->addTab(BuildBrightnessTab(state), QString());
    frequency_ = new DotFrequencyPanel(state.dotFrequency, this);
    tabs_->addTab(TopAligned(frequency_, this), QString());
    // Relies on the tabs having been added in UsbTab order.
    tabs_->setCurrentIndex(static_cast<int>(first));

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    // accepted goes to the overridden accept, which may refuse and keep the window open.
    connect(buttons_, &QDialogButtonBox::accepted, this, &UsbSettingsWindow::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &UsbSettingsWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);
    // Must follow the building of every widget: UpdateEnabled calls State(), which reads each
    // control pointer.
    UpdateEnabled();
    RetranslateUi();
}

QWidget* UsbSettingsWindow::BuildTimeTab(const UsbSettingsState& state)
{
    auto* tab = new QWidget(this);
    calibrationOn_ = new QCheckBox(tab);
    calibrationOn_->setChecked(state.calibrationOn);
    fixed_ = new QRadioButton(tab);
    adjust_ = new QRadioButton(tab);
    auto* modes = new QButtonGroup(tab);
    modes->addButton(fixed_);
    modes->addButton(adjust_);
    (state.fixedTime ? fixed_ : adjust_)->setChecked(true);
    moment_ = new QDateTimeEdit(DateTimeOf(state.moment), tab);
    moment_->setDisplayFormat(kMomentFormat);
    moment_->setCalendarPopup(true);
    sign_ = new QComboBox(tab);
    sign_->addItems({ QStringLiteral("+"), QStringLiteral("-") });
    // Index 0 is "+", index 1 is "-"; State() reads index 1 as earlier.
    sign_->setCurrentIndex(state.earlier ? 1 : 0);
    hoursLabel_ = new QLabel(tab);
    hours_ = AdjustField(tab, state.hours);
    minutesLabel_ = new QLabel(tab);
    minutes_ = AdjustField(tab, state.minutes);

    auto* adjustRow = new QHBoxLayout;
    adjustRow->addWidget(sign_);
    adjustRow->addWidget(hours_);
    adjustRow->addWidget(hoursLabel_);
    adjustRow->addWidget(minutes_);
    adjustRow->addWidget(minutesLabel_);
    adjustRow->addStretch();
    // The choices stand indented under the switch that enables them.
    auto* grid = new QGridLayout(tab);
    // Column 0 holds nothing but the kIndent spacing, so the choices sit indented under the
    // switch.
    grid->addWidget(calibrationOn_, 0, 0, 1, 3);
    grid->setColumnMinimumWidth(0, kIndent);
    grid->addWidget(fixed_, 1, 1);
    grid->addWidget(moment_, 1, 2);
    grid->addWidget(adjust_, 2, 1);
    grid->addLayout(adjustRow, 2, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);

    connect(calibrationOn_, &QCheckBox::toggled, this, &UsbSettingsWindow::UpdateEnabled);
    // One connection covers both radios: in the exclusive group, checking adjust_ unchecks fixed_,
    // which emits toggled.
    connect(fixed_, &QRadioButton::toggled, this, &UsbSettingsWindow::UpdateEnabled);
    return tab;
}

QWidget* UsbSettingsWindow::BuildBrightnessTab(const UsbSettingsState& state)
{
    auto* tab = new QWidget(this);
    brightnessOn_ = new QCheckBox(tab);
    brightnessOn_->setChecked(state.brightnessOn);
    brightness_ = new BrightnessPanel(state.brightness, texts_, messages_, tab);
    auto* layout = new QGridLayout(tab);
    layout->addWidget(brightnessOn_, 0, 0, 1, 2);
    layout->setColumnMinimumWidth(0, kIndent);
    layout->addWidget(brightness_, 1, 1);
    connect(brightnessOn_, &QCheckBox::toggled, this, &UsbSettingsWindow::UpdateEnabled);
    return tab;
}

UsbSettingsState UsbSettingsWindow::State() const
{
    UsbSettingsState state;
    state.calibrationOn = calibrationOn_->isChecked();
    // adjust_ is not read; in the exclusive group it is always the opposite of fixed_.
    state.fixedTime = fixed_->isChecked();
    state.earlier = sign_->currentIndex() == 1;
    state.hours = hours_->value();
    state.minutes = minutes_->value();
    // The weekday is recomputed from the picked date, not kept from the starting value.
    state.moment = CalendarTimeOf(moment_->dateTime());
    state.timedSwitch = switch_->Setting();
    state.brightnessOn = brightnessOn_->isChecked();
    state.brightness = brightness_->Setting();
    state.dotFrequency = frequency_->Frequency();
    return state;
}

void UsbSettingsWindow::UpdateEnabled()
{
    // The whole state is read so that TimeControlsFor and BrightnessControlsFor decide alone what
    // is enabled.
    const UsbSettingsState state = State();
    const UsbTimeControls time = TimeControlsFor(state);
    fixed_->setEnabled(time.modes);
    adjust_->setEnabled(time.modes);
    moment_->setEnabled(time.moment);
    for (QWidget* w :
        std::initializer_list<QWidget*> { sign_, hours_, hoursLabel_, minutes_, minutesLabel_ }) {
        w->setEnabled(time.adjust);
    }
    // The panel enables its lists by mode; switched off, nothing in it
    // takes input.
    brightness_->setEnabled(BrightnessControlsFor(state).modes);
}

void UsbSettingsWindow::accept()
{
    UsbSaveResult saved = SaveUsbSettings(State(), folder_);
    if (saved.refusal) {
        // Returns without QDialog::accept, so the window stays open and choices_ keeps its earlier
        // value.
        tabs_->setCurrentIndex(static_cast<int>(saved.tab));
        ShowPrompt(texts_, messages_, *saved.refusal);
        return;
    }
    // Set before QDialog::accept so Choices() is filled by the time exec() returns.
    choices_ = std::move(saved.choices);
    QDialog::accept();
}

void UsbSettingsWindow::RetranslateUi()
{
    const WindowTexts t(texts_, QStringLiteral("USBSetDlg"));
    setWindowTitle(t.Text("Settings", "设置"));
    // Each tab is retitled by its UsbTab index.
    tabs_->setTabText(static_cast<int>(UsbTab::Time), t.Text("TimingSettings", "校时设置"));
    tabs_->setTabText(static_cast<int>(UsbTab::Switch), t.Text("SwitchSettings", "开关机设置"));
    tabs_->setTabText(static_cast<int>(UsbTab::Brightness), t.Text("BrightnessAdjustment", "亮度调整"));
    tabs_->setTabText(static_cast<int>(UsbTab::Frequency), t.Text("ScanningFrequency", "扫描点频"));
    calibrationOn_->setText(t.Text("SetClock", "校时"));
    fixed_->setText(t.Text("FixedTime", "使用固定时间校时"));
    adjust_->setText(t.Text("AdjustTime", "调整屏幕时间"));
    hoursLabel_->setText(t.Text("Hours", "小时"));
    minutesLabel_->setText(t.Text("Minutes", "分钟"));
    switch_->Retranslate(t);
    // The switch uses the same key as the brightness tab's title.
    brightnessOn_->setText(t.Text("BrightnessAdjustment", "亮度调整"));
    brightness_->Retranslate(t);
    frequency_->Retranslate(t);
    buttons_->button(QDialogButtonBox::Save)->setText(t.Text("Save", "保存"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(t.Text("Cancel", "取消"));
}

} // namespace kavet::app
