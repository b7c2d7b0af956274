/*
 * Presents a ScreenParameters working model as a dialog and routes every edit back into it. Build
 * creates the widgets and connects each control to a setter of params_, mostly through Changed,
 * which applies the setter and then calls Refresh. Refresh rebuilds every list, value, range and
 * visibility from params_ and ScreenParameterControlsFor while refreshing_ is set, so the signals
 * raised by its own updates are ignored. RetranslateUi sets the texts and ends with a Refresh.
 * Save closes the window only when params_ accepts the save.
 */
#include "app/dialogs/ScreenParametersWindow.h"

#include "app/dialogs/ScreenParameterForm.h"
#include "app/dialogs/WindowTexts.h"
#include "config/ChoiceTexts.h"
#include "config/LanguageDocument.h"
#include "config/ScreenProject.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kavet::app {

namespace {

// Each item stores its choice value as data, and the selection is made by value; a value missing
// from the list makes findData return -1, which max turns into the first item.
void FillCombo(QComboBox* combo, const std::vector<Choice>& choices, int selected)
{
    combo->clear();
    for (const Choice& choice : choices) {
        combo->addItem(choice.text, choice.value);
    }
    combo->setCurrentIndex(std::max(combo->findData(selected), 0));
}

// Lists 1..max with each count as its data; a max below 1 leaves the box empty, and a selection
// outside the range falls back to the first item.
void FillCounts(QComboBox* combo, int max, int selected)
{
    combo->clear();
    for (int n = 1; n <= max; ++n) {
        combo->addItem(QString::number(n), n);
    }
    combo->setCurrentIndex(std::max(combo->findData(selected), 0));
}

// A box with no current item has no current data, and the invalid QVariant reads as 0.
int ValueOf(const QComboBox* combo)
{
    return combo->currentData().toInt();
}

} // namespace

// params_ is declared first, so it is built before texts_ and project_ are bound; it takes the
// serial port lister by move.
ScreenParametersWindow::ScreenParametersWindow(const LedConfig& config, const LanguageDocument& texts,
    const ModelEnvironment& env, ScreenProject& project, MessageSink& messages,
    ScreenParameters::SerialPortLister serialPorts, QWidget* parent)
    : QDialog(parent)
    , params_(config, texts, env, project, messages, std::move(serialPorts))
    , texts_(texts)
    , project_(project)
{
    setObjectName(QStringLiteral("ScreenParametersWindow"));
    // Build must run before RetranslateUi, which writes into every widget. Open comes in between
    // so that the Refresh at the end of RetranslateUi shows the opened screens.
    Build();
    params_.Open();
    RetranslateUi();
}

