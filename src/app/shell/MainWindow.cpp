/*
 * Builds the main window from static tables: the project tree, the canvas with its control bar and
 * the property pane in splitters, the menus, the tool bar, and the status bar with its progress
 * overlay. Every command goes through Run, which applies the same two checks as UpdateEnabled
 * (CommandEnabled on StateFor, then the optional gate). Run then calls a handler installed from
 * outside, or carries out the command itself. handlers_ also records which commands are available:
 * a key with an empty function means the window handles it, a set function means an outside
 * handler, and no key means the command is not available yet. Loading and opening a project share
 * one sequence: suspend the tree view, replace the tree, select the first screen, resume, forget
 * the history, then refresh the panes.
 */
#include "app/shell/MainWindow.h"

#include "app/canvas/CanvasWidget.h"
#include "app/canvas/ControlBar.h"
#include "app/editors/OpenActions.h"
#include "app/shell/Panes.h"
#include "app/shell/ProjectTreeView.h"
#include "app/shell/StartUp.h"
#include "config/LanguageDocument.h"
#include "config/LanguageFile.h"
#include "config/LedConfig.h"
#include "model/AppPaths.h"
#include "model/MessageKeys.h"
#include "model/ModelEnvironment.h"
#include "model/ProjectLoader.h"
#include "model/ProjectSaver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace kavet::app {

namespace {

constexpr int kTreeWidth = 200;
constexpr int kCanvasHeight = 180;
constexpr int kControlHeight = 50;
constexpr int kPaneWidth = 100;
constexpr int kProgressPaneWidth = 260;
constexpr int kStatusPanes = 4;

const QString kProjectFilter = QStringLiteral("KavetLED (*.kvled)");

// Network mode with the WAN server choice.
bool IsWanScreen(const CScreenInfo& screen)
{
    // Matches the rule in ChannelOf: network mode with para1 equal to 1 is the WAN channel.
    return screen.Mode == CScreenInfo::kModeNetwork && screen.para1Net == 1;
}

bool IsAddCommand(Command command)
{
    // KindOfAddCommand returns 0 for every command that does not add a node.
    return KindOfAddCommand(command) != 0;
}

// Commands that the preview leaves on the tool bar enabled: only the
// preview button itself, which stops it.
bool IsToolCommandDuringPreview(Command command)
{
    return command == Command::Preview;
}

} // namespace

MainWindow::MainWindow(const ShellContext& context, QWidget* parent)
    : QMainWindow(parent)
    , context_(context)
    , editor_(context.tree)
    , project_(context.tree)
{
    // Order matters: BuildMenus gives the tree view its move actions, so the panes must exist
    // first, and SetPaneText needs the status bar built.
    InitShellResources();
    setObjectName(QStringLiteral("KavetLED"));
    resize(1080, 698);
    BuildPanes();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    setWindowTitle(context_.config.ReadIniString(
        QStringLiteral("CUSTOMDEF"), QStringLiteral("CAPTION"), QStringLiteral("KavetLED显示屏控制系统")));
    SetPaneText(0, VersionPaneText(ProgramVersionText()));
    ApplySkin(context_.config.ReadIniInt(QStringLiteral("Skin"), QStringLiteral("Num"), 1));
    // After each undo, redo or recorded step the panes follow the selection and the enabled states
    // are recomputed.
    connect(&editor_.Stack(), &QUndoStack::indexChanged, this, [this] {
        HistoryStepped();
        UpdateEnabled();
    });
    RetranslateUi();
    UpdateEnabled();
}

MainWindow::~MainWindow()
{
    // The history may delete media through the tree, which outlives us.
    editor_.Forget();
    // The editors work through the session, which goes before the child
    // widgets would.
    delete properties_;
    // Cleared so that nothing reached during the rest of destruction uses the deleted pane.
    properties_ = nullptr;
}

