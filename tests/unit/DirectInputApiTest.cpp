/*
 * Exercises the DirectInput objects that stand in for pedal sets, from the environment variable
 * that sets their number to the devices created from an enumeration, and then the wide to narrow
 * string conversion. Enumeration collects the instances EnumDevices reports, and their
 * guidInstance values go back into CreateDevice, so the tests cover the same path a game takes.
 * The environment and the C locale belong to the whole process, so two scoped helpers change them
 * and put them back, which keeps one test's setting out of the next.
 */
#include "device/dinput/DirectInput.h"
#include "device/dinput/SimulatedDirectInput.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kSimulatedSets = "BRENVIK_SIM_PEDALS";

// Sets (or unsets) an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        // The text is copied before Set runs, because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(m_old ? m_old->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Null unsets the variable, which differs from setting it to an empty string. The last
    // argument of setenv lets it replace a value that is already there.
    void Set(const char* value) const {
        if (value == nullptr)
            unsetenv(m_name);
        else
            setenv(m_name, value, 1);
    }

private:
    // The pointer is kept, not the text, so the name must outlive this object; the tests pass a
    // constant.
    const char* m_name;
    // Empty when the variable was unset before, so the destructor unsets it again instead of
    // leaving an empty value behind.
    std::optional<std::string> m_old;
};

// Switches the C library's locale for one test and puts the old one back.
class ScopedLocale {
public:
    // With a null name setlocale only reports the current locale. Its string may be overwritten by
    // the next call, so it is copied before the switch.
    explicit ScopedLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr)) {
        m_switched = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // False when the system lacks the locale. The old one is then still in force, so a test must
    // ask before it relies on the new one.
    bool Switched() const { return m_switched; }

private:
    std::string m_old;
    bool m_switched = false;
};

// What an enumeration saw, and when to stop it.
struct Enumeration {
    std::vector<DIDEVICEINSTANCEW> seen;
    // The default lets an enumeration run to its end.
    std::size_t stopAfter = SIZE_MAX;

    // Static so that it fits DirectInput's plain function pointer; the Enumeration itself travels
    // in the context argument. The instance is copied so it can be examined after the call, and
    // counted before the limit is checked, so stopAfter = 1 stops with one entry seen.
    static BOOL CALLBACK Callback(LPCDIDEVICEINSTANCEW instance, LPVOID context) {
        auto* self = static_cast<Enumeration*>(context);
        self->seen.push_back(*instance);
        return self->seen.size() >= self->stopAfter ? DIENUM_STOP : DIENUM_CONTINUE;
    }
};

// ---- The environment's count of simulated sets --------------------------------------------

TEST(SimulatedPedalSetCount, ReadsTheEnvironment) {
    struct Case {
        const char* value;
        int count;
    };
    // The whole text must be decimal digits: a sign, a space or a trailing letter gives 0, not a
    // partial number. Leading zeros are fine, and larger values are capped at 8, even one of
    // thirty digits that would overflow an integer.
    const Case cases[] = {
        {nullptr, 0}, {"", 0},
        {"two", 0},   {"-1", 0},
        {"2x", 0},    {" 2", 0},
        {"+2", 0},    {"0", 0},
        {"1", 1},     {"2", 2},
        {"007", 7},   {"8", 8},
        {"9", 8},     {"123456789012345678901234567890", 8},
    };
    ScopedEnvironment environment(kSimulatedSets, nullptr);
    for (const Case& c : cases) {
        environment.Set(c.value);
        EXPECT_EQ(c.count, SimulatedPedalSetCountFromEnvironment())
            << (c.value != nullptr ? c.value : "(unset)");
    }
}

// ---- DirectInput8Create -------------------------------------------------------------------