void ScreenParametersWindow::Build()
{
    // Boxes size themselves to their items, which Refresh replaces after every change.
    auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    // Screens.
    screensBox_ = new QGroupBox(this);
    screens_ = new QListWidget(screensBox_);
    screens_->setObjectName(QStringLiteral("screens"));
    addScreen_ = button("addScreen");
    deleteScreen_ = button("deleteScreen");
    auto* screensLayout = new QVBoxLayout(screensBox_);
    screensLayout->addWidget(screens_);
    auto* screenButtons = new QHBoxLayout;
    screenButtons->addWidget(addScreen_);
    screenButtons->addWidget(deleteScreen_);
    screensLayout->addLayout(screenButtons);
    screens_->setMinimumWidth(160);

    // Controller and communication.
    deviceBox_ = new QGroupBox(this);
    cardLabel_ = new QLabel(this);
    cardType_ = combo("cardType");
    modeLabel_ = new QLabel(this);
    mode_ = combo("mode");
    portLabel_ = new QLabel(this);
    port_ = combo("port");
    searchPorts_ = button("searchPorts");
    networkLabel_ = new QLabel(this);
    network_ = combo("network");
    controllerAddress_ = button("controllerAddress");
    serverAddress_ = button("serverAddress");
    // Ports and network share columns 1 and 2 in rows 2 and 3, and at most one of these rows is
    // visible at a time; the server address button sits alone under the controller address button.
    auto* device = new QGridLayout(deviceBox_);
    device->addWidget(cardLabel_, 0, 0);
    device->addWidget(cardType_, 0, 1, 1, 2);
    device->addWidget(modeLabel_, 1, 0);
    device->addWidget(mode_, 1, 1, 1, 2);
    device->addWidget(portLabel_, 2, 0);
    device->addWidget(port_, 2, 1);
    device->addWidget(searchPorts_, 2, 2);
    device->addWidget(networkLabel_, 3, 0);
    device->addWidget(network_, 3, 1);
    device->addWidget(controllerAddress_, 3, 2);
    device->addWidget(serverAddress_, 4, 2);
    device->setColumnStretch(1, 1);

    // Screen.
    screenBox_ = new QGroupBox(this);
    scanLabel_ = new QLabel(this);
    scanMode_ = combo("scanMode");
    colorLabel_ = new QLabel(this);
    colors_ = new QLabel(this);
    colors_->setObjectName(QStringLiteral("colors"));
    dataLabel_ = new QLabel(this);
    dataPolarity_ = combo("dataPolarity");
    oeLabel_ = new QLabel(this);
    oePolarity_ = combo("oePolarity");
    pixelsLabel_ = new QLabel(this);
    modulesLabel_ = new QLabel(this);
    widthLabel_ = new QLabel(this);
    heightLabel_ = new QLabel(this);
    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("width"));
    height_ = new QSpinBox(this);
    height_->setObjectName(QStringLiteral("height"));
    across_ = combo("across");
    down_ = combo("down");
    moduleSizeLabel_ = new QLabel(this);
    moduleSize_ = new QLabel(this);
    moduleSize_->setObjectName(QStringLiteral("moduleSize"));
    customModule_ = button("customModule");
    compatibleLabel_ = new QLabel(this);
    compatible_ = new QLabel(this);
    compatible_->setObjectName(QStringLiteral("compatible"));
    compatible_->setWordWrap(true);
    auto* screen = new QGridLayout(screenBox_);
    screen->addWidget(scanLabel_, 0, 0);
    screen->addWidget(scanMode_, 0, 1, 1, 3);
    screen->addWidget(colorLabel_, 1, 0);
    screen->addWidget(colors_, 1, 1, 1, 3);
    screen->addWidget(dataLabel_, 2, 0);
    screen->addWidget(dataPolarity_, 2, 1);
    screen->addWidget(oeLabel_, 2, 2);
    screen->addWidget(oePolarity_, 2, 3);
    screen->addWidget(widthLabel_, 3, 1, Qt::AlignCenter);
    screen->addWidget(heightLabel_, 3, 2, Qt::AlignCenter);
    screen->addWidget(pixelsLabel_, 4, 0);
    screen->addWidget(width_, 4, 1);
    screen->addWidget(height_, 4, 2);
    screen->addWidget(modulesLabel_, 5, 0);
    screen->addWidget(across_, 5, 1);
    screen->addWidget(down_, 5, 2);
    screen->addWidget(moduleSizeLabel_, 6, 0);
    screen->addWidget(moduleSize_, 6, 1);
    screen->addWidget(customModule_, 6, 2, 1, 2);
    screen->addWidget(compatibleLabel_, 7, 0);
    screen->addWidget(compatible_, 7, 1, 1, 3);
    screen->setColumnStretch(1, 1);
    screen->setColumnStretch(3, 1);

    // Save has the accept role and Close the reject role, so they drive the accepted and rejected
    // connections at the end of Build.
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, this);

    auto* right = new QVBoxLayout;
    right->addWidget(deviceBox_);
    right->addWidget(screenBox_);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(screensBox_);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons_);

    // QComboBox::activated fires only on a user's choice, not on the setCurrentIndex calls in
    // FillCombo, so refilling the boxes does not call the setters.
    const auto activated = QOverload<int>::of(&QComboBox::activated);
    connect(screens_, &QListWidget::currentRowChanged, this, [this](int row) {
        // currentRowChanged does fire for clear and setCurrentRow in FillScreens, with -1 after
        // clear; that is why both the refreshing_ test and the row test are needed.
        if (!refreshing_ && row >= 0) {
            params_.Select(row);
            Refresh();
        }
    });
    connect(addScreen_, &QPushButton::clicked, this, [this] {
        // Adding and deleting bypass Changed, so they are not blocked when no screen is selected;
        // the window refreshes only when the model reports a change.
        if (params_.AddScreen()) {
            Refresh();
        }
    });
    connect(deleteScreen_, &QPushButton::clicked, this, [this] {
        if (params_.DeleteScreen()) {
            Refresh();
        }
    });
    connect(
        cardType_, activated, this, [this] { Changed([this] { params_.SetCardType(ValueOf(cardType_)); }); });
    connect(mode_, activated, this,
        [this] { Changed([this] { params_.SetCommunicationMode(ValueOf(mode_)); }); });
    // The port box and the network box both write the screen's first parameter; which one is shown
    // depends on the communication mode.
    connect(
        port_, activated, this, [this] { Changed([this] { params_.SetFirstParameter(ValueOf(port_)); }); });
    connect(network_, activated, this,
        [this] { Changed([this] { params_.SetFirstParameter(ValueOf(network_)); }); });
    connect(searchPorts_, &QPushButton::clicked, this,
        [this] { Changed([this] { params_.SearchSerialPorts(); }); });
    // The address buttons only re-emit as signals; whoever listens opens the windows for these
    // addresses.
    connect(
        controllerAddress_, &QPushButton::clicked, this, &ScreenParametersWindow::controllerAddressRequested);
    connect(serverAddress_, &QPushButton::clicked, this, &ScreenParametersWindow::serverAddressRequested);
    connect(scanMode_, activated, this,
        [this] { Changed([this] { params_.SelectScanMode(ValueOf(scanMode_)); }); });
    connect(dataPolarity_, activated, this,
        [this] { Changed([this] { params_.SetDataPolarity(ValueOf(dataPolarity_)); }); });
    connect(oePolarity_, activated, this,
        [this] { Changed([this] { params_.SetOEPolarity(ValueOf(oePolarity_)); }); });
    // editingFinished fires on Enter or focus loss. The other side is taken from params_, not from
    // the other spin box, so a half-typed value there is not sent.
    connect(width_, &QSpinBox::editingFinished, this,
        [this] { Changed([this] { params_.SetSize(width_->value(), params_.EnteredHeight()); }); });
    connect(height_, &QSpinBox::editingFinished, this,
        [this] { Changed([this] { params_.SetSize(params_.EnteredWidth(), height_->value()); }); });
    // Both count boxes send both counts, so either choice reapplies the whole module layout.
    connect(across_, activated, this,
        [this] { Changed([this] { params_.SetModuleCounts(ValueOf(across_), ValueOf(down_)); }); });
    connect(down_, activated, this,
        [this] { Changed([this] { params_.SetModuleCounts(ValueOf(across_), ValueOf(down_)); }); });
    connect(customModule_, &QPushButton::clicked, this, &ScreenParametersWindow::EditModuleSize);
    connect(buttons_, &QDialogButtonBox::accepted, this, &ScreenParametersWindow::Save);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ScreenParametersWindow::reject);
}

