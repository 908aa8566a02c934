/*
 * Plays DirectInput from memory: Create hands out a scripted DirectInput object, which in turn
 * makes devices and the joystick configuration, and they share one DirectInputScript. A device
 * method that is recorded builds a DiCallRecord, passes it to Record, and reads or stores
 * controller data only when the answer is a success code. Record picks the answer and logs the
 * call under the script's mutex. That mutex isn't recursive, so a method that holds it must not
 * call another that locks. The script has to be owned by a shared_ptr before Create is called, and
 * controllers are known by the index AddController returned.
 */
#include "device/dinput/testing/ScriptedDirectInput.h"

#include "device/dinput/DirectInputBases.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <utility>

namespace {

// Value-initialises the record, so a field the call doesn't use reads as zero or null in the log;
// Record fills in the result.
DiCallRecord callOn(DiCall call, int controller) {
    DiCallRecord record{};
    record.call = call;
    record.controller = controller;
    return record;
}

// Copies the header's addressing into the record. A null header is tolerated here and leaves
// object, how and size at zero.
DiCallRecord propertyCall(DiCall call, int controller, const DIPROPHEADER* header) {
    DiCallRecord record = callOn(call, controller);
    if (header != nullptr) {
        record.object = header->dwObj;
        record.how = header->dwHow;
        record.size = header->dwSize;
    }
    return record;
}

// One device object for one controller. It keeps no state of its own: two devices on the same
// controller see the same calibration, modes and axes, because these live in the script.
class ScriptedDevice : public DirectInputDeviceBase {
public:
    ScriptedDevice(std::shared_ptr<DirectInputScript> script, int controller)
        : m_script(std::move(script)), m_controller(controller) {
        // Goes through the member, since the parameter has already been moved from and is null by
        // now. The destructor's call balances this one, which keeps LiveDevices exact.
        m_script->DeviceCreated();
    }
    ~ScriptedDevice() override { m_script->DeviceReleased(); }

    HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER header) override {
        if (SameProperty(property, DIPROP_VIDPID)) {
            const HRESULT result =
                m_script->Record(propertyCall(DiCall::GetVidPid, m_controller, header));
            // The caller's buffer is written only on success, so after a scripted failure it still
            // holds what the caller put there.
            if (SUCCEEDED(result))
                reinterpret_cast<DIPROPDWORD*>(header)->dwData = m_script->VidPid(m_controller);
            return result;
        }
        if (SameProperty(property, DIPROP_CALIBRATION)) {
            const HRESULT result =
                m_script->Record(propertyCall(DiCall::GetCalibration, m_controller, header));
            if (SUCCEEDED(result)) {
                auto* calibration = reinterpret_cast<DIPROPCAL*>(header);
                // Calibration is looked up by dwObj alone; dwHow goes into the log but doesn't
                // take part in the lookup.
                const auto values = m_script->Calibration(m_controller, header->dwObj);
                calibration->lMin = values[0];
                calibration->lCenter = values[1];
                calibration->lMax = values[2];
            }
            return result;
        }
        // Answered straight from the stored path, without Record: this query can't be scripted to
        // fail and doesn't show up in Calls. It also answers while the controller is out.
        if (SameProperty(property, DIPROP_GUIDANDPATH)) {
            const std::wstring path = m_script->Path(m_controller);
            if (path.empty() || header->dwSize != sizeof(DIPROPGUIDANDPATH))
                return DIERR_UNSUPPORTED;
            auto* answer = reinterpret_cast<DIPROPGUIDANDPATH*>(header);
            answer->guidClass = GUID{};
            // Leaves room for the terminator: with MAX_PATH at 260, a path of 300 characters is
            // cut to 259 and the null goes to index 259.
            const std::size_t length = std::min<std::size_t>(path.size(), MAX_PATH - 1);
            std::copy(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length),
                      answer->wszPath);
            answer->wszPath[length] = L'\0';
            return DI_OK;
        }
#ifndef _WIN32
        if (SameProperty(property, DIPROP_EVDEV_WHERE)) {
            const std::wstring path = m_script->Path(m_controller);
            const std::string sysPath = m_script->SysPath(m_controller);
            // Tested before the attachment, so a controller that lacks either path answers
            // DIERR_UNSUPPORTED even while it is out. Like the path query above, this one bypasses
            // Record.
            if (path.empty() || sysPath.empty() || header->dwSize != sizeof(DIPROPEVDEVWHERE))
                return DIERR_UNSUPPORTED;
            if (!m_script->Attached(m_controller))
                return static_cast<HRESULT>(DIERR_UNPLUGGED);
            auto* answer = reinterpret_cast<DIPROPEVDEVWHERE*>(header);
            const std::size_t length = std::min<std::size_t>(path.size(), MAX_PATH - 1);
            // Narrows the wide path one character at a time, which keeps ASCII paths as they are;
            // it is no encoding conversion.
            std::transform(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length),
                           answer->szNode, [](wchar_t c) { return static_cast<char>(c); });
            answer->szNode[length] = '\0';
            const std::size_t sysLength =
                std::min<std::size_t>(sysPath.size(), sizeof(answer->szSysPath) - 1);
            std::copy(sysPath.begin(), sysPath.begin() + static_cast<std::ptrdiff_t>(sysLength),
                      answer->szSysPath);
            answer->szSysPath[sysLength] = '\0';
            return DI_OK;
        }
