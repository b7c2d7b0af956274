#include "link/LinkOutcome.h"

namespace kavet::link {

const char* LinkErrorName(LinkError error)
{
    switch (error) {
    case LinkError::None:
        return "none";
    case LinkError::Setting:
        return "setting";
    case LinkError::Open:
        return "open";
    case LinkError::NotFound:
        return "not found";
    case LinkError::Timeout:
        return "timeout";
    case LinkError::WrongReply:
        return "wrong reply";
    case LinkError::Closed:
        return "closed";
    case LinkError::Io:
        return "i/o";
    case LinkError::Cancelled:
        return "cancelled";
    }
    return "unknown";
}

} // namespace kavet::link
