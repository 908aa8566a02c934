// Our DirectInput reads the kernel's input devices: it gives a set's event node as the device's
// path and where it finds the set now as a property of its own.
#include "ui/platform/EventNodesLinux.h"
#include "ui/platform/EventNodes.h"

#include "device/DIHandlerThread.h"
#include "device/dinput/PedalSet.h"
#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevSystem.h"

#include <iterator>

namespace platform {

std::string EventNodeOf(DIHandlerThread& thread, int deviceId) {
    DIPROPGUIDANDPATH path{};
    // DIPH_DEVICE with object 0 asks about the device as a whole, not one of its axes.
    path.diph = {sizeof(DIPROPGUIDANDPATH), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    if (!thread.ReadDeviceProperty(deviceId, DIPROP_GUIDANDPATH, path.diph))
        return {};
    std::string node;
    // Each wide character is narrowed to one char, which leaves an ASCII path such as
    // /dev/input/event5 unchanged.
    for (const WCHAR* c = path.wszPath; *c != L'\0' && c < std::end(path.wszPath); ++c)
        node += static_cast<char>(*c);
    return node;
}

SetNode WhereIsSet(DIHandlerThread& thread, int deviceId) {
    DIPROPEVDEVWHERE where{};
    where.diph = {sizeof(DIPROPEVDEVWHERE), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
    if (!thread.ReadDeviceProperty(deviceId, DIPROP_EVDEV_WHERE, where.diph))
        return {};
    where.szNode[sizeof(where.szNode) - 1] = '\0';
    where.szSysPath[sizeof(where.szSysPath) - 1] = '\0';
    // Both arrays were terminated just above, so building the strings stops inside them even if
    // they were filled to the last byte.
    return SetNode{where.szNode, where.szSysPath};
}

std::string SerialNumberOf(DIHandlerThread& thread, int deviceId) {
    const SetNode where = WhereIsSet(thread, deviceId);
    // Without a sysfs directory the path below would start at the root, as /device/uniq.
    if (where.sysPath.empty())
        return {};
    std::string serial =
        LinuxEvdevSystem()->ReadTextFile(where.sysPath + "/device/uniq").value_or("");
    // Only trailing whitespace goes: for "AB12\n" last is 3 and the erase starts at 4. Blank text
    // gives npos and is erased from 0.
    const auto last = serial.find_last_not_of(" \t\r\n");
    serial.erase(last == std::string::npos ? 0 : last + 1);
    return serial;
}

bool MayAccessNode(const std::string& node, bool write) {
    return LinuxEvdevSystem()->MayAccess(node, write);
}

bool UnreadablePedalSetAttached() {
    return ::UnreadablePedalSetAttached(*LinuxEvdevSystem());
}

} // namespace platform

bool UnreadablePedalSetAttached(EvdevSystem& system) {
    for (const EvdevController& controller : ScanGameControllers(system)) {
        // One unreadable set is enough for true, even beside a readable one; other controllers
        // never count.
        const bool pedalSet = pedal_set::IsKnownProduct(controller.vendor, controller.product);
        if (pedalSet && !system.MayAccess(controller.node, false))
            return true;
    }
    return false;
}