#endif
        return DIERR_UNSUPPORTED;
    }

    HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) override {
        if (SameProperty(property, DIPROP_CALIBRATION)) {
            const auto* calibration = reinterpret_cast<const DIPROPCAL*>(header);
            DiCallRecord record = propertyCall(DiCall::SetCalibration, m_controller, header);
            // The values are logged whether or not the write succeeds, so a test can see what was
            // attempted. They reach the stored calibration only on success.
            record.values = {calibration->lMin, calibration->lCenter, calibration->lMax};
            const HRESULT result = m_script->Record(record);
            if (SUCCEEDED(result))
                m_script->StoreCalibration(m_controller, header->dwObj, record.values);
            return result;
        }
        if (SameProperty(property, DIPROP_CALIBRATIONMODE)) {
            DiCallRecord record = propertyCall(DiCall::SetCalibrationMode, m_controller, header);
            record.data = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            const HRESULT result = m_script->Record(record);
            // A scripted failure leaves the earlier mode in place, so Mode goes on reporting the
            // last one accepted.
            if (SUCCEEDED(result))
                m_script->StoreMode(m_controller, header->dwObj, record.data);
            return result;
        }
        return DIERR_UNSUPPORTED;
    }

    HRESULT STDMETHODCALLTYPE Acquire() override {
        return m_script->Record(callOn(DiCall::Acquire, m_controller));
    }
    HRESULT STDMETHODCALLTYPE Unacquire() override {
        return m_script->Record(callOn(DiCall::Unacquire, m_controller));
    }
    HRESULT STDMETHODCALLTYPE Poll() override {
        return m_script->Record(callOn(DiCall::Poll, m_controller));
    }
    HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) override {
        DiCallRecord record = callOn(DiCall::GetDeviceState, m_controller);
        record.size = size;
        const HRESULT result = m_script->Record(record);
        // Only a buffer of exactly DIJOYSTATE's size is filled. With another size or a null
        // pointer the call still returns the recorded answer and writes nothing.
        if (SUCCEEDED(result) && size == sizeof(DIJOYSTATE) && data != nullptr) {
            const DIJOYSTATE state = m_script->State(m_controller);
            std::memcpy(data, &state, sizeof(state));
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) override {
        DiCallRecord record = callOn(DiCall::SetDataFormat, m_controller);
        // Compares the address, not the contents: a record size of sizeof(DIJOYSTATE) means that
        // c_dfDIJoystick itself was passed, and 0 means some other format, even an equal copy.
        record.size = format == &c_dfDIJoystick ? sizeof(DIJOYSTATE) : 0;
        return m_script->Record(record);
    }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override {
        DiCallRecord record = callOn(DiCall::SetCooperativeLevel, m_controller);
        record.window = window;
        record.data = flags;
        return m_script->Record(record);
    }

private:
    // Shared ownership keeps the script alive until the last device is gone; the destructor still
    // needs it to count the release.
    std::shared_ptr<DirectInputScript> m_script;
    int m_controller;
};

