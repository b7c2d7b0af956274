#pragma once

#include "app/dialogs/DeviceSettingsPanels.h"
#include "link/DeviceSettings.h"

#include <QDialog>
#include <optional>

class QDialogButtonBox;
class QSpinBox;

namespace kavet {
class LanguageDocument;
class MessageSink;
} // namespace kavet

namespace kavet::app {

class WindowTexts;

// The small dialogs of the device commands. Each is filled from the
// screen's stored setting, checks its input on OK with the rules of
// link/DeviceSettings (a refusal is shown through the message sink and the
// dialog stays open), and after OK gives the new setting and the command
// the link sends. Texts come from section "USBSetDlg".
class DeviceSettingsDialog : public QDialog {
    Q_OBJECT
public:
    DeviceSettingsDialog(const LanguageDocument& texts, MessageSink& messages, QWidget* parent);

    // The command built on OK; nothing before.
    const std::optional<link::DeviceCommand>& Command() const { return command_; }
    void RetranslateUi();

public slots:
    void accept() override;

protected:
    // The check and the command of OK; a message refuses.
    virtual link::Result<link::DeviceCommand> Build() = 0;
    virtual void Retranslate(const WindowTexts& t) = 0;
    // Adds the OK and Cancel buttons below `content`.
    void Finish(QWidget* content);
    void Show(const Message& message);

    const LanguageDocument& texts_;
    MessageSink& messages_;

private:
    QDialogButtonBox* buttons_ = nullptr;
    std::optional<link::DeviceCommand> command_;
};

// Scan dot frequency: "1MHz" to "8MHz".
class DotFrequencyDialog : public DeviceSettingsDialog {
    Q_OBJECT
public:
    DotFrequencyDialog(
        int storedFrequency, const LanguageDocument& texts, MessageSink& messages, QWidget* parent = nullptr);
    int Frequency() const { return panel_->Frequency(); }
    QComboBox* Choices() const { return panel_->Choices(); }

protected:
    link::Result<link::DeviceCommand> Build() override;
    void Retranslate(const WindowTexts& t) override;

private:
    DotFrequencyPanel* panel_ = nullptr;
};

// Timed power switch: set (two periods, each with its on and off time) or
// cancel.
class TimedSwitchDialog : public DeviceSettingsDialog {
    Q_OBJECT
public:
    TimedSwitchDialog(const link::SwitchSetting& setting, const LanguageDocument& texts,
        MessageSink& messages, QWidget* parent = nullptr);
    link::SwitchSetting Setting() const { return panel_->Setting(); }

    QRadioButton* SetButton() const { return panel_->SetButton(); }
    QRadioButton* CancelButton() const { return panel_->CancelButton(); }
    QCheckBox* PeriodCheck(int period) const { return panel_->PeriodCheck(period); }
    QTimeEdit* OnTime(int period) const { return panel_->OnTime(period); }
    QTimeEdit* OffTime(int period) const { return panel_->OffTime(period); }

protected:
    link::Result<link::DeviceCommand> Build() override;
    void Retranslate(const WindowTexts& t) override;

private:
    TimedSwitchPanel* panel_ = nullptr;
};

// Brightness: manual level, timed entries (at most four) or cancel timed.
class BrightnessDialog : public DeviceSettingsDialog {
    Q_OBJECT
public:
    BrightnessDialog(const link::BrightnessSetting& setting, const LanguageDocument& texts,
        MessageSink& messages, QWidget* parent = nullptr);
    link::BrightnessSetting Setting() const { return panel_->Setting(); }

    void AddEntry(const link::BrightnessEntry& entry) { panel_->AddEntry(entry); }
    bool CanAddEntry() { return panel_->CanAddEntry(); }

    QRadioButton* ModeButton(link::BrightnessMode mode) const { return panel_->ModeButton(mode); }
    QComboBox* Level() const { return panel_->Level(); }
    QTableWidget* Entries() const { return panel_->Entries(); }
    QPushButton* DeleteButton() const { return panel_->DeleteButton(); }

protected:
    link::Result<link::DeviceCommand> Build() override;
    void Retranslate(const WindowTexts& t) override;

private:
    BrightnessPanel* panel_ = nullptr;
};

// One timed brightness entry: a time and a level.
class AddBrightnessDialog : public QDialog {
    Q_OBJECT
public:
    AddBrightnessDialog(const LanguageDocument& texts, QWidget* parent = nullptr);
    link::BrightnessEntry Entry() const;
    QTimeEdit* Time() const { return time_; }
    QComboBox* Level() const { return level_; }

private:
    QTimeEdit* time_ = nullptr;
    QComboBox* level_ = nullptr;
};

// The WAN heartbeat interval, 10 to 254 seconds.
class HeartbeatDialog : public QDialog {
    Q_OBJECT
public:
    HeartbeatDialog(
        int seconds, const LanguageDocument& texts, MessageSink& messages, QWidget* parent = nullptr);
    int Seconds() const;
    QSpinBox* Field() const { return field_; }
    void RetranslateUi();

public slots:
    void accept() override;

private:
    const LanguageDocument& texts_;
    MessageSink& messages_;
    QLabel* label_ = nullptr;
    QSpinBox* field_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace kavet::app