void MainWindow::BuildPanes()
{
    treeView_ = new ProjectTreeView(editor_);
    // Edits made through the session are recorded in the editor's history, the same undo stack the
    // menus use.
    session_ = std::make_unique<EditSession>(context_.tree, editor_.Stack(), context_.texts,
        [this](const QString& name, NodeId scope, const std::function<bool()>& change) {
            return editor_.Record(name, scope, change);
        });
    session_->SetPaths(&context_.paths);
    canvas_ = new CanvasWidget(*session_);
    controls_ = new ControlBar(*canvas_);
    canvas_->SetStateListener([this] { controls_->Refresh(); });
    // The open actions are made once and copied into the handler; the area's kind picks which
    // editor opens in the property pane.
    canvas_->SetOpenHandler([this, opens = MakeOpenActions()](NodeId area) {
        opens.Open(context_.tree.Kind(area), area, properties_->Editor());
    });
    // A zoom that cannot be saved is reported but stays in effect on the canvas.
    canvas_->SetZoomSaver([this](int zoom) {
        Message failure;
        if (!context_.config.WriteIniString(
                QStringLiteral("ZoomIn"), QStringLiteral("ZoomIn"), QString::number(zoom), &failure)) {
            context_.messages.Show(failure);
        }
    });
    auto* canvasScroll = new QScrollArea;
    canvasScroll->setWidget(canvas_);
    canvasScroll->setWidgetResizable(true);
    canvasScroll->setFrameShape(QFrame::NoFrame);
    canvasScroll->setBackgroundRole(QPalette::Dark);
    properties_ = new PropertyPane(*session_);
    // Set after properties_ exists, since every change refreshes the property pane, canvas and
    // control bar together.
    session_->SetChangeListener([this](NodeId node) {
        properties_->NodeChanged(node);
        canvas_->update();
        controls_->Refresh();
    });

    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(canvasScroll);
    right->addWidget(controls_);
    right->setSizes({ kCanvasHeight, kControlHeight });
    right->setStretchFactor(0, 1);
    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(treeView_);
    top->addWidget(right);
    top->setSizes({ kTreeWidth, 880 });
    top->setStretchFactor(1, 1);
    auto* outer = new QSplitter(Qt::Vertical);
    outer->addWidget(top);
    outer->addWidget(properties_);
    outer->setSizes({ kCanvasHeight + kControlHeight, 400 });
    outer->setStretchFactor(1, 1);
    setCentralWidget(outer);
    // Kept so that showEvent can share out the real width once the window has it.
    topSplitter_ = top;

    treeView_->SetSelectionListener([this](NodeId node) {
        properties_->ShowNode(node);
        canvas_->update();
        controls_->Refresh();
        UpdateEnabled();
    });
    treeView_->SetDeleteHandler([this] { Run(Command::Delete); });
    // The history step that follows reloads the panes.
    editor_.SetReplaceListener([this](bool replacing) {
        if (replacing) {
            treeView_->HoldSelection();
        } else {
            treeView_->ReleaseSelection();
        }
    });
    // The property pane starts on whatever node the tree has selected.
    properties_->ShowNode(context_.tree.Selected());
}

QAction* MainWindow::MakeAction(Command command)
{
    // One action per command, made on first request and reused, so menus, shortcuts and handlers
    // all act on the same QAction.
    auto it = actions_.find(command);
    if (it != actions_.end()) {
        return it->second;
    }
    // Built-in text only until RetranslateUi replaces it.
    auto* action = new QAction(BuiltInText(command), this);
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
    actions_[command] = action;
    return action;
}