void ScreenParametersWindow::Changed(const std::function<void()>& change)
{
    // Changes are dropped while Refresh fills the widgets and when no screen is selected.
    // Otherwise the whole window is refreshed, because one setting can change the lists, limits
    // and visible controls of the others.
    if (refreshing_ || params_.Selected() < 0) {
        return;
    }
    change();
    Refresh();
}

void ScreenParametersWindow::FillScreens()
{
    // Rebuilding the list fires currentRowChanged, which the lambda in Build ignores because
    // Refresh has set refreshing_; a Selected() of -1 leaves no row current.
    screens_->clear();
    for (int i = 0; i < params_.ScreenCount(); ++i) {
        screens_->addItem(params_.Screen(i).Name);
    }
    screens_->setCurrentRow(params_.Selected());
}

void ScreenParametersWindow::Refresh()
{
    // refreshing_ must be cleared on both exits, or Changed would ignore every later edit.
    refreshing_ = true;
    FillScreens();
    const bool any = params_.Selected() >= 0;
    // With no selected screen, both setting groups are disabled and keep showing their previous
    // values.
    for (QWidget* w : { static_cast<QWidget*>(deviceBox_), static_cast<QWidget*>(screenBox_) }) {
        w->setEnabled(any);
    }
    if (!any) {
        refreshing_ = false;
        return;
    }
    const CScreenInfo& s = params_.Screen(params_.Selected());
    const SizeLimits limits = params_.MaxSize();
    // The braces fill ScreenParameterState in field order: card type, communication mode, network
    // choice, size limits, screen count and the project's zoom.
    const ScreenParameterControls controls = ScreenParameterControlsFor(
        { s.Controller, s.Mode, s.para1Net, limits, params_.ScreenCount(), project_.Zoom() });
    FillCombo(cardType_, params_.CardTypes(), s.Controller);
    FillCombo(mode_, params_.CommunicationModes(), s.Mode);
    FillCombo(port_, params_.SerialPorts(), s.para1);
    FillCombo(network_, params_.NetworkChoices(), s.para1Net);
    FillCombo(scanMode_, params_.ScanModes(), s.ScanMode);
    const WindowTexts t(texts_, QStringLiteral("SetScreenPDlg"));
    // The polarity lists, with values 0 and 1, are built here from the language document, so they
    // follow a language change through the Refresh in RetranslateUi.
    FillCombo(dataPolarity_,
        { { 0, t.Text("PositivePolarity", "正极性") }, { 1, t.Text("NegativePolarity", "负极性") } },
        s.DataPolarity);
    FillCombo(
        oePolarity_, { { 0, t.Text("ActiveLow", "低有效") }, { 1, t.Text("ActiveHigh", "高有效") } }, s.OE);
    colors_->setText(ChoiceTexts(texts_).ColorMode(s.Colors));

    for (QWidget* w : { static_cast<QWidget*>(portLabel_), static_cast<QWidget*>(port_),
             static_cast<QWidget*>(searchPorts_) }) {
        w->setVisible(controls.serialPort);
    }
    for (QWidget* w : { static_cast<QWidget*>(networkLabel_), static_cast<QWidget*>(network_),
             static_cast<QWidget*>(controllerAddress_) }) {
        w->setVisible(controls.network);
    }
    serverAddress_->setVisible(controls.serverAddress);
    deleteScreen_->setEnabled(controls.deleteScreen);

    // The range is set before the value because QSpinBox clamps setValue to its range; an entered
    // width above the new maximum is shown clamped.
    width_->setRange(1, controls.maxWidth);
    height_->setRange(1, controls.maxHeight);
    width_->setValue(params_.EnteredWidth());
    height_->setValue(params_.EnteredHeight());
    width_->setEnabled(controls.pixelSize);
    height_->setEnabled(controls.pixelSize);
    // The count boxes list counts up to the layout's maxima and select its current counts.
    const ModuleLayout modules = params_.Modules();
    FillCounts(across_, modules.maxAcross, modules.across);
    FillCounts(down_, modules.maxDown, modules.down);
    across_->setEnabled(controls.moduleCounts);
    down_->setEnabled(controls.moduleCounts);
    // The module size reads height first, then width.
    moduleSize_->setText(QStringLiteral("%1*%2").arg(modules.moduleHeight).arg(modules.moduleWidth));
    compatibleLabel_->setVisible(controls.compatibleCards);
    compatible_->setVisible(controls.compatibleCards);
    // The text is cleared whenever the compatible cards are hidden.
    compatible_->setText(controls.compatibleCards ? params_.CompatibleCardTypes() : QString());
    refreshing_ = false;
}

