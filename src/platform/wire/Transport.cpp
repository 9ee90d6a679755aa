/*
 * Turns a disconnect cause into a fixed phrase; the switch has no default, so a value outside the
 * enumerators, such as a cast number, ends at "unknown".
 */
#include "platform/wire/Transport.h"

namespace sky::wire {

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::Local:
            return "disconnected";
        case DisconnectCause::Remote:
            return "disconnected by the remote side";
        case DisconnectCause::Timeout:
            return "timed out";
        case DisconnectCause::ConnectFailed:
            return "connection failed";
    }
    return "unknown";
}

}  // namespace sky::wire