void MainWindow::BuildMenus()
{
    for (const MenuPopup& popup : MenuPopups()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.title));
        // Disabled commands say why in their tool tips.
        menu->setToolTipsVisible(true);
        // popups_ follows the order of MenuPopups(), which RetranslateUi relies on when it pairs
        // each menu with its title.
        popups_.push_back(menu);
        for (const MenuEntry& entry : popup.entries) {
            if (entry.command == Command::None) {
                menu->addSeparator();
            } else {
                menu->addAction(MakeAction(entry.command));
            }
        }
    }
    Action(Command::NewProject)->setShortcut(QKeySequence::New);
    Action(Command::OpenProject)->setShortcut(QKeySequence::Open);
    Action(Command::SaveProject)->setShortcut(QKeySequence::Save);
    Action(Command::SaveProjectAs)->setShortcut(QKeySequence::SaveAs);
    Action(Command::Undo)->setShortcut(QKeySequence::Undo);
    Action(Command::Redo)->setShortcut(QKeySequence::Redo);
    // The moves live in the tree's pop-up menu; their shortcuts work in the
    // whole window.
    MakeAction(Command::MoveUp)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    MakeAction(Command::MoveDown)->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    // Added to the window itself, so the shortcuts work even though the actions sit in no menu bar
    // menu.
    addAction(Action(Command::MoveUp));
    addAction(Action(Command::MoveDown));
    treeView_->SetMenuActions({ Action(Command::MoveUp), Action(Command::MoveDown) });
    for (const MenuPopup& popup : MenuPopups()) {
        for (const MenuEntry& entry : popup.entries) {
            // Language and skin items are checkable; UpdateChecks keeps exactly the configured
            // ones checked.
            if (LanguageOfCommand(entry.command) >= 0 || SkinOfCommand(entry.command) > 0) {
                Action(entry.command)->setCheckable(true);
            }
        }
    }

    // What this window carries out itself.
    const Command own[] = { Command::NewProject, Command::OpenProject, Command::SaveProject,
        Command::SaveProjectAs, Command::Exit, Command::Delete, Command::Undo, Command::Redo, Command::MoveUp,
        Command::MoveDown, Command::Preview, Command::StopPreview, Command::About };
    // An empty handler marks each of these as available and leaves it to the switch in Run.
    for (Command command : own) {
        handlers_[command] = nullptr;
    }
    for (const ToolSlot& slot : ToolSlots()) {
        if (IsAddCommand(slot.command)) {
            // The add-node tool commands are handled in Run through AddNode.
            handlers_[slot.command] = nullptr;
        }
    }
    for (const MenuPopup& popup : MenuPopups()) {
        for (const MenuEntry& entry : popup.entries) {
            if (LanguageOfCommand(entry.command) >= 0 || SkinOfCommand(entry.command) > 0) {
                handlers_[entry.command] = nullptr;
            }
        }
    }
}

void MainWindow::BuildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBar"));
    toolBar_->setObjectName(QStringLiteral("MainToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(48, 48));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolSlot& slot : ToolSlots()) {
        if (slot.command == Command::None) {
            // Separators are stored too, so index i in toolActions_ always matches index i in
            // ToolSlots(); UpdateEnabled and RetranslateUi both depend on that.
            toolActions_.push_back(toolBar_->addSeparator());
            continue;
        }
        // The tool bar has its own actions: the preview button changes its
        // caption while a preview runs, the menu items do not.
        auto* action
            = new QAction(QIcon(QStringLiteral(":/kavet/icons/%1.svg").arg(QLatin1String(slot.icon))),
                QString::fromUtf8(slot.caption), this);
        const Command command = slot.command;
        connect(action, &QAction::triggered, this, [this, command] {
            // While a preview runs, the Preview button stops it instead of starting another.
            Run(previewing_ && command == Command::Preview ? Command::StopPreview : command);
        });
        toolBar_->addAction(action);
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action))) {
            button->setMinimumSize(67, 70);
        }
        toolActions_.push_back(action);
    }
}

void MainWindow::BuildStatusBar()
{
    for (int i = 0; i < kStatusPanes; ++i) {
        auto* pane = new QLabel;
        pane->setMinimumWidth(i == kProgressPane ? kProgressPaneWidth : kPaneWidth);
        panes_.push_back(pane);
        // The progress pane is not added to the status bar directly; it goes into the stacked
        // holder below together with the progress bar.
        if (i != kProgressPane) {
            statusBar()->addWidget(pane);
        }
    }
    // Pane 3 and the progress bar share one place; the bar covers the text
    // while an upload runs.
    auto* holder = new QWidget;
    holder->setMinimumWidth(kProgressPaneWidth);
    auto* stack = new QStackedLayout(holder);
    // StackAll keeps both widgets in the same place; SetProgressVisible shows one and hides the
    // other.
    stack->setStackingMode(QStackedLayout::StackAll);
    progress_ = new QProgressBar;
    progress_->setRange(0, kProgressMaximum);
    progress_->setVisible(false);
    stack->addWidget(progress_);
    stack->addWidget(panes_[kProgressPane]);
    statusBar()->addWidget(holder, 1);
    // Starts with the text pane visible and the bar hidden.
    SetProgressVisible(false);
}

