#pragma once

#include "model/MessageSink.h"

#include <QString>
#include <optional>

namespace kavet::link {

// Progress of an upload: positions 0..50 (2 controller found on the serial
// link, 3 controller ready, 3..49 packets under way, 50 done). Called on the
// worker thread that runs the upload; the editor marshals the position to
// its progress bar, the command line draws a bar.
class ProgressSink {
public:
    static constexpr int kMaximum = 50;
    virtual ~ProgressSink() = default;
    virtual void SetPosition(int position) = 0;
};

// Ignores every position.
class NullProgressSink : public ProgressSink {
public:
    void SetPosition(int) override { }
};

// Asks a person for a password (a controller login). Nothing means the
// person declined. Called on the worker thread; the editor asks through a
// dialog on its window thread, the command line from its arguments or the
// terminal, tests from a script.
class PasswordPrompter {
public:
    virtual ~PasswordPrompter() = default;
    virtual std::optional<QString> AskPassword(const Message& question) = 0;
};

} // namespace kavet::link
