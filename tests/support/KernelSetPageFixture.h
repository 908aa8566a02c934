// A pedal set page over a set at event5 of the model kernel, which udev has marked a game
// controller: the Games tab reads that kernel through the Linux system facts.
#pragma once

#include "support/PedalPageFixture.h"
#include "support/SharedKernel.h"
#include "ui/GamesSystem.h"
#include "ui/platform/GamesSystemLinux.h"
#include "unit/FakeEvdevSystem.h"

#include <memory>

class KernelSetPageTest : public PedalPageTest {
public:
    ~KernelSetPageTest() override { SetGamesSystemFactory(nullptr); }
    KernelSetPageTest(const KernelSetPageTest&) = delete;
    KernelSetPageTest& operator=(const KernelSetPageTest&) = delete;

protected:
    // The process id the Games tab takes for its own.
    static constexpr int kOwnPid = 777;

    KernelSetPageTest() {
        kernel->Change([](FakeEvdevSystem& k) {
            k.SetUdevRunning(true);
            k.Plug(FakeController{});
            k.UdevDone("event5");
            k.SetUptime(150.0);
            for (unsigned axis : {0x03u, 0x04u, 0x05u})
                k.NodeOf("event5").axes[axis] = AbsInfo{0, 0, 65535, 0, 0, 0};
        });
        const std::shared_ptr<SharedKernel> shared = kernel;
        SetGamesSystemFactory([shared] { return CreateEvdevGamesSystem(shared, kOwnPid, 100); });
        controller = AddKernelSet(*script, L"PX7", kVidPid22D0, L"/dev/input/event5");
        kernel->Change([&](FakeEvdevSystem& k) {
            script->SetSysPath(controller, k.ResolvePath("/sys/class/input/event5").value());
        });
    }
    void SetAxis(unsigned code, AbsInfo info) {
        kernel->Change([&](FakeEvdevSystem& k) { k.NodeOf("event5").axes[code] = info; });
    }

    std::shared_ptr<SharedKernel> kernel = std::make_shared<SharedKernel>();
    int controller = 0;
};
