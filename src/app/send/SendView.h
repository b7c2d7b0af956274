#pragma once

#include "model/MessageSink.h"

#include <QString>
#include <optional>

namespace kavet::app {

// What the send dispatch needs of the main window. Every call comes on the
// window thread.
class SendView {
public:
    // The status-bar pane that reports the result of a send; the progress
    // bar lies over it.
    static constexpr int kResultPane = 3;

    virtual ~SendView() = default;

    // The send progress bar (range 0..50).
    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetProgress(int position) = 0;
    virtual void SetStatusText(int pane, const QString& text) = 0;
    // The Send command is disabled while an upload runs.
    virtual void SetSendEnabled(bool enabled) = 0;
    // Asks for the controller's password after `question` (why it is
    // asked); nothing when the person declined.
    virtual std::optional<QString> AskPassword(const Message& question) = 0;
    // Asks for the USB disk's folder; empty when the person cancelled.
    virtual QString ChooseUsbFolder() = 0;
};

} // namespace kavet::app
