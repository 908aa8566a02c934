/*
 * Reads and calibrates one pedal set through its event node, while the shared controller list
 * decides which node that is. Acquire() opens the node through locate() and openNode(), takes a
 * first reading and keeps the file; Poll() then reads the axes again, and readSensors() answers
 * from the last reading without asking the kernel. Limits are written through the list, so that it
 * can give them back after a replug. The kernel keeps no centre, so calibrationOf() matches the
 * limits read with those written or kept to find one. An error that says the node is gone ends in
 * lost(), after which the set must be acquired again.
 */
#include "device/dinput/linux/EvdevDevice.h"

#include "device/dinput/VidPid.h"
#include "device/dinput/linux/DeviceLayerLog.h"
#include "keep/KeptCalibration.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

namespace {

// The kernel's axis behind a pedal axis.
unsigned kernelCode(std::size_t axis) {
    return pedal_set::kAxes[axis].kernelCode;
}

// The "c" stands for a character device: device 13:69 has its record at /run/udev/data/c13:69.
std::string udevDatabaseEntry(const DeviceNumber& device) {
    return "/run/udev/data/c" + std::to_string(device.major) + ":" + std::to_string(device.minor);
}

// An unplug shows differently by call: ENODEV from a descriptor still open, ENOENT when the node's
// name has gone, ENXIO when the name is there but no device is behind it.
bool nodeGone(int negativeErrno) {
    return negativeErrno == -ENODEV || negativeErrno == -ENOENT || negativeErrno == -ENXIO;
}

} // namespace

// Two results steer the callers: E_ACCESSDENIED leads to reportNoAccess(), and E_FAIL, the answer
// for every errno not listed, makes writeCalibration() log the kernel's own words.
HRESULT HResultFromErrno(int negativeErrno) {
    if (negativeErrno == -EACCES || negativeErrno == -EPERM)
        return E_ACCESSDENIED;
    if (nodeGone(negativeErrno))
        return DIERR_UNPLUGGED;
    if (negativeErrno == -EINVAL)
        return DIERR_INVALIDPARAM;
    return E_FAIL;
}

// The parameter is moved from first, so m_system is taken from the member; this needs
// m_controllers declared before m_system in the class.
EvdevDevice::EvdevDevice(std::shared_ptr<EvdevControllerList> controllers, int index)
    : m_controllers(std::move(controllers)), m_system(m_controllers->System()), m_index(index) {
    // Held before it is looked up, so that a scan on another thread cannot drop a missing entry in
    // between.
    m_controllers->Hold(index);
    if (auto controller = m_controllers->Controller(index))
        m_controller = std::move(*controller);
    else
        m_missing = true;
}

EvdevDevice::~EvdevDevice() {
    m_controllers->LetGo(m_index);
}

// Brings m_controller up to date with the list. DIERR_UNPLUGGED also covers a set that is back but
// whose node udev has not finished with; m_missing is already false then, and a later call
// succeeds.
HRESULT EvdevDevice::locate() {
    const auto found = m_controllers->Find(m_index);
    if (!found) {
        if (!m_missing)
            lost();
        return DIERR_UNPLUGGED;
    }
    // The sysfs path is compared, not the node name, because a replugged set may get the same
    // eventN again. Each axis's `written` stays, so its centre counts again once the list has
    // restored the limits.
    if (found->sysPath != m_controller.sysPath) {
        // Found again at another node (by this object or another's look).
        m_file.Reset();
        m_acquired = false;
        m_controller = *found;
    }
    m_missing = false;
    return m_controllers->Settled(m_index) ? DI_OK : DIERR_UNPLUGGED;
}

// `file` is assigned only on success; on a failure the caller's file is left as it was.
HRESULT EvdevDevice::openNode(bool readWrite, EvdevFile& file) {
    const HRESULT located = locate();
    if (FAILED(located))
        return located;
    const int fd = m_system->Open(m_controller.node, readWrite);
    if (fd < 0)
        return nodeGone(fd) ? lost() : HResultFromErrno(fd);
    EvdevFile opened(m_system, fd);
    // Node names and numbers are reused: after an unplug they may belong to another device.
    if (!NodeBelongsTo(*m_system, fd, m_controller.sysPath))
        return lost();
    file = std::move(opened);
    return DI_OK;
}

