#pragma once

#include "config/ScreenParameters.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kavet {
class LanguageDocument;
class LedConfig;
class MessageSink;
class ModelEnvironment;
class ScreenProject;
} // namespace kavet

namespace kavet::app {

// The screen parameters window: the project's screens on the left, the
// selected screen's controller, communication and screen settings on the
// right. It shows the lists and enabled states of ScreenParameters and
// ScreenParameterControlsFor and passes every change to them; "Save"
// applies the working copies to the project and closes.
class ScreenParametersWindow : public QDialog {
    Q_OBJECT
public:
    ScreenParametersWindow(const LedConfig& config, const LanguageDocument& texts,
        const ModelEnvironment& env, ScreenProject& project, MessageSink& messages,
        ScreenParameters::SerialPortLister serialPorts = {}, QWidget* parent = nullptr);

    ScreenParameters& Parameters() { return params_; }
    void RetranslateUi();

signals:
    // The controller's address and the WAN server's address are set in
    // windows of their own.
    void controllerAddressRequested();
    void serverAddressRequested();

private:
    void Build();
    // Shows the selected screen's values; no change signal fires meanwhile.
    void Refresh();
    void FillScreens();
    void Changed(const std::function<void()>& change);
    void Save();
    void EditModuleSize();

    ScreenParameters params_;
    const LanguageDocument& texts_;
    ScreenProject& project_;
    bool refreshing_ = false;

    QGroupBox* screensBox_ = nullptr;
    QListWidget* screens_ = nullptr;
    QPushButton* addScreen_ = nullptr;
    QPushButton* deleteScreen_ = nullptr;
    QGroupBox* deviceBox_ = nullptr;
    QLabel* cardLabel_ = nullptr;
    QComboBox* cardType_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLabel* portLabel_ = nullptr;
    QComboBox* port_ = nullptr;
    QPushButton* searchPorts_ = nullptr;
    QLabel* networkLabel_ = nullptr;
    QComboBox* network_ = nullptr;
    QPushButton* controllerAddress_ = nullptr;
    QPushButton* serverAddress_ = nullptr;
    QGroupBox* screenBox_ = nullptr;
    QLabel* scanLabel_ = nullptr;
    QComboBox* scanMode_ = nullptr;
    QLabel* colorLabel_ = nullptr;
    QLabel* colors_ = nullptr;
    QLabel* dataLabel_ = nullptr;
    QComboBox* dataPolarity_ = nullptr;
    QLabel* oeLabel_ = nullptr;
    QComboBox* oePolarity_ = nullptr;
    QLabel* pixelsLabel_ = nullptr;
    QLabel* modulesLabel_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    QLabel* heightLabel_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QComboBox* across_ = nullptr;
    QComboBox* down_ = nullptr;
    QLabel* moduleSizeLabel_ = nullptr;
    QLabel* moduleSize_ = nullptr;
    QPushButton* customModule_ = nullptr;
    QLabel* compatibleLabel_ = nullptr;
    QLabel* compatible_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

} // namespace kavet::app
