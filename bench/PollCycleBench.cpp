// How long one poll cycle takes (lock, DirectInput calls, event allocation and queueing) and
// how long the GUI side takes to hand the event to its page, with a scripted device so that
// only our own code is measured.
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "device/dinput/SimulatedPedalSet.h"
#include "device/dinput/testing/ScriptedDirectInput.h"
#include "support/SteppedThread.h"
#include "ui/CalibrationMath.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <memory>

namespace {

class Sink : public wxEvtHandler {
public:
    Sink() { Bind(EVT_DI_DEVICE_POLLED, &Sink::OnPolled, this); }
    long long total = 0;

private:
    void OnPolled(DevicePolledEvent& event) { total += event.Positions().lRz; }
};

void PollCycleAndDelivery(benchmark::State& state) {
    auto script = std::make_shared<DirectInputScript>();
    script->SetState(script->AddController(L"PX7", 0x22D21DD2), 1, 2, 3);
    SetDirectInputCreateFunction([script](HINSTANCE i, DWORD v, REFIID r, LPVOID* o, LPUNKNOWN u) {
        return script->Create(i, v, r, o, u);
    });
    Sink main, page;
    SteppedThread thread(&main, nullptr);
    thread.Discover();
    thread.AddEventHandler(&page, thread.GetDevices().at(1).id);
    thread.SelectDevice(thread.GetDevices().at(1).id);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    for (auto _ : state) {
        thread.pollOnce();
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        script->ClearCalls(); // the script's call log would otherwise grow without end
    }
    benchmark::DoNotOptimize(page.total);
    SetDirectInputCreateFunction({});
}
BENCHMARK(PollCycleAndDelivery);

void SimulatedPedalSetState(benchmark::State& state) {
    auto start = std::chrono::steady_clock::now();
    long step = 0;
    SimulatedPedalSet pedals(0, [&] { return start + std::chrono::milliseconds(step += 30); });
    pedals.SetDataFormat(&c_dfDIJoystick);
    pedals.Acquire();
    DIJOYSTATE joy{};
    for (auto _ : state) {
        pedals.GetDeviceState(sizeof(joy), &joy);
        benchmark::DoNotOptimize(joy.lRz);
    }
}
BENCHMARK(SimulatedPedalSetState);

void PointStepArithmetic(benchmark::State& state) {
    int point = 0;
    for (auto _ : state) {
        const auto step =
            calibration::StepPoint(point, true, calibration::PointEnd::Force, 136, 1234);
        point = step ? step->field : 0; // from the top, start again at the bottom
        benchmark::DoNotOptimize(step);
    }
}
BENCHMARK(PointStepArithmetic);

} // namespace

int main(int argc, char** argv) {
    wxInitializer toolkit; // base library only: events and threads, no display
    if (!toolkit.IsOk())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