// All axes are read into a local array first, so a failure halfway never leaves values from two
// different readings in m_axes.
HRESULT EvdevDevice::readAxes(const EvdevFile& file) {
    std::array<AbsInfo, kAxisCount> read{};
    for (std::size_t axis = 0; axis < kAxisCount; ++axis) {
        const int result = m_system->GetAbs(file.Get(), kernelCode(axis), read[axis]);
        if (result < 0)
            return nodeGone(result) ? lost() : HResultFromErrno(result);
    }
    for (std::size_t axis = 0; axis < kAxisCount; ++axis)
        m_axes[axis].latest = read[axis];
    return DI_OK;
}

// Returns DIERR_UNPLUGGED every time, so that callers can pass it straight on. The list is told
// only on the change from present to missing; later calls just make sure that the file is closed.
HRESULT EvdevDevice::lost() {
    m_file.Reset();
    m_acquired = false;
    if (!m_missing) {
        m_missing = true;
        m_controllers->MarkGone(m_index, m_controller.sysPath);
    }
    return DIERR_UNPLUGGED;
}

void EvdevDevice::loadKept() {
    // udev's record of the node holds the properties its hardware database gave the set: the
    // limits it set at the plug and the centre kept with them.
    for (Axis& axis : m_axes)
        axis.kept.reset();
    // Without a record no axis has a kept calibration, and calibrationOf() falls back to the
    // written centre or the middle.
    const auto record = m_system->ReadTextFile(udevDatabaseEntry(m_controller.device));
    if (!record)
        return;
    for (std::size_t index = 0; index < kAxisCount; ++index) {
        const std::string limitsKey =
            "E:" + std::string(pedal_set::kAxes[index].limitsProperty) + "=";
        const std::string centerKey =
            "E:" + std::string(pedal_set::kAxes[index].centerProperty) + "=";
        DIPROPCAL found{};
        bool haveLimits = false;
        bool haveCenter = false;
        std::istringstream lines(*record);
        std::string line;
        while (std::getline(lines, line)) {
            // The key compared includes the "=", so a property whose name merely starts the same
            // does not match. If a key comes twice, the last line counts, even when it cannot be
            // parsed.
            if (line.compare(0, limitsKey.size(), limitsKey) == 0) {
                const auto limits = keep::ParseLimits(line.substr(limitsKey.size()));
                haveLimits = limits.has_value();
                if (limits) {
                    found.lMin = limits->first;
                    found.lMax = limits->second;
                }
            } else if (line.compare(0, centerKey.size(), centerKey) == 0) {
                const auto center = keep::ParseDecimal(line.substr(centerKey.size()));
                haveCenter = center.has_value();
                found.lCenter = center.value_or(0);
            }
        }
        if (haveLimits && haveCenter)
            m_axes[index].kept = found;
    }
}

// Only the limits come from the kernel; the centre is chosen by matching them. What this object
// wrote goes before what udev's record holds, since both may have the same limits with different
// centres.
DIPROPCAL EvdevDevice::calibrationOf(const Axis& axis) const {
    DIPROPCAL calibration{};
    calibration.lMin = axis.latest.minimum;
    calibration.lMax = axis.latest.maximum;
    // The centre belongs to the limits it was written with; for limits set elsewhere (the
    // kernel's defaults, another tool) it is their middle.
    if (axis.written && axis.written->lMin == calibration.lMin &&
        axis.written->lMax == calibration.lMax) {
        calibration.lCenter = axis.written->lCenter;
    } else if (axis.kept && axis.kept->lMin == calibration.lMin &&
               axis.kept->lMax == calibration.lMax) {
        // Limits udev set from the kept calibration: the centre kept with them.
        calibration.lCenter = axis.kept->lCenter;
    } else {
        // In 64 bits because the span may not fit in 32: limits -2147483648 and 2147483647 are
        // 4294967295 apart, and the middle comes out as -1. Limits 0 and 1023 give 511.
        const std::int64_t low = calibration.lMin;
        const std::int64_t high = calibration.lMax;
        calibration.lCenter = static_cast<LONG>(low + (high - low) / 2);
    }
    return calibration;
}

