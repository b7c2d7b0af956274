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
    case LinkError::WrongPassword:
        return "wrong password";
    case LinkError::FactoryPassword:
        return "factory password";
    case LinkError::LoginRefused:
        return "login refused";
    }
    return "unknown";
}

} // namespace kavet::link
