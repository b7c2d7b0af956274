#pragma once

#include "app/send/WindowSend.h"
#include "app/shell/MainWindow.h"
#include "app/wan/WanService.h"
#include "app/wan/WanWindow.h"

#include <memory>

namespace kavet::app {

// The WAN server wired into the main window: it starts at start-up when the
// screen selected then is in WAN mode, and Send on a WAN screen opens the
// WAN window with that screen chosen while the server listens. Lives no
// longer than the window and the send dispatch it was given.
class WindowWan {
public:
    WindowWan(MainWindow& window, WindowSend& send, const ShellContext& context, WanServiceSettings settings);
    ~WindowWan();
    WindowWan(const WindowWan&) = delete;
    WindowWan& operator=(const WindowWan&) = delete;

    WanService& Service() { return *service_; }
    // Opens the WAN window (modal) with `screen` chosen; false when the
    // server is not listening.
    bool OpenWindow(NodeId screen);
    // Replaces the dialogs that answer the window's questions (tests), and
    // is told when the window opens (tests run it and close it).
    void SetQuestions(WanQuestions* questions) { questions_ = questions; }
    void SetWindowShown(std::function<void(WanWindow&)> shown) { shown_ = std::move(shown); }

private:
    void StartAtStartUp();

    MainWindow& window_;
    WindowSend& send_;
    ShellContext context_;
    std::unique_ptr<WanService> service_;
    DialogWanQuestions dialogs_;
    WanQuestions* questions_ = &dialogs_;
    std::function<void(WanWindow&)> shown_;
};

} // namespace kavet::app
