// The chain that lists the simulated sets after the system's controllers, on Linux behind our
// evdev source and on Windows behind the system's DirectInput: which part answers what.
#include "device/dinput/ChainedDirectInput.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A part that answers as it is told and counts what it was asked.
class Part : public DirectInputBase {
public:
    Part(HRESULT created, bool offersJoyConfig) : m_created(created), m_offers(offersJoyConfig) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        ++queries;
        return QueryOwnDirectInput(this, riid, object, m_offers);
    }
    HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID, LPDIRECTINPUTDEVICE8W* device,
                                           LPUNKNOWN) override {
        ++creates;
        *device = nullptr;
        return m_created;
    }
    HRESULT STDMETHODCALLTYPE EnumDevices(DWORD, LPDIENUMDEVICESCALLBACKW, LPVOID, DWORD) override {
        return DI_OK;
    }

    int queries = 0;
    int creates = 0;

private:
    HRESULT m_created;
    bool m_offers;
};

struct Chain {
    Part* system;
    Part* simulated;
    ComPtr<ChainedDirectInput> chained;
};

Chain chainOf(HRESULT systemCreates, bool systemConfig, HRESULT simulatedCreates,
              bool simulatedConfig) {
    auto* system = new Part(systemCreates, systemConfig);
    auto* simulated = new Part(simulatedCreates, simulatedConfig);
    std::vector<ComPtr<IDirectInput8W>> parts;
    parts.emplace_back(system);
    parts.emplace_back(simulated);
    return {system, simulated,
            ComPtr<ChainedDirectInput>(new ChainedDirectInput(std::move(parts)))};
}

} // namespace

// The joystick configuration is the first part's that has one: the system's on Windows, where
// games learn of a new calibration through it; on Linux only the simulation offers one, and a
// chain without it has a quiet one of its own, as every DirectInput of ours does.
TEST(ChainedDirectInput, JoystickConfigurationComesFromTheFirstPartOfferingIt) {
    const struct Case {
        const char* what;
        bool systemConfig;
        bool simulatedConfig;
        HRESULT expected;
        int simulatedQueries;
    } cases[] = {
        {"the system's", true, true, S_OK, 0},
        {"the simulation's when the system has none", false, true, S_OK, 1},
        {"a quiet one of its own when no part has one", false, false, S_OK, 1},
    };
    for (const Case& c : cases) {
        Chain chain =
            chainOf(DIERR_DEVICENOTREG, c.systemConfig, DIERR_DEVICENOTREG, c.simulatedConfig);
        void* config = reinterpret_cast<void*>(1);
        EXPECT_EQ(chain.chained->QueryInterface(IID_IDirectInputJoyConfig8, &config), c.expected)
            << c.what;
        EXPECT_EQ(chain.system->queries, 1) << c.what;
        EXPECT_EQ(chain.simulated->queries, c.simulatedQueries) << c.what;
        if (SUCCEEDED(c.expected)) {
            // Released with the chain's other parts.
            ASSERT_NE(config, nullptr) << c.what;
            ComPtr<IDirectInputJoyConfig8> owned(static_cast<IDirectInputJoyConfig8*>(config));
            EXPECT_EQ(owned->SendNotify(), DI_OK) << c.what;
        } else {
            EXPECT_EQ(config, nullptr) << c.what;
        }
    }

    Chain chain = chainOf(DI_OK, true, DI_OK, true);
    const GUID unknown{
        0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x01}};
    void* nothing = reinterpret_cast<void*>(1);
    EXPECT_EQ(chain.chained->QueryInterface(unknown, &nothing), E_NOINTERFACE);
    EXPECT_EQ(nothing, nullptr);
    EXPECT_EQ(chain.system->queries, 1);
    EXPECT_EQ(chain.simulated->queries, 1);
    chain.system->queries = 0;
    chain.simulated->queries = 0;

    void* self = nullptr;
    ASSERT_EQ(chain.chained->QueryInterface(IID_IDirectInput8W, &self), S_OK);
    ComPtr<IDirectInput8W> owned(static_cast<IDirectInput8W*>(self));
    EXPECT_EQ(self, static_cast<IDirectInput8W*>(chain.chained.Get())) << "the chain itself";
    EXPECT_EQ(chain.system->queries + chain.simulated->queries, 0);
}

// Only "not registered" passes a device on to the next part: any other answer of the system's
// (a refusal, a failure) is the answer.
TEST(ChainedDirectInput, DeviceIsCreatedByThePartThatKnowsIt) {
    const struct Case {
        const char* what;
        HRESULT system;
        HRESULT simulated;
        HRESULT expected;
        int simulatedCreates;
    } cases[] = {
        {"the system's device", DI_OK, DI_OK, DI_OK, 0},
        {"a simulated set", DIERR_DEVICENOTREG, DI_OK, DI_OK, 1},
        {"the system's refusal stands", E_ACCESSDENIED, DI_OK, E_ACCESSDENIED, 0},
        {"known to neither", DIERR_DEVICENOTREG, DIERR_DEVICENOTREG, DIERR_DEVICENOTREG, 1},
    };
    for (const Case& c : cases) {
        Chain chain = chainOf(c.system, false, c.simulated, false);
        IDirectInputDevice8W* device = nullptr;
        EXPECT_EQ(chain.chained->CreateDevice(GUID{}, &device, nullptr), c.expected) << c.what;
        EXPECT_EQ(chain.system->creates, 1) << c.what;
        EXPECT_EQ(chain.simulated->creates, c.simulatedCreates) << c.what;
    }
}
