#include "device/HResultName.h"

#include <cstdint>
#include <cstdio>

namespace {

struct NamedResult {
    HRESULT result;
    const char* name;
};

// The SDK spells some of these as plain unsigned numbers: each is taken as the 32-bit pattern
// it is.
template <class Value> constexpr HRESULT AsResult(Value value) {
    return static_cast<HRESULT>(static_cast<std::uint32_t>(value));
}

const NamedResult kNames[] = {
    {AsResult(DI_OK), "DI_OK"},
    {AsResult(S_FALSE), "S_FALSE"},
    {AsResult(DIERR_UNPLUGGED), "DIERR_UNPLUGGED"},
    {AsResult(E_ACCESSDENIED), "E_ACCESSDENIED"},
    {AsResult(DIERR_INVALIDPARAM), "DIERR_INVALIDPARAM"},
    {AsResult(DIERR_NOTACQUIRED), "DIERR_NOTACQUIRED"},
    {AsResult(DIERR_NOTINITIALIZED), "DIERR_NOTINITIALIZED"},
    {AsResult(DIERR_INPUTLOST), "DIERR_INPUTLOST"},
    {AsResult(DIERR_UNSUPPORTED), "DIERR_UNSUPPORTED"},
    {AsResult(DIERR_DEVICENOTREG), "DIERR_DEVICENOTREG"},
    {AsResult(E_FAIL), "E_FAIL"},
    {AsResult(E_POINTER), "E_POINTER"},
    {AsResult(E_NOINTERFACE), "E_NOINTERFACE"},
    // Not declared by every SDK this builds against; the values are Windows' own.
    {AsResult(0x8007000Eu), "E_OUTOFMEMORY"},
    {AsResult(0x80070006u), "E_HANDLE"},
    {AsResult(0x80070002u), "DIERR_NOTFOUND"},
    {AsResult(0x8000FFFFu), "E_UNEXPECTED"},
};

} // namespace

std::string HResultName(HRESULT result) {
    for (const NamedResult& named : kNames)
        if (named.result == result)
            return named.name;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "0x%08X",
                  static_cast<unsigned>(static_cast<std::uint32_t>(result)));
    return digits;
}