// Logs once, however often a program tries again, until an Acquire() that opens the node clears
// the flag.
void EvdevDevice::reportNoAccess() {
    if (m_noAccessReported)
        return;
    m_noAccessReported = true;
    LogDeviceLayerError("No access to " + m_controller.node +
                        ": the pedal set cannot be read. Install the package's device rule or "
                        "add yourself to the input group.");
}

DWORD EvdevDevice::vidPid() const {
    return usb_ids::VidPid(m_controller.vendor, m_controller.product);
}

// The path is answered from m_controller without locate(), so a missing set still gives the node
// it was last seen at. The size is checked before the cast, as the answer is written into the
// caller's buffer.
HRESULT EvdevDevice::getOtherProperty(REFGUID property, LPDIPROPHEADER header, bool wholeDevice) {
    if (SameProperty(property, DIPROP_EVDEV_WHERE))
        return getWhere(header, wholeDevice);
    if (!SameProperty(property, DIPROP_GUIDANDPATH))
        return DIERR_UNSUPPORTED;
    if (header->dwSize != sizeof(DIPROPGUIDANDPATH) || !wholeDevice)
        return DIERR_INVALIDPARAM;
    auto* answer = reinterpret_cast<DIPROPGUIDANDPATH*>(header);
    answer->guidClass = GUID{};
    // Node paths are plain ASCII ("/dev/input/event5").
    const std::string& node = m_controller.node;
    const std::size_t length = std::min(node.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::transform(node.begin(), node.begin() + static_cast<std::ptrdiff_t>(length),
                   answer->wszPath,
                   [](char c) { return static_cast<WCHAR>(static_cast<unsigned char>(c)); });
    answer->wszPath[length] = L'\0';
    return DI_OK;
}

// Unlike the path property, this one locates the set first and fails while it is unplugged or udev
// is still busy with it. A path exactly as long as its buffer is refused too, since the closing
// '\0' would not fit.
HRESULT EvdevDevice::getWhere(LPDIPROPHEADER header, bool wholeDevice) {
    if (header->dwSize != sizeof(DIPROPEVDEVWHERE) || !wholeDevice)
        return DIERR_INVALIDPARAM;
    const HRESULT located = locate();
    if (FAILED(located))
        return located;
    auto* answer = reinterpret_cast<DIPROPEVDEVWHERE*>(header);
    const std::string& node = m_controller.node;
    const std::string& sysPath = m_controller.sysPath;
    // Cut short, a path would name another file.
    if (node.size() >= sizeof(answer->szNode) || sysPath.size() >= sizeof(answer->szSysPath))
        return E_FAIL;
    std::copy(node.begin(), node.end(), answer->szNode);
    answer->szNode[node.size()] = '\0';
    std::copy(sysPath.begin(), sysPath.end(), answer->szSysPath);
    answer->szSysPath[sysPath.size()] = '\0';
    return DI_OK;
}

HRESULT EvdevDevice::readCalibration(int axis, DIPROPCAL& calibration) {
    Axis& state = m_axes[static_cast<std::size_t>(axis)];
    // Before the read, so that limits the list still has to give back are in the kernel by the
    // time they are read.
    m_controllers->Service();
    // The kernel's limits now: another program may have written them meanwhile.
    EvdevFile temporary;
    // An acquired set is read through its open file; otherwise the node is opened for this call
    // alone, and the set stays unacquired.
    HRESULT result = m_acquired ? DI_OK : openNode(false, temporary);
    if (result == E_ACCESSDENIED)
        reportNoAccess();
    if (FAILED(result))
        return result;
    const EvdevFile& file = m_acquired ? m_file : temporary;
    AbsInfo info{};
    const int read = m_system->GetAbs(file.Get(), kernelCode(static_cast<std::size_t>(axis)), info);
    if (read < 0)
        return nodeGone(read) ? lost() : HResultFromErrno(read);
    state.latest = info;
    // While acquired, the record loaded by Acquire() still serves.
    if (!m_acquired)
        loadKept();
    calibration = calibrationOf(state);
    return DI_OK;
}

HRESULT EvdevDevice::writeCalibration(int axis, const DIPROPCAL& given) {
    // Games scale by the limits' span; an empty one would have them divide by zero.
    if (given.lMin == given.lMax)
        return DIERR_INVALIDPARAM;
    m_controllers->Service();
    // WriteLimits() refuses a path that is no longer the set's, so m_controller must be current
    // before its sysPath is passed on.
    const HRESULT located = locate();
    if (FAILED(located))
        return located;
    // Written through the list, which opens the node for writing even though the kernel does
    // not ask for it: a user who may only read the node gets a refusal rather than a write
    // that seems to work.
    AbsInfo info{};
    const int result = m_controllers->WriteLimits(m_index, m_controller.sysPath,
                                                  kernelCode(static_cast<std::size_t>(axis)),
                                                  given.lMin, given.lMax, info);
    if (result < 0) {
        if (nodeGone(result))
            return lost();
        const HRESULT refused = HResultFromErrno(result);
        // The HRESULT keeps what the user can act on; for anything else, the kernel's words.
        if (refused == E_FAIL)
            LogDeviceLayerError("The kernel refused the calibration of " + m_controller.node +
                                ": " + ErrnoText(result) + ".");
        return refused;
    }
    m_axes[static_cast<std::size_t>(axis)].latest = info;
    // Keeps the limits as given, together with the centre that WriteLimits() does not take. Should
    // the kernel hold other limits afterwards, calibrationOf() finds no match here and does not
    // use this centre.
    DIPROPCAL& written = m_axes[static_cast<std::size_t>(axis)].written.emplace();
    written.lMin = given.lMin;
    written.lCenter = given.lCenter;
    written.lMax = given.lMax;
    return DI_OK;
}

HRESULT EvdevDevice::Acquire() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_formatSet)
        return DIERR_INVALIDPARAM;
    if (m_acquired)
        return S_FALSE;
    m_controllers->Service();

    // Held locally until the axes are read, so a failure leaves the object unacquired with no file
    // kept.
    EvdevFile file;
    HRESULT result = openNode(false, file);
    if (result == E_ACCESSDENIED)
        reportNoAccess();
    if (FAILED(result))
        return result;
    // Told again should access be lost once more.
    m_noAccessReported = false;
    // Gives readSensors() values to answer with before the first Poll().
    result = readAxes(file);
    if (FAILED(result))
        return result;
    loadKept();
    m_file = std::move(file);
    m_acquired = true;
    return DI_OK;
}

