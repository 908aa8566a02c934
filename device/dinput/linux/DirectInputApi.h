// The slice of DirectInput 8 (and the few Win32 basics around it) that the device code uses,
// declared for platforms without DirectInput. Names, widths and call shapes follow the Windows
// API, so the same device code compiles against the real <dinput.h> on Windows.
#pragma once

#include <cstddef>
#include <cstdint>

// The names are the Windows API's, not ours to choose.
// NOLINTBEGIN(readability-identifier-naming)

// ---- Win32 basics -------------------------------------------------------------------------

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = unsigned int;
using HRESULT = std::int32_t;
using BOOL = int;
using WCHAR = wchar_t;
using LPVOID = void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPCWSTR = const WCHAR*;
using LPBOOL = BOOL*;

struct HwndTag;
using HWND = HwndTag*;
struct HinstanceTag;
using HINSTANCE = HinstanceTag*;
using HMODULE = HINSTANCE;

#define STDMETHODCALLTYPE
#define WINAPI
#define CALLBACK

constexpr UINT CP_ACP = 0;
constexpr int MAX_PATH = 260;

constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}

// HRESULTs are 32-bit patterns; the failure codes have the sign bit set.
constexpr HRESULT MakeHResult(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005u);

// Packed to one byte so that the property pseudo-pointers below (small integers such as 11)
// are valid addresses for a GUID reference; a GUID is only ever compared by address or value.
#pragma pack(push, 1)
struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
#pragma pack(pop)
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");

using IID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) {
    return !(a == b);
}

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    // COM objects end through Release(), never through delete on an interface pointer.
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

// Win32 stand-ins (DirectInputApi.cpp).
HMODULE GetModuleHandleW(LPCWSTR moduleName);
void Sleep(DWORD milliseconds);
// Converts with the C library's current locale (the narrow code page of this platform);
// each character the locale cannot hold becomes defaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR narrow,
                        int narrowSize, LPCSTR defaultChar, LPBOOL usedDefaultChar);

// ---- DirectInput 8 ------------------------------------------------------------------------

constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_OTHERAPPHASPRIO = MakeHResult(0x80070005u);
constexpr HRESULT DIERR_NOTACQUIRED = MakeHResult(0x8007000Cu);
constexpr HRESULT DIERR_NOTINITIALIZED = MakeHResult(0x80070015u);
constexpr HRESULT DIERR_INPUTLOST = MakeHResult(0x8007001Eu);
constexpr HRESULT DIERR_INVALIDPARAM = MakeHResult(0x80070057u);
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_DEVICENOTREG = MakeHResult(0x80040154u);
// The device is no longer attached.
constexpr HRESULT DIERR_UNPLUGGED = MakeHResult(0x80040209u);

constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;

constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIPH_BYID = 2;

constexpr DWORD DIDFT_ABSAXIS = 0x00000002;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD n) {
    return (n & 0xFFFF) << 8;
}

constexpr DWORD DIPROPCALIBRATIONMODE_COOKED = 0;
constexpr DWORD DIPROPCALIBRATIONMODE_RAW = 1;

// Property ids are small integers dressed up as GUID references, as in the SDK. They are
// compared by address (SameProperty) and never read through.
#define MAKEDIPROP(prop) (*reinterpret_cast<const GUID*>(static_cast<std::uintptr_t>(prop)))
#define DIPROP_CALIBRATIONMODE MAKEDIPROP(10)
#define DIPROP_CALIBRATION MAKEDIPROP(11)
#define DIPROP_GUIDANDPATH MAKEDIPROP(12)
#define DIPROP_VIDPID MAKEDIPROP(24)
// Ours, not DirectInput's: where a set the kernel reports is now (DIPROPEVDEVWHERE).
#define DIPROP_EVDEV_WHERE MAKEDIPROP(0x4201)

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
using LPDIPROPHEADER = DIPROPHEADER*;
using LPCDIPROPHEADER = const DIPROPHEADER*;

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIPROPCAL {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lCenter;
    LONG lMax;
};

// The device's class and its path in the system: on Linux the event node of a kernel input
// device. Read from the whole device (DIPH_DEVICE, object 0).
struct DIPROPGUIDANDPATH {
    DIPROPHEADER diph;
    GUID guidClass;
    WCHAR wszPath[MAX_PATH];
};

// Where a set the kernel reports is now: its event node and the node's sysfs directory, which
// is new at every plug, so a node name that passed to another set is told from the set's own.
// Read from the whole device; DIERR_UNPLUGGED while the set is out or udev has not finished with
// its new node.
struct DIPROPEVDEVWHERE {
    DIPROPHEADER diph;
    char szNode[MAX_PATH];
    char szSysPath[1024];
};

struct DIJOYSTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const void* rgodf;
};
using LPCDIDATAFORMAT = const DIDATAFORMAT*;

// The joystick format: state reads fill a DIJOYSTATE.
extern const DIDATAFORMAT c_dfDIJoystick;

struct DIDEVICEINSTANCEW {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    WCHAR tszInstanceName[MAX_PATH];
    WCHAR tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
using LPCDIDEVICEINSTANCEW = const DIDEVICEINSTANCEW*;
using LPDIENUMDEVICESCALLBACKW = BOOL(CALLBACK*)(LPCDIDEVICEINSTANCEW, LPVOID);

extern const IID IID_IDirectInput8W;
extern const IID IID_IDirectInputJoyConfig8;

struct IDirectInputDevice8W : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER header) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
    virtual HRESULT STDMETHODCALLTYPE Acquire() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unacquire() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD size, LPVOID data) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Poll() = 0;

protected:
    ~IDirectInputDevice8W() = default;
};
using LPDIRECTINPUTDEVICE8W = IDirectInputDevice8W*;

struct IDirectInput8W : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                                   LPUNKNOWN outer) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                                  LPVOID context, DWORD flags) = 0;

protected:
    ~IDirectInput8W() = default;
};

struct IDirectInputJoyConfig8 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SendNotify() = 0;

protected:
    ~IDirectInputJoyConfig8() = default;
};

// Creates this platform's DirectInput: the game controllers among the kernel's input devices,
// then the simulated pedal sets that BRENVIK_SIM_PEDALS asks for (DirectInput8Create.cpp).
HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, LPVOID* out,
                                  LPUNKNOWN outer);

// NOLINTEND(readability-identifier-naming)

static_assert(sizeof(DIPROPHEADER) == 16, "DIPROPHEADER is 16 bytes");
static_assert(sizeof(DIPROPDWORD) == 20, "DIPROPDWORD is 20 bytes");
static_assert(sizeof(DIPROPCAL) == 28, "DIPROPCAL is 28 bytes");
static_assert(sizeof(DIJOYSTATE) == 80, "DIJOYSTATE is 80 bytes");
static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(HRESULT) == 4,
              "LONG, DWORD and HRESULT are 32 bits wide");
