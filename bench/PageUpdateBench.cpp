// The GUI side of live display: how long the pedal set page takes to handle one poll event
// (nine sliders moved on a real window), and how much memory the program holds with a page
// open. Needs a display (scripts/bench starts a private Xvfb).
#include "app/MyApp.h"
#include "device/DIHandlerThread.h"
#include "device/DeviceSeams.h"
#include "device/dinput/testing/ScriptedDirectInput.h"
#include "support/SteppedThread.h"
#include "ui/PedalSetTemplatePanel.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/xrc/xmlres.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        wxXmlResource::Get()->InitAllHandlers();
        InitXmlResource();
        return true;
    }
};

// Resident memory of this process, in MiB.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void PageHandlesPollEvent(benchmark::State& state) {
    auto script = std::make_shared<DirectInputScript>();
    script->AddController(L"PX7", 0x22D21DD2);
    SetDirectInputCreateFunction([script](HINSTANCE i, DWORD v, REFIID r, LPVOID* o, LPUNKNOWN u) {
        return script->Create(i, v, r, o, u);
    });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(700, 500));
    {
        SteppedThread thread(frame, nullptr);
        thread.Discover();
        auto* page = new PedalSetTemplatePanel(frame, &thread, thread.GetDevices().at(1).id);
        frame->Show();
        wxTheApp->ProcessPendingEvents();
        state.counters["rss_MiB"] = residentMiB();

        std::int32_t position = 0;
        for (auto _ : state) {
            wxThreadEvent event(EVT_DI_DEVICE_POLLED);
            position = (position + 257) & 0xFFFF;
            event.SetPayload(
                DIHandlerThread::DIDevicePolledPayload{0, position, position, position});
            page->ProcessWindowEvent(event);
        }
        page->Destroy();
    }
    frame->Destroy();
    wxTheApp->ProcessIdle();
    SetDirectInputCreateFunction({});
}
BENCHMARK(PageHandlesPollEvent);

} // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new BenchApp);
    int count = 1;
    char* arguments[] = {argv[0], nullptr};
    if (!wxEntryStart(count, arguments)) {
        std::fprintf(stderr, "bench_page: the toolkit could not start (is DISPLAY set?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
