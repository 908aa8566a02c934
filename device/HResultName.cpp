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
template <class Value> constexpr HRESULT asResult(Value value) {
    return static_cast<HRESULT>(static_cast<std::uint32_t>(value));
}

const NamedResult kNames[] = {
    {asResult(DI_OK), "DI_OK"},
    {asResult(S_FALSE), "S_FALSE"},
    {asResult(DIERR_UNPLUGGED), "DIERR_UNPLUGGED"},
    {asResult(E_ACCESSDENIED), "E_ACCESSDENIED"},
    {asResult(DIERR_INVALIDPARAM), "DIERR_INVALIDPARAM"},
    {asResult(DIERR_NOTACQUIRED), "DIERR_NOTACQUIRED"},
    {asResult(DIERR_NOTINITIALIZED), "DIERR_NOTINITIALIZED"},
    {asResult(DIERR_INPUTLOST), "DIERR_INPUTLOST"},
    {asResult(DIERR_UNSUPPORTED), "DIERR_UNSUPPORTED"},
    {asResult(DIERR_DEVICENOTREG), "DIERR_DEVICENOTREG"},
    {asResult(E_FAIL), "E_FAIL"},
    {asResult(E_POINTER), "E_POINTER"},
    {asResult(E_NOINTERFACE), "E_NOINTERFACE"},
    // Not declared by every SDK this builds against; the values are Windows' own.
    {asResult(0x8007000Eu), "E_OUTOFMEMORY"},
    {asResult(0x80070006u), "E_HANDLE"},
    {asResult(0x80070002u), "DIERR_NOTFOUND"},
    {asResult(0x8000FFFFu), "E_UNEXPECTED"},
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
