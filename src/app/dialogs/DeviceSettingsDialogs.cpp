/*
 * Wraps each device-setting panel in a modal dialog whose OK runs a check-and-build step before
 * closing. The base class adds the OK and Cancel buttons through Finish, and its accept calls the
 * subclass's Build. A failed result shows its message, if it has one, through the message sink and
 * leaves the dialog open; a success stores the command and closes the dialog. Each subclass
 * constructor must call Finish before RetranslateUi, because RetranslateUi writes into the buttons
 * Finish creates. AddBrightnessDialog and HeartbeatDialog are plain QDialogs that share only the
 * text helpers.
 */
#include "app/dialogs/DeviceSettingsDialogs.h"

#include "app/dialogs/WindowTexts.h"
#include "config/LanguageDocument.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

// Every dialog here reads its texts from section "USBSetDlg", so all lookups go through this one
// WindowTexts.
WindowTexts UsbTexts(const LanguageDocument& texts)
{
    return WindowTexts(texts, QStringLiteral("USBSetDlg"));
}

// Expects the box to hold both an Ok and a Cancel button, since button() gives null for a standard
// button that was not added.
void SetButtonTexts(QDialogButtonBox* buttons, const WindowTexts& t)
{
    buttons->button(QDialogButtonBox::Ok)->setText(t.Text("OK", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(t.Text("Cancel", "取消"));
}

// "refused" is only the result's internal reason. The person sees `message`, and when that is
// empty accept shows nothing but still keeps the dialog open.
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

// Must run once, before RetranslateUi, which sets the texts of the buttons made here. The content
// goes first, so it sits above the buttons.
void DeviceSettingsDialog::Finish(QWidget* content)
{
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &DeviceSettingsDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &DeviceSettingsDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(content);
    layout->addWidget(buttons_);
}

void DeviceSettingsDialog::RetranslateUi()
{
    // The base sets the shared button texts, then the subclass's Retranslate sets its title and
    // its panel's texts.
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
    // A failed Build leaves command_ untouched, so Command stays empty until an OK that passes.
    link::Result<link::DeviceCommand> built = Build();
    if (!built) {
        if (built.message()) {
            Show(*built.message());
        }
        return;
    }
    // This is the only place command_ is set, just before the dialog closes as Accepted.
    command_ = std::move(built).value();
    QDialog::accept();
}

// ---- Dot frequency ---------------------------------------------------------

DotFrequencyDialog::DotFrequencyDialog(
    int storedFrequency, const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : DeviceSettingsDialog(texts, messages, parent)
{
    // The panel must exist before Finish places it, and RetranslateUi comes last because it needs
    // both the panel and the buttons.
    panel_ = new DotFrequencyPanel(storedFrequency, this);
    Finish(panel_);
    RetranslateUi();
}

link::Result<link::DeviceCommand> DotFrequencyDialog::Build()
{
    // There is no refusal branch here, because the choices only offer the listed frequencies.
    return link::DotFrequencyCommand(Frequency());
}

void DotFrequencyDialog::Retranslate(const WindowTexts& t)
{
    setWindowTitle(t.Text("ScanningFrequency", "设置点频"));
    panel_->Retranslate(t);
}

// ---- Timed switch ----------------------------------------------------------

TimedSwitchDialog::TimedSwitchDialog(
    const link::SwitchSetting& setting, const LanguageDocument& texts, MessageSink& messages, QWidget* parent)
    : DeviceSettingsDialog(texts, messages, parent)
{
    panel_ = new TimedSwitchPanel(setting, this);
    Finish(panel_);
    RetranslateUi();
}

link::Result<link::DeviceCommand> TimedSwitchDialog::Build()
{
    // The setting is read once, so the value that is checked is the same value that is sent.
    const link::SwitchSetting setting = Setting();
    if (std::optional<Message> refusal = link::CheckSwitch(setting)) {
        return Refused(refusal);
    }
    return link::SwitchCommand(setting);
}

void TimedSwitchDialog::Retranslate(const WindowTexts& t)
{
    setWindowTitle(t.Text("SwitchSettings", "定时开关机"));
    panel_->Retranslate(t);
}

// ---- Brightness ------------------------------------------------------------

BrightnessDialog::BrightnessDialog(const link::BrightnessSetting& setting, const LanguageDocument& texts,
    MessageSink& messages, QWidget* parent)
    : DeviceSettingsDialog(texts, messages, parent)
{
    // Not set reads as manual: the dialog always sends something.
    panel_ = new BrightnessPanel(setting, texts, messages, this);
    Finish(panel_);
    RetranslateUi();
}

link::Result<link::DeviceCommand> BrightnessDialog::Build()
{
    // Both calls to Setting return the panel's stored setting, not fresh widget reads, so the
    // check and the command see the same value.
    if (std::optional<Message> refusal = link::CheckBrightness(Setting())) {
        return Refused(refusal);
    }
    return link::BrightnessCommand(Setting());
}

void BrightnessDialog::Retranslate(const WindowTexts& t)
{
    setWindowTitle(t.Text("BrightnessAdjustment", "调整亮度"));
    panel_->Retranslate(t);
}

AddBrightnessDialog::AddBrightnessDialog(const LanguageDocument& texts, QWidget* parent)
    : QDialog(parent)
{
    const WindowTexts t = UsbTexts(texts);
    setWindowTitle(t.Text("AddBrightness", "添加亮度"));
    // The new entry starts at 00:00.
    time_ = TimePicker(this, 0, 0);
    level_ = BrightnessLevelList(this);
    SetBrightnessLevelCaptions(level_, BrightnessLevelCaptions(t));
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
    // The level comes from the list row rather than its caption, so a translated caption cannot
    // change the stored level.
    return { time_->time().hour(), time_->time().minute(), BrightnessLevelOfRow(level_->currentIndex()) };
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
    // QSpinBox clamps the value to 0..999, so a stored value outside that range is shown clamped.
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
    // The label only tells the person the allowed range; the rule itself is applied by
    // CheckHeartbeat on OK.
    label_->setText(t.Text("Seconds", "秒（10 至 254）"));
    SetButtonTexts(buttons_, t);
}

void HeartbeatDialog::accept()
{
    // Unlike the base dialog, a refusal here always carries a message. The dialog stays open with
    // the spin box value unchanged.
    if (std::optional<Message> refusal = link::CheckHeartbeat(Seconds())) {
        ShowPrompt(texts_, messages_, *refusal);
        return;
    }
    QDialog::accept();
}

} // namespace kavet::app
