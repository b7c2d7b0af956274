#include "cli/CliSession.h"

#include "cli/Command.h"

namespace kavet::cli {

MessageAnswer PrintingMessageSink::Show(const Message& message)
{
    if (message.style == MessageStyle::OkCancel || message.style == MessageStyle::YesNo) {
        return message.style == MessageStyle::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    err_ << message.prefix << message.key << "\n";
    return MessageAnswer::Ok;
}

} // namespace kavet::cli
