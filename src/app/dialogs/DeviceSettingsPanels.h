#pragma once

#include "link/DeviceSettings.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;

namespace kavet {
class LanguageDocument;
class MessageSink;
} // namespace kavet

namespace kavet::app {

class WindowTexts;

// The controls of one device setting, shown alone in a device command's
// dialog or as a tab of the USB settings window. Each is filled from the
// setting it is given and reads back what the person chose; texts come from
// section "USBSetDlg" through `Retranslate`.

// The brightness level list as shown in the configured language.
QStringList BrightnessLevelCaptions(const WindowTexts& t);
// A level list, brightest first, with the stored level texts; its row
// gives the level, whatever the captions say.
QComboBox* BrightnessLevelList(QWidget* parent);
void SetBrightnessLevelCaptions(QComboBox* list, const QStringList& captions);
int BrightnessLevelOfRow(int row);
// A time picker "HH:mm".
QTimeEdit* TimePicker(QWidget* parent, int hour, int minute);

// Scan dot frequency: "1MHz" to "8MHz".
class DotFrequencyPanel : public QWidget {
    Q_OBJECT
public:
    DotFrequencyPanel(int storedFrequency, QWidget* parent);
    int Frequency() const; // MHz, what the screen stores as ScanFrequency
    QComboBox* Choices() const { return choices_; }
    void Retranslate(const WindowTexts& t);

private:
    QLabel* label_ = nullptr;
    QComboBox* choices_ = nullptr;
};

// Timed power switch: set (two periods, each with its on and off time) or
// cancel.
class TimedSwitchPanel : public QWidget {
    Q_OBJECT
public:
    TimedSwitchPanel(const link::SwitchSetting& setting, QWidget* parent);
    link::SwitchSetting Setting() const;
    void Retranslate(const WindowTexts& t);

    QRadioButton* SetButton() const { return set_; }
    QRadioButton* CancelButton() const { return cancel_; }
    QCheckBox* PeriodCheck(int period) const { return rows_[period].enabled; }
    QTimeEdit* OnTime(int period) const { return rows_[period].on; }
    QTimeEdit* OffTime(int period) const { return rows_[period].off; }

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
// Refusals (a full or unselected list) are shown through the message sink.
class BrightnessPanel : public QWidget {
    Q_OBJECT
public:
    // A setting that is not set shows as manual.
    BrightnessPanel(const link::BrightnessSetting& setting, const LanguageDocument& texts,
        MessageSink& messages, QWidget* parent);
    const link::BrightnessSetting& Setting() const { return setting_; }
    void Retranslate(const WindowTexts& t);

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

private:
    void ShowSetting();
    void Show(const Message& message);

    const LanguageDocument& texts_;
    MessageSink& messages_;
    link::BrightnessSetting setting_;
    QStringList levelCaptions_;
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

} // namespace kavet::app