TEST(DirectInput8Create, CreatesTheSetsTheEnvironmentAsksFor) {
    ScopedEnvironment environment(kSimulatedSets, "2");
    void* created = nullptr;
    ASSERT_EQ(DI_OK, DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION,
                                        IID_IDirectInput8W, &created, nullptr));
    ASSERT_NE(nullptr, created);
    ComPtr<IDirectInput8W> directInput(static_cast<IDirectInput8W*>(created));

    Enumeration enumeration;
    ASSERT_EQ(DI_OK, directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, Enumeration::Callback,
                                              &enumeration, DIEDFL_ATTACHEDONLY));
    // After whatever game controllers this machine has.
    ASSERT_GE(enumeration.seen.size(), 2u);
    // The simulated sets come last. With one real controller attached three instances are seen and
    // the sets start at index 1.
    const std::size_t first = enumeration.seen.size() - 2;
    EXPECT_EQ(PedalSetProductName(0), enumeration.seen[first].tszProductName);
    EXPECT_EQ(PedalSetProductName(1), enumeration.seen[first + 1].tszProductName);
}

TEST(DirectInput8Create, RefusesWhatItCannotCreate) {
    ComPtr<IDirectInput8W> outer(new SimulatedDirectInput(0));
    struct Case {
        const char* what;
        DWORD version;
        const IID* riid;
        LPUNKNOWN outer;
        HRESULT expected;
    };
    // Each row spoils one argument and leaves the others acceptable, so the expected code can be
    // traced to that argument.
    const Case cases[] = {
        {"aggregated", 0x0800, &IID_IDirectInput8W, outer.Get(), E_NOINTERFACE},
        {"older version", 0x0700, &IID_IDirectInput8W, nullptr, DIERR_INVALIDPARAM},
        {"other interface", 0x0800, &IID_IDirectInputJoyConfig8, nullptr, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        // Starts out non-null, so the null check below proves that a refused call cleared the
        // result.
        void* created = &outer;
        EXPECT_EQ(c.expected, DirectInput8Create(GetModuleHandleW(nullptr), c.version, *c.riid,
                                                 &created, c.outer))
            << c.what;
        EXPECT_EQ(nullptr, created) << c.what;
    }
    EXPECT_EQ(DIERR_INVALIDPARAM, DirectInput8Create(GetModuleHandleW(nullptr), 0x0800,
                                                     IID_IDirectInput8W, nullptr, nullptr));
}

// ---- SimulatedDirectInput -----------------------------------------------------------------

TEST(SimulatedDirectInput, EnumeratesEverySetAsAGameController) {
    ComPtr<SimulatedDirectInput> directInput(new SimulatedDirectInput(3));
    // Class 0 must list the same sets as the game controller class.
    for (DWORD devClass : {DI8DEVCLASS_GAMECTRL, DWORD{0}}) {
        Enumeration enumeration;
        ASSERT_EQ(DI_OK, directInput->EnumDevices(devClass, Enumeration::Callback, &enumeration,
                                                  DIEDFL_ATTACHEDONLY));
        ASSERT_EQ(3u, enumeration.seen.size());
        for (std::size_t i = 0; i < enumeration.seen.size(); ++i) {
            const DIDEVICEINSTANCEW& instance = enumeration.seen[i];
            EXPECT_EQ(sizeof(DIDEVICEINSTANCEW), instance.dwSize);
            EXPECT_EQ(PedalSetProductName(static_cast<int>(i)), instance.tszProductName);
            EXPECT_EQ(PedalSetProductName(static_cast<int>(i)), instance.tszInstanceName);
            // Compares with the instances before this one, which covers each pair once. Equal
            // GUIDs would make CreateDevice ambiguous.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_NE(enumeration.seen[j].guidInstance, instance.guidInstance);

            // The device behind each instance is the set enumerated.
            IDirectInputDevice8W* created = nullptr;
            ASSERT_EQ(DI_OK, directInput->CreateDevice(instance.guidInstance, &created, nullptr));
            ComPtr<IDirectInputDevice8W> device(created);
            DIPROPDWORD vidPid{};
            // The fields are the structure's size, the header's size, the object and how to read
            // it. DIPH_DEVICE asks about the device as a whole, which requires object 0.
            vidPid.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
            ASSERT_EQ(DI_OK, device->GetProperty(DIPROP_VIDPID, &vidPid.diph));
            EXPECT_EQ(PedalSetVidPid(static_cast<int>(i)), vidPid.dwData);
            EXPECT_EQ(vidPid.dwData, instance.guidProduct.Data1);
        }
    }
}

TEST(SimulatedDirectInput, StopsWhenAskedAndEnumeratesNoOtherClass) {
    ComPtr<SimulatedDirectInput> directInput(new SimulatedDirectInput(3));
    Enumeration stopped;
    stopped.stopAfter = 1;
    // Stopping early is no error: the call still returns DI_OK.
    ASSERT_EQ(DI_OK, directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, Enumeration::Callback, &stopped,
                                              DIEDFL_ATTACHEDONLY));
    EXPECT_EQ(1u, stopped.seen.size());

    // A class without simulated devices succeeds with an empty list instead of failing.
    for (DWORD otherClass : {1u, 2u, 3u}) {
        Enumeration enumeration;
        ASSERT_EQ(DI_OK, directInput->EnumDevices(otherClass, Enumeration::Callback, &enumeration,
                                                  DIEDFL_ATTACHEDONLY));
        EXPECT_TRUE(enumeration.seen.empty()) << otherClass;
    }
    EXPECT_EQ(DIERR_INVALIDPARAM,
              directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, nullptr, nullptr, 0));
}

