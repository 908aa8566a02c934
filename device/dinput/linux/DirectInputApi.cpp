// The API's basics that every source of devices below it uses; DirectInput8Create, which puts
// the sources together, is in DirectInput8Create.cpp, above them.
#include "device/dinput/linux/DirectInputApi.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <string>
#include <thread>

// ---- Win32 basics -------------------------------------------------------------------------

namespace {
// The program's own module: something for a module handle to point at.
char moduleImage;
} // namespace

HMODULE GetModuleHandleW(LPCWSTR) {
    return reinterpret_cast<HMODULE>(&moduleImage);
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR narrow,
                        int narrowSize, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    // The locale's own encoding is the only narrow code page here; there are no best-fit
    // mappings for the flags to switch off.
    if (codePage != CP_ACP || wide == nullptr || wideLength == 0 || wideLength < -1 ||
        narrowSize < 0 || (narrowSize > 0 && narrow == nullptr))
        return 0;
    // A UTF-8 locale is the UTF-8 code page, which holds every character: like Windows, it
    // refuses a replacement character instead of ignoring it.
    if ((defaultChar != nullptr || usedDefaultChar != nullptr) &&
        std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
        return 0;
    // A length of -1 takes the string up to and including its terminating NUL.
    const std::size_t length =
        wideLength == -1 ? std::wcslen(wide) + 1 : static_cast<std::size_t>(wideLength);
    const char substitute = defaultChar != nullptr ? defaultChar[0] : '?';

    std::string converted;
    bool substituted = false;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t written = std::wcrtomb(bytes, wide[i], &state);
        if (written == static_cast<std::size_t>(-1)) {
            // Not in the locale's character set; the failed conversion leaves the state
            // undefined, so start afresh.
            converted += substitute;
            substituted = true;
            state = std::mbstate_t{};
        } else {
            converted.append(bytes, written);
        }
    }
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = substituted ? 1 : 0;

    if (converted.size() > static_cast<std::size_t>(INT_MAX))
        return 0;
    const int needed = static_cast<int>(converted.size());
    if (narrowSize == 0)
        return needed;
    if (needed > narrowSize)
        return 0;
    converted.copy(narrow, converted.size());
    return needed;
}

// ---- DirectInput 8 ------------------------------------------------------------------------

const IID IID_IDirectInput8W = {
    0x4C3A0E61, 0x8B2F, 0x4E57, {0xA1, 0x3D, 0x62, 0x72, 0x6E, 0x44, 0x49, 0x38}};
const IID IID_IDirectInputJoyConfig8 = {
    0x4C3A0E62, 0x8B2F, 0x4E57, {0xA1, 0x3D, 0x62, 0x72, 0x6E, 0x4A, 0x43, 0x38}};

// State reads lay out a whole DIJOYSTATE; the objects need no table of their own here.
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), 0, 0, sizeof(DIJOYSTATE), 0, nullptr};