HRESULT EvdevDevice::Unacquire() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_acquired)
        return DI_NOEFFECT;
    m_file.Reset();
    m_acquired = false;
    return DI_OK;
}

// Takes no lock itself. The limits come from the same reading as the values, so a calibration
// written by another program shows after the next Poll().
HRESULT EvdevDevice::readSensors(Readings& readings) {
    if (!m_acquired)
        return m_missing ? DIERR_UNPLUGGED : DIERR_NOTACQUIRED;
    for (std::size_t axis = 0; axis < readings.size(); ++axis)
        readings[axis] = {static_cast<LONG>(m_axes[axis].latest.value),
                          calibrationOf(m_axes[axis])};
    return DI_OK;
}

HRESULT EvdevDevice::Poll() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Ahead of the acquired check, so that the list gets its turn even while this set is missing
    // or not acquired.
    m_controllers->Service();
    if (!m_acquired)
        return m_missing ? DIERR_UNPLUGGED : DIERR_NOTACQUIRED;
    const HRESULT result = readAxes(m_file);
    // Any failed read ends the acquisition, not just an unplug. After another kind of error
    // m_missing stays false, so the next Poll() answers DIERR_NOTACQUIRED.
    if (FAILED(result)) {
        m_file.Reset();
        m_acquired = false;
    }
    return result;
}
