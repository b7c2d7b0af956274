#pragma once

#include "link/DeviceSettings.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTimeEdit;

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
    void Finish(QLayout* content);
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
    int Frequency() const; // MHz, what the screen stores as ScanFrequency
    QComboBox* Choices() const { return choices_; }

protected:
    link::Result<link::DeviceCommand> Build() override;
    void Retranslate(const WindowTexts& t) override;

private:
    QLabel* label_ = nullptr;
    QComboBox* choices_ = nullptr;
};

// Timed power switch: set (two periods, each with its on and off time) or
// cancel.
class TimedSwitchDialog : public DeviceSettingsDialog {
    Q_OBJECT
public:
    TimedSwitchDialog(const link::SwitchSetting& setting, const LanguageDocument& texts,
        MessageSink& messages, QWidget* parent = nullptr);
    link::SwitchSetting Setting() const;

    QRadioButton* SetButton() const { return set_; }
    QRadioButton* CancelButton() const { return cancel_; }
    QCheckBox* PeriodCheck(int period) const { return rows_[period].enabled; }
    QTimeEdit* OnTime(int period) const { return rows_[period].on; }
    QTimeEdit* OffTime(int period) const { return rows_[period].off; }

protected:
    link::Result<link::DeviceCommand> Build() override;
    void Retranslate(const WindowTexts& t) override;

private:
    struct Row {
        QCheckBox* enabled = nullptr;
        QLabel* offLabel = nullptr;
        QTimeEdit* on = nullptr;
        QTimeEdit* off = nullptr;
    };
    void UpdateEnabled();

    QRadioButton* set_ = nullptr;
    QRadioButton* cancel_ = nullptr;
    Row rows_[2];
};

// Brightness: manual level, timed entries (at most four) or cancel timed.
class BrightnessDialog : public DeviceSettingsDialog {
    Q_OBJECT
public:
    BrightnessDialog(const link::BrightnessSetting& setting, const LanguageDocument& texts,
        MessageSink& messages, QWidget* parent = nullptr);
    link::BrightnessSetting Setting() const { return setting_; }

    // "添加条目" with the entry the add dialog returned; refused when the
    // list is full.
    void AddEntry(const link::BrightnessEntry& entry);
    // True when the list can take another entry; otherwise the refusal is
    // shown. The add button asks this before it opens the add dialog.
    bool CanAddEntry();

    QRadioButton* ModeButton(link::BrightnessMode mode) const;
    QComboBox* Level() const { return level_; }
    QTableWidget* Entries() const { return entries_; }
    QPushButton* DeleteButton() const { return delete_; }

protected:
    link::Result<link::DeviceCommand> Build() override;
    void Retranslate(const WindowTexts& t) override;

private:
    void ShowSetting();

    link::BrightnessSetting setting_;
    QButtonGroup* modes_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QRadioButton* timed_ = nullptr;
    QRadioButton* cancelTimed_ = nullptr;
    QLabel* levelLabel_ = nullptr;
    QComboBox* level_ = nullptr;
    QTableWidget* entries_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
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