class ScriptedJoyConfig : public DirectInputJoyConfigBase {
public:
    explicit ScriptedJoyConfig(std::shared_ptr<DirectInputScript> script)
        : m_script(std::move(script)) {}
    HRESULT STDMETHODCALLTYPE SendNotify() override {
        return m_script->Record(callOn(DiCall::SendNotify, -1));
    }

private:
    std::shared_ptr<DirectInputScript> m_script;
};

class ScriptedDirectInput : public DirectInputBase {
public:
    explicit ScriptedDirectInput(std::shared_ptr<DirectInputScript> script)
        : m_script(std::move(script)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        // Interfaces other than the joystick configuration are refused before Record, so such
        // queries neither appear in the log nor use up a scripted result.
        if (riid != IID_IDirectInputJoyConfig8)
            return E_NOINTERFACE;
        const HRESULT result = m_script->Record(callOn(DiCall::QueryJoyConfig, -1));
        if (SUCCEEDED(result))
            *object = static_cast<IDirectInputJoyConfig8*>(new ScriptedJoyConfig(m_script));
        return result;
    }

    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN) override {
        // An unknown GUID gives -1, and the call is still recorded under that index. A scripted
        // failure therefore comes before DIERR_DEVICENOTREG. Attachment isn't checked: a device
        // can be created for a controller that is out.
        const int controller = m_script->ControllerOf(instance);
        const HRESULT result = m_script->Record(callOn(DiCall::CreateDevice, controller));
        if (FAILED(result))
            return result;
        if (controller < 0)
            return DIERR_DEVICENOTREG;
        *device = new ScriptedDevice(m_script, controller);
        return result;
    }

    // The device class and flags are only logged; they don't filter what is reported. Controllers
    // come in the order they were added, without those that are out.
    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                          LPVOID context, DWORD flags) override {
        DiCallRecord record = callOn(DiCall::EnumDevices, -1);
        record.data = devClass;
        record.how = flags;
        const HRESULT result = m_script->Record(record);
        // A failing enumeration may still have reported some controllers: the scripted
        // failure comes after the callbacks.
        for (std::size_t i = 0; i < m_script->ControllerCount(); ++i) {
            if (!m_script->Attached(static_cast<int>(i)))
                continue;
            // A local copy, taken with the lock released again, so the callback may call the
            // script. The pointer it receives is good only until it returns.
            const DIDEVICEINSTANCEW instance = m_script->Instance(static_cast<int>(i));
            if (callback(&instance, context) == DIENUM_STOP)
                break;
        }
        return result;
    }

private:
    std::shared_ptr<DirectInputScript> m_script;
};

} // namespace

void DirectInputScript::SetAttached(int controller, bool attached) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller)).attached = attached;
}

// As in the other accessors, at() throws std::out_of_range on a bad index; -1 becomes a huge
// unsigned value and is caught the same way.
bool DirectInputScript::Attached(int controller) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controllers.at(static_cast<std::size_t>(controller)).attached;
}

// The index is the size after the push, less one: the first controller gets 0, the second 1.
// Controllers are never removed, only detached, so an index stays valid.
int DirectInputScript::AddController(const std::wstring& productName, DWORD vidPid) {
    std::lock_guard<std::mutex> guard(m_lock);
    Controller controller{productName, vidPid, {}, {}, {}, {}, {}, {}, true};
    m_controllers.push_back(controller);
    return static_cast<int>(m_controllers.size()) - 1;
}

