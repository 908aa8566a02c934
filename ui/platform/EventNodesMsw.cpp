// Windows owns the devices and opens them for every user: a set has no event node of its own.
#include "ui/platform/EventNodes.h"

namespace platform {

std::string EventNodeOf(DIHandlerThread&, int) {
    return {};
}

SetNode WhereIsSet(DIHandlerThread&, int) {
    return {};
}

std::string SerialNumberOf(DIHandlerThread&, int) {
    return {};
}

bool MayAccessNode(const std::string&, bool) {
    return true;
}

bool UnreadablePedalSetAttached() {
    return false;
}

} // namespace platform