void ScreenParametersWindow::RetranslateUi()
{
    // Every text is looked up by key in the "SetScreenPDlg" section of the language document.
    const WindowTexts t(texts_, QStringLiteral("SetScreenPDlg"));
    setWindowTitle(t.Text("SetScreenParameters", "设置屏参"));
    screensBox_->setTitle(t.Text("DisplayScreenList", "显示屏列表"));
    addScreen_->setText(t.Text("AddScreen", "添加显示屏"));
    deleteScreen_->setText(t.Text("DeleteScreen", "删除显示屏"));
    deviceBox_->setTitle(t.Text("Communication", "通讯"));
    cardLabel_->setText(t.Text("Device", "控制卡"));
    modeLabel_->setText(t.Text("CommunicationMode", "通讯方式"));
    portLabel_->setText(t.Text("SerialPort", "串口"));
    searchPorts_->setText(t.Text("SearchSerialPort", "搜索串口"));
    networkLabel_->setText(t.Text("Communication", "通讯"));
    controllerAddress_->setText(t.Text("DeviceConfiguration", "控制卡IP配置"));
    serverAddress_->setText(t.Text("ServerConfiguration", "服务器IP配置"));
    screenBox_->setTitle(t.Text("ScreenParameter", "屏参"));
    scanLabel_->setText(t.Text("ControllerScannings", "扫描方式"));
    colorLabel_->setText(t.Text("ColorMode", "颜色"));
    dataLabel_->setText(t.Text("DataPolarity", "数据极性"));
    oeLabel_->setText(t.Text("OEPolarity", "OE极性"));
    pixelsLabel_->setText(t.Text("ScreenPoints", "点数"));
    modulesLabel_->setText(t.Text("ScreenNums", "模组数"));
    widthLabel_->setText(t.Text("ScreenWidth", "宽"));
    heightLabel_->setText(t.Text("ScreenHeight", "高"));
    moduleSizeLabel_->setText(t.Text("ModuleSize", "模组尺寸"));
    customModule_->setText(t.Text("CustomModuleSize", "自定义模组..."));
    compatibleLabel_->setText(t.Text("AvailableDevice", "可用控制卡"));
    buttons_->button(QDialogButtonBox::Save)->setText(t.Text("SaveSettings", "保存设置"));
    buttons_->button(QDialogButtonBox::Close)->setText(t.Text("Exit", "退出"));
    // The closing Refresh rebuilds the polarity lists and the color text in the new language.
    Refresh();
}

