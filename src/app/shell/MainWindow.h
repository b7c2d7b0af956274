#pragma once

#include "app/editors/EditSession.h"
#include "app/shell/ShellCommands.h"
#include "app/shell/StatusPanes.h"
#include "app/shell/TreeEditor.h"
#include "model/ProjectCommands.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QProgressBar;
class QSplitter;
class QToolBar;
class QMenu;

namespace kavet {
class AppPaths;
class LanguageDocument;
class LedConfig;
class MessageSink;
} // namespace kavet

namespace kavet::app {

class CanvasWidget;
class ControlBar;
class ProjectTreeView;
class PropertyPane;

// What the main window works with; all of it outlives the window.
struct ShellContext {
    const AppPaths& paths;
    LedConfig& config;
    LanguageDocument& texts;
    ProjectTree& tree;
    MessageSink& messages;
};

// The main window: the project tree, the canvas with its control bar and
// the property pane in splitters, the main menu, the tool bar of 17 slots
// and the status bar. Commands whose windows belong to other parts of the
// editor are present and disabled until a handler is set for them.
class MainWindow : public QMainWindow, public StatusPanes {
public:
    explicit MainWindow(const ShellContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Connects a command to the part of the editor that carries it out and
    // enables it.
    void SetCommandHandler(Command command, std::function<void()> handler);
    QAction* Action(Command command) const;
    // A rule of another part of the editor that a command must also pass to
    // be enabled (the send dispatch's rules for the current screen).
    void SetCommandGate(std::function<bool(Command)> gate);
    // Takes the enabled states again (after the current screen changed).
    void RefreshCommands() { UpdateEnabled(); }
    QToolBar* ToolBar() const { return toolBar_; }
    QMenuBar* Menus() const { return menuBar(); }
    ProjectTreeView* TreeView() const { return treeView_; }
    CanvasWidget* Canvas() const { return canvas_; }
    ControlBar* Controls() const { return controls_; }
    PropertyPane* Properties() const { return properties_; }
    EditSession& Session() const { return *session_; }
    TreeEditor& Editor() { return editor_; }
    ProjectCommands& Project() { return project_; }

    // Start-up: the default project, or `path` when given, else one default
    // screen. When the screen selected then is in WAN mode, the WAN server
    // start-up hook runs with it.
    void LoadStartProject(const QString& path);
    // What starts the WAN server at start-up; nothing starts while unset.
    void SetWanServerStart(std::function<void(const CScreenInfo&)> start) { wanStart_ = std::move(start); }
    // Opens `path` in place of the current project (after offering to save).
    bool OpenProject(const QString& path);
    bool SaveProject();
    bool SaveProjectAs(const QString& path);
    const QString& CurrentPath() const { return currentPath_; }

    // Picks an interface language (0 automatic, else a locale identifier).
    void ChooseLanguage(int lcid);
    // Applies and remembers skin 1 to 6.
    void ChooseSkin(int skin);
    void SetPreviewing(bool previewing);
    bool Previewing() const { return previewing_; }
    // What plays the preview: called with true when it starts (false from
    // it keeps the window editing) and with false when it stops.
    void SetPreviewPlayer(std::function<bool(bool play)> player) { previewPlayer_ = std::move(player); }
    // Relabels menus, tool bar, panes and status bar from the language.
    void RetranslateUi();

    void SetProgressVisible(bool visible) override;
    void SetProgressValue(int value) override;
    void SetPaneText(int pane, const QString& text) override;
    QString PaneText(int pane) const override;
    bool ProgressVisible() const;
    int ProgressValue() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildPanes();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    QAction* MakeAction(Command command);
    void Run(Command command);
    void AddNode(int kind);
    void DeleteNode();
    void StartPreview();
    void ShowAbout();
    CommandState StateFor(Command command);
    void UpdateEnabled();
    void UpdateChecks();
    void ApplySkin(int skin);
    // The nodes are new (a project opened or restored): the pane's editor
    // is made anew.
    void ProjectReplaced();
    // A step was done, undone or redone: the pane's editor follows it.
    void HistoryStepped();
    bool ConfirmExit();
    bool LoadReplacing(const QString& path);
    bool SaveTo(const QString& path, bool copyMedia);
    int ActiveLcid() const;

    ShellContext context_;
    TreeEditor editor_;
    std::unique_ptr<EditSession> session_;
    ProjectCommands project_;
    std::map<Command, QAction*> actions_;
    std::map<Command, std::function<void()>> handlers_;
    std::function<bool(Command)> gate_;
    std::vector<QMenu*> popups_;
    std::vector<QAction*> toolActions_; // one per slot, separators included
    QToolBar* toolBar_ = nullptr;
    ProjectTreeView* treeView_ = nullptr;
    CanvasWidget* canvas_ = nullptr;
    ControlBar* controls_ = nullptr;
    PropertyPane* properties_ = nullptr;
    std::vector<QLabel*> panes_;
    QProgressBar* progress_ = nullptr;
    bool previewing_ = false;
    bool exitConfirmed_ = false;
    bool sized_ = false;
    QSplitter* topSplitter_ = nullptr;
    QString currentPath_;
    std::function<void(const CScreenInfo&)> wanStart_;
    std::function<bool(bool)> previewPlayer_;
};

} // namespace kavet::app