void DirectInputScript::Script(DiCall call, std::vector<HRESULT> results, int controller) {
    std::lock_guard<std::mutex> guard(m_lock);
    // Results are appended to the queue of this exact pair of call and controller, so a second
    // Script call continues the first instead of replacing it.
    auto& queue = m_results[{call, controller}];
    queue.insert(queue.end(), results.begin(), results.end());
}

void DirectInputScript::ClearScripts() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_results.clear();
}

void DirectInputScript::SetPath(int controller, const std::wstring& path) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller)).path = path;
}

void DirectInputScript::SetSysPath(int controller, const std::string& sysPath) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller)).sysPath = sysPath;
}

std::string DirectInputScript::SysPath(int controller) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controllers.at(static_cast<std::size_t>(controller)).sysPath;
}

std::wstring DirectInputScript::Path(int controller) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controllers.at(static_cast<std::size_t>(controller)).path;
}

void DirectInputScript::SetState(int controller, LONG lRx, LONG lRy, LONG lRz) {
    std::lock_guard<std::mutex> guard(m_lock);
    // The reference holds only under the lock, as adding a controller may move the vector's
    // elements. Writing the three axes under one lock also keeps a reader from seeing a mix of old
    // and new.
    DIJOYSTATE& state = m_controllers.at(static_cast<std::size_t>(controller)).state;
    state.lRx = lRx;
    state.lRy = lRy;
    state.lRz = lRz;
}

void DirectInputScript::SetCalibration(int controller, DWORD object, LONG lMin, LONG lCenter,
                                       LONG lMax) {
    // Takes no lock here, because StoreCalibration takes it; locking twice on one thread would be
    // undefined behaviour for std::mutex.
    StoreCalibration(controller, object, {lMin, lCenter, lMax});
}

// An object without stored calibration reads as 0, 0, 0 rather than as an error.
std::array<LONG, 3> DirectInputScript::Calibration(int controller, DWORD object) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto& calibration = m_controllers.at(static_cast<std::size_t>(controller)).calibration;
    const auto found = calibration.find(object);
    return found != calibration.end() ? found->second : std::array<LONG, 3>{0, 0, 0};
}

// An object whose mode hasn't been set reads as cooked.
DWORD DirectInputScript::Mode(int controller, DWORD object) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto& mode = m_controllers.at(static_cast<std::size_t>(controller)).mode;
    const auto found = mode.find(object);
    return found != mode.end() ? found->second : DIPROPCALIBRATIONMODE_COOKED;
}

std::vector<DiCallRecord> DirectInputScript::Calls() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

// Filters a snapshot from the other overload, which does the locking. As kAnyController is -1,
// asking for -1 matches the call on every controller, not just records that carry -1.
std::vector<DiCallRecord> DirectInputScript::Calls(DiCall call, int controller) const {
    std::vector<DiCallRecord> matching;
    for (const DiCallRecord& record : Calls())
        if (record.call == call &&
            (controller == kAnyController || record.controller == controller))
            matching.push_back(record);
    return matching;
}

int DirectInputScript::Count(DiCall call, int controller) const {
    return static_cast<int>(Calls(call, controller).size());
}

void DirectInputScript::ClearCalls() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

int DirectInputScript::LiveDevices() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_liveDevices;
}

HRESULT DirectInputScript::Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out,
                                  LPUNKNOWN outer) {
    DiCallRecord record = callOn(DiCall::Create, -1);
    record.data = version;
    // Recorded before the arguments are checked, so a scripted failure is returned even when they
    // are invalid too.
    const HRESULT result = Record(record);
    if (FAILED(result))
        return result;
    if (out == nullptr || outer != nullptr || riid != IID_IDirectInput8W)
        return DIERR_INVALIDPARAM;
    *out = static_cast<IDirectInput8W*>(new ScriptedDirectInput(shared_from_this()));
    return result;
}