void ScreenParametersWindow::Save()
{
    // A save that params_ refuses leaves the window open.
    if (params_.Save()) {
        accept();
    }
}

void ScreenParametersWindow::EditModuleSize()
{
    const WindowTexts t(texts_, QStringLiteral("CustomWHDlg"));
    // A modal dialog on the stack; the spin boxes, layout and buttons are its children and are
    // destroyed with it when the method returns.
    QDialog dialog(this);
    dialog.setWindowTitle(t.Text("TIP", "请输入单个模组的宽和高"));
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    const ModuleLayout modules = params_.Modules();
    // The module size may be typed from 0 up to the largest stored value, unlike the screen size,
    // whose minimum is 1.
    width->setRange(0, kMaxStoredSize);
    height->setRange(0, kMaxStoredSize);
    width->setValue(modules.moduleWidth);
    height->setValue(modules.moduleHeight);
    auto* form = new QFormLayout(&dialog);
    form->addRow(t.Text("PerWidth", "模组宽"), width);
    form->addRow(t.Text("PerHeight", "模组高"), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(t.Text("OK", "确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(t.Text("CANCEL", "取消"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Only OK applies the size; Cancel leaves the module layout as it was and skips the refresh.
    if (dialog.exec() == QDialog::Accepted) {
        params_.SetCustomModuleSize(width->value(), height->value());
        Refresh();
    }
}

} // namespace kavet::app
