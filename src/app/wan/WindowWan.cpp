/*
 * Wires the WAN service into the main window through two hooks, set in the constructor and cleared
 * in the destructor: one starts the server when the main window signals start-up, the other lets
 * the send dispatcher open the WAN window. OpenWindow runs a modal WanWindow over the shared
 * service.
 */
#include "app/wan/WindowWan.h"

#include "model/ProjectTree.h"

namespace kavet::app {

WindowWan::WindowWan(
    MainWindow& window, WindowSend& send, const ShellContext& context, WanServiceSettings settings)
    : window_(window)
    , send_(send)
    , context_(context)
    , service_(std::make_unique<WanService>(std::move(settings)))
    , dialogs_(context.texts, context.messages, &window)
{
    // Both hooks capture this, so the destructor resets them to empty functions.
    window_.SetWanServerStart([this](const CScreenInfo&) { StartAtStartUp(); });
    send_.Dispatcher().SetWanSend([this](NodeId screen) { return OpenWindow(screen); });
}

WindowWan::~WindowWan()
{
    window_.SetWanServerStart({});
    send_.Dispatcher().SetWanSend({});
}

void WindowWan::StartAtStartUp()
{
    Message failure;
    if (!service_->Start(&failure)) {
        // The editor starts all the same; the reason is shown.
        context_.messages.Show(failure);
    }
}

bool WindowWan::OpenWindow(NodeId screen)
{
    if (!service_->IsListening()) {
        return false;
    }
    WanWindow wan(
        { context_.tree, context_.config, context_.texts, context_.messages, *service_, *questions_ },
        &window_);
    dialogs_.SetOwner(&wan);
    wan.ChooseScreen(context_.tree.Text(screen));
    // Queued, so the hook runs inside exec's event loop, once the window is open.
    if (shown_) {
        QMetaObject::invokeMethod(
            &wan, [this, &wan] { shown_(wan); }, Qt::QueuedConnection);
    }
    wan.exec();
    // Later dialogs must not be parented to the destroyed window.
    dialogs_.SetOwner(&window_);
    return true;
}

} // namespace kavet::app