TEST(SimulatedDirectInput, CreatesOnlyDevicesItHas) {
    ComPtr<SimulatedDirectInput> directInput(new SimulatedDirectInput(1));
    Enumeration enumeration;
    ASSERT_EQ(DI_OK, directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, Enumeration::Callback,
                                              &enumeration, 0));
    ASSERT_EQ(1u, enumeration.seen.size());
    GUID unknown = enumeration.seen[0].guidInstance;
    // One flipped bit in the last byte is enough to make the GUID unknown, so a comparison of just
    // its leading fields would be caught here.
    unknown.Data4[7] ^= 0x01;

    // A non-null start value that is not dereferenced; it shows that the failed call writes null.
    IDirectInputDevice8W* created = reinterpret_cast<IDirectInputDevice8W*>(&enumeration);
    EXPECT_EQ(DIERR_DEVICENOTREG, directInput->CreateDevice(unknown, &created, nullptr));
    EXPECT_EQ(nullptr, created);
    // The GUID is a known one here, so the refusal comes from the missing result pointer.
    EXPECT_EQ(DIERR_INVALIDPARAM,
              directInput->CreateDevice(enumeration.seen[0].guidInstance, nullptr, nullptr));
}

TEST(SimulatedDirectInput, AnswersItsInterfaces) {
    ComPtr<SimulatedDirectInput> directInput(new SimulatedDirectInput(0));

    void* self = nullptr;
    ASSERT_EQ(S_OK, directInput->QueryInterface(IID_IDirectInput8W, &self));
    ComPtr<IDirectInput8W> selfReference(static_cast<IDirectInput8W*>(self));
    // Both sides are compared as the same interface type, since a class with several bases may
    // have a different address for each.
    EXPECT_EQ(static_cast<IDirectInput8W*>(directInput.Get()), selfReference.Get());

    void* config = nullptr;
    // This interface is reached from an existing object, although DirectInput8Create refuses to
    // create one by that id.
    ASSERT_EQ(S_OK, directInput->QueryInterface(IID_IDirectInputJoyConfig8, &config));
    ComPtr<IDirectInputJoyConfig8> joyConfig(static_cast<IDirectInputJoyConfig8*>(config));
    ASSERT_TRUE(joyConfig);
    EXPECT_EQ(DI_OK, joyConfig->SendNotify());

    GUID other = IID_IDirectInput8W;
    other.Data1 ^= 1;
    void* none = &other;
    EXPECT_EQ(E_NOINTERFACE, directInput->QueryInterface(other, &none));
    EXPECT_EQ(nullptr, none);
}

