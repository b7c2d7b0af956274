#pragma once

#include "app/dialogs/UsbSettingsRules.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDialogButtonBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace kavet {
class LanguageDocument;
class MessageSink;
} // namespace kavet

namespace kavet::app {

// The title of the USB disk's folder chooser in the configured language.
QString UsbFolderChooserTitle(const LanguageDocument& texts);
// Asks for the USB disk's folder (folders only); empty when cancelled.
QString AskUsbFolder(const LanguageDocument& texts, QWidget* parent);

class BrightnessPanel;
class DotFrequencyPanel;
class TimedSwitchPanel;

// The settings a controller takes from a USB disk: time calibration, timed
// power switch, brightness and scan dot frequency, one tab each, filled
// from the screen's stored settings. "保存" checks them (a refusal shows
// its tab and message and the window stays open) and gives the choices the
// export writes; the window itself writes nothing. Texts come from section
// "USBSetDlg".
class UsbSettingsWindow : public QDialog {
    Q_OBJECT
public:
    // `now` starts the fixed-time picker; `folder` is the chosen disk.
    UsbSettingsWindow(const link::DeviceSettings& stored, const link::CalendarTime& now, QString folder,
        UsbTab first, const LanguageDocument& texts, MessageSink& messages, QWidget* parent = nullptr);

    // What "保存" chose; nothing before, or after "取消".
    const std::optional<link::UsbExportChoices>& Choices() const { return choices_; }
    // The settings as the controls hold them now.
    UsbSettingsState State() const;
    void RetranslateUi();

    QTabWidget* Tabs() const { return tabs_; }
    QCheckBox* CalibrationSwitch() const { return calibrationOn_; }
    QRadioButton* FixedTimeButton() const { return fixed_; }
    QRadioButton* AdjustButton() const { return adjust_; }
    QDateTimeEdit* Moment() const { return moment_; }
    QComboBox* Sign() const { return sign_; }
    QSpinBox* Hours() const { return hours_; }
    QSpinBox* Minutes() const { return minutes_; }
    TimedSwitchPanel* SwitchPanel() const { return switch_; }
    QCheckBox* BrightnessSwitch() const { return brightnessOn_; }
    BrightnessPanel* Brightness() const { return brightness_; }
    DotFrequencyPanel* Frequency() const { return frequency_; }

public slots:
    void accept() override;

private:
    QWidget* BuildTimeTab(const UsbSettingsState& state);
    QWidget* BuildBrightnessTab(const UsbSettingsState& state);
    void UpdateEnabled();

    const LanguageDocument& texts_;
    MessageSink& messages_;
    QString folder_;
    std::optional<link::UsbExportChoices> choices_;
    QTabWidget* tabs_ = nullptr;
    QCheckBox* calibrationOn_ = nullptr;
    QRadioButton* fixed_ = nullptr;
    QRadioButton* adjust_ = nullptr;
    QDateTimeEdit* moment_ = nullptr;
    QComboBox* sign_ = nullptr;
    QLabel* hoursLabel_ = nullptr;
    QSpinBox* hours_ = nullptr;
    QLabel* minutesLabel_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    TimedSwitchPanel* switch_ = nullptr;
    QCheckBox* brightnessOn_ = nullptr;
    BrightnessPanel* brightness_ = nullptr;
    DotFrequencyPanel* frequency_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace kavet::app