QAction* MainWindow::Action(Command command) const
{
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::SetCommandHandler(Command command, std::function<void()> handler)
{
    // Creates the action even for a command that is in no menu, so UpdateEnabled also covers it.
    MakeAction(command);
    handlers_[command] = std::move(handler);
    UpdateEnabled();
}

void MainWindow::SetCommandGate(std::function<bool(Command)> gate)
{
    gate_ = std::move(gate);
    UpdateEnabled();
}

void MainWindow::Run(Command command)
{
    // Same check as UpdateEnabled, so a shortcut or a stale trigger of a disabled command does
    // nothing.
    if (!CommandEnabled(command, StateFor(command)) || (gate_ && !gate_(command))) {
        return;
    }
    // A set handler takes precedence over everything the window would do itself.
    if (const auto handler = handlers_.find(command); handler != handlers_.end() && handler->second) {
        handler->second();
        return;
    }
    // Tried in order: add-node commands, then languages (lcid 0 and up), then skins (above 0),
    // then the fixed commands.
    if (IsAddCommand(command)) {
        AddNode(KindOfAddCommand(command));
    } else if (const int lcid = LanguageOfCommand(command); lcid >= 0) {
        ChooseLanguage(lcid);
    } else if (const int skin = SkinOfCommand(command); skin > 0) {
        ChooseSkin(skin);
    } else {
        switch (command) {
        case Command::NewProject:
            // The history is cleared and the panes reloaded only when a new project was actually
            // created.
            if (project_.New()) {
                editor_.Forget();
                ProjectReplaced();
            }
            break;
        case Command::OpenProject: {
            const QString path
                = QFileDialog::getOpenFileName(this, QString(), context_.paths.Home(), kProjectFilter);
            if (!path.isEmpty()) {
                OpenProject(path);
            }
            break;
        }
        case Command::SaveProject:
            SaveProject();
            break;
        case Command::SaveProjectAs: {
            const QString path = QFileDialog::getSaveFileName(this, QString(), currentPath_, kProjectFilter);
            if (!path.isEmpty()) {
                SaveProjectAs(path);
            }
            break;
        }
        case Command::Exit:
            close();
            break;
        case Command::Delete:
            DeleteNode();
            break;
        case Command::Undo:
            editor_.Stack().undo();
            break;
        case Command::Redo:
            editor_.Stack().redo();
            break;
        case Command::MoveUp:
            editor_.Move(context_.tree.Selected(), -1);
            break;
        case Command::MoveDown:
            editor_.Move(context_.tree.Selected(), 1);
            break;
        case Command::Preview:
            StartPreview();
            break;
        case Command::StopPreview:
            SetPreviewing(false);
            break;
        case Command::About:
            ShowAbout();
            break;
        default:
            break;
        }
    }
    // Runs after every command that gets past the checks, because any of them can change what is
    // enabled.
    UpdateEnabled();
}

void MainWindow::AddNode(int kind)
{
    // A nonzero id means a node was added; focus moves to the canvas so it can be edited there.
    if (editor_.Add(kind) != 0) {
        canvas_->setFocus();
    }
}

void MainWindow::DeleteNode()
{
    editor_.DeleteSelected();
}

void MainWindow::StartPreview()
{
    const NodeId program = context_.tree.CurrentProgramNode();
    // A program whose areas overlap is not previewed; the message is prefixed with the program's
    // name in quotes.
    if (program != 0 && context_.tree.HasOverlappingAreas(program)) {
        Message overlap = MessageOf("ContainOverlapAreaspleaseReeditBeforeSending");
        overlap.prefix = QStringLiteral("\"%1\"").arg(context_.tree.Text(program));
        context_.messages.Show(overlap);
        return;
    }
    // The player can refuse to start; the window then stays out of preview.
    if (previewPlayer_ && !previewPlayer_(true)) {
        return;
    }
    SetPreviewing(true);
}

void MainWindow::SetPreviewing(bool previewing)
{
    // The player is stopped only on a change from previewing to not previewing, not on repeated
    // calls with false.
    if (previewing_ && !previewing && previewPlayer_) {
        previewPlayer_(false);
    }
    previewing_ = previewing;
    for (QMenu* popup : popups_) {
        // Disabling each menu's own action greys the whole menu bar entry, not just its items.
        popup->menuAction()->setEnabled(!previewing);
    }
    treeView_->setEnabled(!previewing);
    controls_->setEnabled(!previewing);
    canvas_->SetPreviewing(previewing);
    properties_->setEnabled(!previewing);
    // Retranslated because the tool bar captions depend on previewing_.
    RetranslateUi();
    UpdateEnabled();
}

CommandState MainWindow::StateFor(Command command)
{
    const NodeId selected = context_.tree.Selected();
    // The second field is handlers_.count, so "available" means the command has a key in
    // handlers_, whether its function is empty or not.
    return { previewing_, handlers_.count(command) != 0, editor_.Stack().canUndo(), editor_.Stack().canRedo(),
        context_.tree.CanMove(selected, -1), context_.tree.CanMove(selected, 1) };
}

void MainWindow::UpdateEnabled()
{
    auto enabled = [&](Command command) {
        return CommandEnabled(command, StateFor(command)) && (!gate_ || gate_(command));
    };
    for (auto& [command, action] : actions_) {
        action->setEnabled(enabled(command));
    }
    const ToolTexts texts = ToolBarTexts(context_.texts, ActiveLcid(), previewing_);
    const QString later = context_.texts.PromptText(QStringLiteral("ThisFunctionIsNotAvailableYet"));
    for (size_t i = 0; i < ToolSlots().size(); ++i) {
        const Command command = ToolSlots()[i].command;
        if (command == Command::None) {
            continue;
        }
        const bool available = handlers_.count(command) != 0;
        // While previewing only the Preview button stays enabled, whatever the gate says.
        toolActions_[i]->setEnabled(previewing_ ? IsToolCommandDuringPreview(command) : enabled(command));
        toolActions_[i]->setToolTip(
            available || later.isEmpty() ? texts.tips[i] : texts.tips[i] + QStringLiteral("\n") + later);
    }
    for (auto& [command, action] : actions_) {
        if (handlers_.count(command) == 0) {
            // Menu actions without a handler show only the not-yet-available text; BuildMenus
            // makes menus display tool tips.
            action->setToolTip(later);
        }
    }
}

void MainWindow::UpdateChecks()
{
    // With no language configured this reads -1; language commands are 0 or more, so none of them
    // is checked.
    const int configured = context_.config.ReadIniInt(QStringLiteral("Language"), QStringLiteral("LCID"), -1);
    const int skin = context_.config.ReadIniInt(QStringLiteral("Skin"), QStringLiteral("Num"), 1);
    for (auto& [command, action] : actions_) {
        if (LanguageOfCommand(command) >= 0) {
            action->setChecked(LanguageOfCommand(command) == configured);
        } else if (SkinOfCommand(command) > 0) {
            action->setChecked(SkinOfCommand(command) == skin);
        }
    }
}

int MainWindow::ActiveLcid() const
{
    return EffectiveLcid(LanguageSetupFor(context_.paths, context_.config), 0);
}

void MainWindow::RetranslateUi()
{
    const MenuTexts menu = MainMenuTexts(context_.texts);
    const auto& popups = MenuPopups();
    for (size_t p = 0; p < popups.size(); ++p) {
        popups_[p]->setTitle(menu.titles[p]);
        size_t n = 0;
        for (const MenuEntry& entry : popups[p].entries) {
            if (entry.command != Command::None) {
                // n counts only non-separator entries, so menu.entries[p] must hold one text for
                // each real action, in menu order.
                Action(entry.command)->setText(menu.entries[p][n++]);
            }
        }
    }
    const ToolTexts tool = ToolBarTexts(context_.texts, ActiveLcid(), previewing_);
    for (size_t i = 0; i < toolActions_.size(); ++i) {
        if (ToolSlots()[i].command != Command::None) {
            toolActions_[i]->setText(tool.captions[i]);
            toolActions_[i]->setIconText(tool.captions[i]);
            toolActions_[i]->setToolTip(tool.tips[i]);
        }
    }
    toolBar_->setToolButtonStyle(
        tool.captions.front().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    controls_->Retranslate(context_.texts);
    const auto treeText = [this](const char* key, const char* builtIn) {
        return context_.texts.SectionText({ QStringLiteral("MyTreeView") }, QString::fromLatin1(key))
            .value_or(QString::fromUtf8(builtIn));
    };
    treeView_->SetMenuTexts(Action(Command::Delete)->text(), treeText("Rename", "重命名"));
    Action(Command::MoveUp)->setText(treeText("MoveUp", "上移"));
    Action(Command::MoveDown)->setText(treeText("MoveDown", "下移"));
    properties_->Refresh();
    UpdateChecks();
    // Needed after the tool tips were reset above, so that the not-yet-available text is added
    // back.
    UpdateEnabled();
}

void MainWindow::ChooseLanguage(int lcid)
{
    // Resets the checks first, because triggering a checkable action flips its check even when the
    // language stays the same.
    UpdateChecks();
    if (context_.config.ReadIniInt(QStringLiteral("Language"), QStringLiteral("LCID"), -1) == lcid) {
        return;
    }
    Message failure;
    // A failed write is reported, but the language is still loaded for this session.
    if (!context_.config.WriteIniString(
            QStringLiteral("Language"), QStringLiteral("LCID"), QString::number(lcid), &failure)) {
        context_.messages.Show(failure);
    }
    const LanguageSetup setup = LanguageSetupFor(context_.paths, context_.config);
    const auto file = ResolveLanguageFile(setup, lcid, &context_.texts, &context_.messages);
    // The UI is retranslated only when a language file was found and loaded.
    if (file && context_.texts.Load(*file)) {
        RetranslateUi();
    }
    UpdateChecks();
}

void MainWindow::ChooseSkin(int skin)
{
    Message failure;
    if (!context_.config.WriteIniString(
            QStringLiteral("Skin"), QStringLiteral("Num"), QString::number(skin), &failure)) {
        context_.messages.Show(failure);
    }
    // The skin is applied even when saving it failed, so it lasts only for this run.
    ApplySkin(skin);
    UpdateChecks();
}

void MainWindow::ApplySkin(int skin)
{
    setStyleSheet(SkinStyleSheet(skin));
}

void MainWindow::LoadStartProject(const QString& path)
{
    treeView_->Suspend();
    if (path.isEmpty()) {
        // With no path the project object picks the start project itself and reports the path it
        // used.
        project_.StartUp();
        currentPath_ = project_.CurrentPath();
    } else {
        LoadReplacing(path);
        // LoadReplacing resets the zoom to 1, so the remembered zoom is restored after it.
        context_.tree.SetZoom(context_.tree.Environment().RememberedZoom());
    }
    if (!context_.tree.ScreenNodes().empty()) {
        context_.tree.Select(context_.tree.ScreenNodes().front());
    }
    treeView_->Resume();
    editor_.Forget();
    ProjectReplaced();
    const CScreenInfo* screen = context_.tree.CurrentScreen();
    // A start-up hook runs only when the selected start screen is a WAN screen.
    if (wanStart_ && screen && IsWanScreen(*screen)) {
        wanStart_(*screen);
    }
}

bool MainWindow::LoadReplacing(const QString& path)
{
    ProjectTree& tree = context_.tree;
    // The tree is emptied and the zoom reset before loading, so nothing from the previous project
    // mixes in.
    tree.ClearAll(false);
    tree.SetZoom(1);
    ProjectLoader loader(tree);
    if (loader.Load(path)) {
        // currentPath_ changes only on success, so Save still targets the previous file after a
        // failed load.
        currentPath_ = path;
        return true;
    }
    context_.messages.Show(loader.Error());
    // What was read stays; a tree never stands without a screen.
    if (tree.ScreenNodes().empty()) {
        tree.AddDefaultScreen();
    }
    return false;
}

bool MainWindow::SaveTo(const QString& path, bool copyMedia)
{
    ProjectSaver saver(context_.tree);
    if (saver.Save(path, copyMedia)) {
        return true;
    }
    context_.messages.Show(MessageOf(keys::kSaveFailed, {}, saver.Error()));
    return false;
}

bool MainWindow::OpenProject(const QString& path)
{
    Message ask = MessageOf(keys::kAskSaveProject);
    ask.style = MessageStyle::YesNo;
    // Answering Yes and then failing to save cancels the opening; answering No opens without
    // saving.
    if (context_.messages.Show(ask) == MessageAnswer::Yes && !SaveTo(currentPath_, false)) {
        return false;
    }
    treeView_->Suspend();
    // The panes are refreshed even when loading failed, since the tree was replaced with partial
    // content or a default screen.
    const bool opened = LoadReplacing(path);
    if (!context_.tree.ScreenNodes().empty()) {
        context_.tree.Select(context_.tree.ScreenNodes().front());
    }
    treeView_->Resume();
    editor_.Forget();
    ProjectReplaced();
    return opened;
}

bool MainWindow::SaveProject()
{
    return SaveTo(currentPath_, false);
}

bool MainWindow::SaveProjectAs(const QString& path)
{
    // Save As also copies the media, so the project works from its new place; a plain save does
    // not.
    return SaveTo(path, true);
}

void MainWindow::ProjectReplaced()
{
    properties_->ShowNode(context_.tree.Selected());
    canvas_->Refresh();
}

void MainWindow::HistoryStepped()
{
    properties_->Follow(context_.tree.Selected());
    canvas_->Refresh();
}

void MainWindow::ShowAbout()
{
    QMessageBox::about(this, Action(Command::About)->text().remove(QLatin1Char('&')),
        QStringLiteral("KavetLED ") + ProgramVersionText());
}

bool MainWindow::ConfirmExit()
{
    Message ask = MessageOf(keys::kAskExit);
    ask.style = MessageStyle::OkCancel;
    if (context_.messages.Show(ask) != MessageAnswer::Ok) {
        return false;
    }
    // On failure the window stays open so that the project can be saved
    // elsewhere.
    return SaveTo(context_.paths.DefaultProjectPath(), false);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Runs once, on the first show only; later shows keep whatever sizes the user set.
    if (!sized_) {
        // The splitters share out the real width once the window has it.
        sized_ = true;
        topSplitter_->setSizes({ kTreeWidth, std::max(width() - kTreeWidth, kTreeWidth) });
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once exit is confirmed, later close events are accepted without asking again.
    if (!exitConfirmed_ && !ConfirmExit()) {
        event->ignore();
        return;
    }
    exitConfirmed_ = true;
    event->accept();
}

void MainWindow::SetProgressVisible(bool visible)
{
    progress_->setVisible(visible);
    panes_[kProgressPane]->setVisible(!visible);
}

void MainWindow::SetProgressValue(int value)
{
    // Values outside 0..kProgressMaximum are clamped, so a position past the maximum shows a full
    // bar and a negative one an empty bar.
    progress_->setValue(std::clamp(value, 0, kProgressMaximum));
}

void MainWindow::SetPaneText(int pane, const QString& text)
{
    // An out-of-range pane index is ignored.
    if (pane >= 0 && pane < kStatusPanes) {
        panes_[static_cast<size_t>(pane)]->setText(text);
    }
}

QString MainWindow::PaneText(int pane) const
{
    return pane >= 0 && pane < kStatusPanes ? panes_[static_cast<size_t>(pane)]->text() : QString();
}

bool MainWindow::ProgressVisible() const
{
    // Checks visibility relative to the window, so it reports the last SetProgressVisible setting
    // even while the window itself is hidden.
    return progress_->isVisibleTo(const_cast<MainWindow*>(this));
}

int MainWindow::ProgressValue() const
{
    return progress_->value();
}

} // namespace kavet::app