// The result is chosen and the call logged under one lock, so with several threads the log's order
// is the order in which results were handed out.
HRESULT DirectInputScript::Record(DiCallRecord record) {
    std::lock_guard<std::mutex> guard(m_lock);
    record.result = DI_OK;
    // A set that is out answers nothing that needs the device itself, whatever was scripted;
    // its modes are the device object's own and still change.
    const bool needsTheSet = record.call == DiCall::GetCalibration ||
                             record.call == DiCall::SetCalibration || record.call == DiCall::Poll ||
                             record.call == DiCall::Acquire ||
                             record.call == DiCall::GetDeviceState;
    // An unplugged answer returns before the queues are touched: results scripted for the set stay
    // there for when it is plugged back in.
    if (needsTheSet && record.controller >= 0 &&
        !m_controllers.at(static_cast<std::size_t>(record.controller)).attached) {
        record.result = static_cast<HRESULT>(DIERR_UNPLUGGED);
        m_calls.push_back(record);
        return record.result;
    }
    // The controller's own queue goes first, then the one for any. With A scripted for Poll on
    // controller 0 and B for Poll on any, three polls of 0 answer A, B and DI_OK. For calls
    // recorded with -1 both keys are the same.
    for (const int controller : {record.controller, kAnyController}) {
        const auto found = m_results.find({record.call, controller});
        if (found != m_results.end() && !found->second.empty()) {
            record.result = found->second.front();
            found->second.pop_front();
            break;
        }
    }
    m_calls.push_back(record);
    return record.result;
}

std::size_t DirectInputScript::ControllerCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controllers.size();
}

DIDEVICEINSTANCEW DirectInputScript::Instance(int controller) const {
    std::lock_guard<std::mutex> guard(m_lock);
    DIDEVICEINSTANCEW instance{};
    instance.dwSize = sizeof(instance);
    // Index plus one, which ControllerOf undoes: controller 0 gets Data1 1. Data2 must match the
    // value tested there.
    instance.guidInstance.Data1 = static_cast<DWORD>(controller + 1);
    instance.guidInstance.Data2 = 0x5C21;
    const std::wstring& name = m_controllers.at(static_cast<std::size_t>(controller)).name;
    // At most MAX_PATH - 1 characters are copied into the zeroed structure, so both names stay
    // terminated.
    const std::size_t length = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::wmemcpy(instance.tszProductName, name.c_str(), length);
    std::wmemcpy(instance.tszInstanceName, name.c_str(), length);
    return instance;
}

int DirectInputScript::ControllerOf(REFGUID instance) const {
    std::lock_guard<std::mutex> guard(m_lock);
    // Data1 of 0 wraps round to the largest size_t, fails the bounds test below and gives -1.
    const auto index = static_cast<std::size_t>(instance.Data1) - 1;
    return instance.Data2 == 0x5C21 && index < m_controllers.size() ? static_cast<int>(index) : -1;
}

DWORD DirectInputScript::VidPid(int controller) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_controllers.at(static_cast<std::size_t>(controller)).vidPid;
}

void DirectInputScript::SetAxesFunction(int controller, AxesFunction axes) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller)).axes = std::move(axes);
}

DIJOYSTATE DirectInputScript::State(int controller) const {
    DIJOYSTATE state{};
    AxesFunction axes;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const Controller& entry = m_controllers.at(static_cast<std::size_t>(controller));
        state = entry.state;
        // Copied so that the function can run after the lock is released: it may call the script
        // itself, and another thread may replace it meanwhile.
        axes = entry.axes;
    }
    if (axes) {
        const std::array<LONG, 3> values = axes();
        state.lRx = values[0];
        state.lRy = values[1];
        state.lRz = values[2];
    }
    return state;
}

void DirectInputScript::StoreCalibration(int controller, DWORD object,
                                         const std::array<LONG, 3>& values) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller)).calibration[object] = values;
}

void DirectInputScript::StoreMode(int controller, DWORD object, DWORD mode) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_controllers.at(static_cast<std::size_t>(controller)).mode[object] = mode;
}

void DirectInputScript::DeviceCreated() {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_liveDevices;
}

void DirectInputScript::DeviceReleased() {
    std::lock_guard<std::mutex> guard(m_lock);
    --m_liveDevices;
}