// ---- WideCharToMultiByte ------------------------------------------------------------------

TEST(WideCharToMultiByte, RoundTripsUnderAUtf8Locale) {
    ScopedLocale locale("C.UTF-8");
    if (!locale.Switched())
        GTEST_SKIP() << "no C.UTF-8 locale";
    const wchar_t* wide = L"Brenvik Pedals \u00FC";

    // With no buffer the call returns the bytes needed, terminator included: 15 ASCII characters,
    // 2 bytes for the u with diaeresis and the NUL make 18.
    const int needed = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    char narrow[64];
    ASSERT_EQ(needed,
              WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof(narrow), nullptr, nullptr));
    EXPECT_STREQ("Brenvik Pedals \xC3\xBC", narrow);
    EXPECT_EQ(static_cast<int>(std::strlen(narrow)) + 1, needed);

    wchar_t back[64];
    // mbstowcs returns the count without the terminator, 16 here, which is why it is compared with
    // wcslen directly.
    ASSERT_EQ(std::wcslen(wide), std::mbstowcs(back, narrow, 64));
    EXPECT_STREQ(wide, back);

    // The UTF-8 code page takes no replacement character, as on Windows.
    BOOL usedDefault = 0;
    // The replacement character and the flag pointer are passed separately, as either one alone
    // must make the call fail, even when it just asks for the size.
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof(narrow), " ", nullptr));
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, &usedDefault));
}

TEST(WideCharToMultiByte, ReplacesWhatTheLocaleCannotHold) {
    ScopedLocale locale("C");
    ASSERT_TRUE(locale.Switched());
    struct Case {
        const wchar_t* wide;
        const char* narrow;
        BOOL usedDefault;
    };
    // One wide character gives one space, however many bytes it would take in UTF-8: the first
    // row's 9 characters stay 9.
    const Case cases[] = {
        {L"Pedals \u00FC!", "Pedals  !", 1},
        {L"\u00FC\u20AC", "  ", 1},
        {L"Pedals", "Pedals", 0},
    };
    for (const Case& c : cases) {
        char narrow[32];
        // Starts as the opposite of the expected flag, so a call that leaves it alone fails
        // whichever value is expected.
        BOOL usedDefault = 1 - c.usedDefault;
        EXPECT_EQ(
            static_cast<int>(std::strlen(c.narrow)) + 1,
            WideCharToMultiByte(CP_ACP, 0, c.wide, -1, narrow, sizeof(narrow), " ", &usedDefault));
        EXPECT_STREQ(c.narrow, narrow);
        EXPECT_EQ(c.usedDefault, usedDefault);
    }
}

TEST(WideCharToMultiByte, SizesAndRefusesShortBuffers) {
    ScopedLocale locale("C");
    ASSERT_TRUE(locale.Switched());
    const wchar_t* wide = L"Brenvik";
    const int withNul = static_cast<int>(std::wcslen(wide)) + 1;

    EXPECT_EQ(withNul, WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, " ", nullptr));
    // An explicit length converts just those characters, without a terminator.
    EXPECT_EQ(3, WideCharToMultiByte(CP_ACP, 0, wide, 3, nullptr, 0, " ", nullptr));

    char narrow[16] = "untouched";
    // Seven bytes hold the letters of the word but not its terminator. The call must fail without
    // writing a shortened string.
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, withNul - 1, " ", nullptr));
    EXPECT_STREQ("untouched", narrow);
    EXPECT_EQ(withNul, WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, withNul, " ", nullptr));
    EXPECT_STREQ("Brenvik", narrow);

    EXPECT_EQ(0,
              WideCharToMultiByte(CP_ACP + 1, 0, wide, -1, narrow, sizeof(narrow), " ", nullptr));
    // An explicit length of 0 is refused, while -1 means up to the terminator.
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, wide, 0, narrow, sizeof(narrow), " ", nullptr));
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, nullptr, -1, narrow, sizeof(narrow), " ", nullptr));
}

} // namespace
