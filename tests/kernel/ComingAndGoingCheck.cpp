#include "ComingAndGoingCheck.h"

#include "GuestDevices.h"
#include "UhidDevice.h"
#include "device/DeviceChanges.h"

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// A pedal set plugged in, pulled out and plugged back while the device layer runs, as the
// program sees it: the device watch (udev's monitor with udev, inotify on /dev/input without)
// reports each within a second of the node being ready (udev finished with it, where udev runs)
// or gone, and enumeration then lists the set, or leaves it out, under one instance throughout.
void CheckComingAndGoing(const GuestCheck& check, bool withUdev) {
    const std::string part = withUdev ? "udev: " : "";
    const std::shared_ptr<EvdevSystem> real = LinuxEvdevSystem();
    constexpr std::uint16_t kVendor = 0x1DD2;
    constexpr std::uint16_t kProduct = 0x22D2;

    std::mutex reportsLock;
    std::vector<Clock::time_point> reports;
    DeviceChangeWatch watch([&] {
        std::lock_guard<std::mutex> guard(reportsLock);
        reports.push_back(Clock::now());
    });
    check(watch.Source() == (withUdev ? "udev" : "inotify"),
          part + "the device watch runs over " + (withUdev ? "udev" : "inotify") + " (" +
              (watch.Source().empty() ? watch.Error() : watch.Source()) + ")");
    void* created = nullptr;
    check(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                             &created, nullptr) == DI_OK,
          part + "the device layer runs before the set is plugged in");
    ComPtr<IDirectInput8W> input(static_cast<IDirectInput8W*>(created));
    auto listedSet = [&]() -> std::optional<GUID> {
        Listed listed;
        input->EnumDevices(DI8DEVCLASS_GAMECTRL, Listed::Add, &listed, DIEDFL_ATTACHEDONLY);
        for (const DIDEVICEINSTANCEW& instance : listed.instances)
            if (instance.guidProduct.Data1 == (kVendor | (static_cast<DWORD>(kProduct) << 16)))
                return instance.guidInstance;
        return std::nullopt;
    };
    check(!listedSet(), part + "no such set is listed before it is plugged in");

    // The node of the set as it is now, once it is ready for the program.
    auto readyNode = [&]() -> std::optional<std::string> {
        for (const EvdevController& controller : ScanGameControllers(*real))
            if (controller.vendor == kVendor && controller.product == kProduct &&
                real->Exists(controller.node) &&
                (!withUdev || real->Exists(UdevRecordPath(controller))))
                return controller.node;
        return std::nullopt;
    };

    UhidDevice pedals({"Brenvik PX7 Pedals", "uhid-kernel-test/comes-and-goes", "PX7-KT-0003",
                       kVendor, kProduct});
    std::optional<GUID> firstInstance;
    // The device object the device thread makes for the set when it is first listed (its page
    // holds it): the set keeps its instance while it is out.
    ComPtr<IDirectInputDevice8W> page;
    std::string lastNode;
    // One plug or unplug, done on a thread of its own while this one watches the node and the
    // reports.
    auto step = [&](const std::string& what, bool plug) {
        std::size_t reportsBefore = 0;
        {
            std::lock_guard<std::mutex> guard(reportsLock);
            reportsBefore = reports.size();
        }
        bool acted = false;
        std::thread actor([&] { acted = plug ? pedals.Plug(5s) : pedals.Unplug(); });
        std::optional<Clock::time_point> readyAt;
        std::optional<Clock::time_point> reportedAt;
        const auto end = Clock::now() + 10s;
        while (Clock::now() < end && !(readyAt && reportedAt && Clock::now() > *readyAt + 1s)) {
            if (!readyAt) {
                const std::optional<std::string> node = readyNode();
                if (plug ? node.has_value() : !real->Exists(lastNode)) {
                    readyAt = Clock::now();
                    if (node)
                        lastNode = *node;
                }
            }
            {
                std::lock_guard<std::mutex> guard(reportsLock);
                if (!reportedAt && reports.size() > reportsBefore)
                    reportedAt = reports[reportsBefore];
            }
            std::this_thread::sleep_for(2ms);
        }
        actor.join();
        if (!check(acted && readyAt.has_value(),
                   part + what + ": done, and the node " + (plug ? "is ready" : "is gone")))
            return;
        const long long late =
            reportedAt
                ? std::chrono::duration_cast<std::chrono::milliseconds>(*reportedAt - *readyAt)
                      .count()
                : -1;
        check(reportedAt && *reportedAt <= *readyAt + 1s,
              part + what + ": reported within a second of that (" +
                  (reportedAt ? std::to_string(late) + " ms" : std::string("never")) + ")");
        // What the device thread does on word of a change: enumerate again, for a second.
        std::optional<GUID> listed;
        const bool seen = WaitUntil(
            [&] {
                listed = listedSet();
                return listed.has_value() == plug;
            },
            1s);
        check(seen, part + what + ": enumeration " + (plug ? "lists" : "leaves out") + " the set");
        if (plug && listed) {
            if (!firstInstance) {
                firstInstance = listed;
                IDirectInputDevice8W* made = nullptr;
                check(SUCCEEDED(input->CreateDevice(*listed, &made, nullptr)),
                      part + what + ": the set's device object");
                page = ComPtr<IDirectInputDevice8W>(made);
            } else
                check(*listed == *firstInstance,
                      part + what + ": the same set, under the instance it had");
        }
    };
    step("a set plugged in while the layer runs", true);
    step("the set pulled out", false);
    step("the set plugged back", true);
    pedals.Unplug();
}
