/*
 * Lists game controllers as DirectInput instances and makes a device object for the one a caller
 * picks. Enumeration refreshes the shared controller list and packs each entry's index into an
 * instance GUID; creation unpacks that GUID, checks that the list still answers for the index and
 * hands the list and index to a new EvdevDevice. The index is thus all that ties the two calls
 * together. Names read as UTF-8 are widened on the way out.
 */
#include "device/dinput/linux/EvdevDirectInput.h"

#include "device/dinput/VidPid.h"
#include "device/dinput/linux/EvdevDevice.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// The enumeration class that takes in every device.
constexpr DWORD kAllDevices = 0;

// Instances are numbered by their entry in the controller list, which stays the same across
// replug and is never given to another controller: its low 16 bits in Data2, its high ones in
// Data3. The rest of the GUID marks them as ours.
constexpr DWORD kInstanceMark = 0x45564456; // "EVDV"
constexpr BYTE kInstanceTail[8] = {0x8F, 0x12, 'e', 'v', 'd', 'e', 'v', 0};

// Index 70000 is 0x11170, so Data2 becomes 0x1170 and Data3 becomes 0x0001. indexOf reverses this,
// so the two must change together.
GUID instanceGuid(int index) {
    const auto number = static_cast<std::uint32_t>(index);
    GUID guid{
        kInstanceMark, static_cast<WORD>(number & 0xFFFFu), static_cast<WORD>(number >> 16), {}};
    std::copy(std::begin(kInstanceTail), std::end(kInstanceTail), guid.Data4);
    return guid;
}

int indexOf(REFGUID instance) {
    const std::uint32_t number = static_cast<std::uint32_t>(instance.Data2) |
                                 (static_cast<std::uint32_t>(instance.Data3) << 16);
    // Above the largest int the cast below would turn negative and could be taken for the -1 that
    // means "not one of ours".
    if (number > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return -1;
    // Building the GUID again and comparing it whole checks the mark and the tail as well as the
    // number, so a foreign GUID whose middle fields happen to hold a valid index is refused.
    const GUID expected = instanceGuid(static_cast<int>(number));
    return expected == instance ? static_cast<int>(number) : -1;
}

void copyName(const std::wstring& name, WCHAR (&target)[MAX_PATH]) {
    // A longer name is cut to MAX_PATH - 1 characters, which leaves room for the terminator.
    const std::size_t length = std::min(name.size(), static_cast<std::size_t>(MAX_PATH - 1));
    std::copy_n(name.begin(), length, target);
    target[length] = L'\0';
}

DIDEVICEINSTANCEW instanceOf(int index, const EvdevController& controller) {
    DIDEVICEINSTANCEW instance{};
    instance.dwSize = sizeof(DIDEVICEINSTANCEW);
    instance.guidInstance = instanceGuid(index);
    const DWORD vidPid = usb_ids::VidPid(controller.vendor, controller.product);
    // Products are named the usual DirectInput way: VID/PID in the first field, then "PIDVID".
    instance.guidProduct = {vidPid, 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
    copyName(WideFromUtf8(controller.name), instance.tszInstanceName);
    copyName(WideFromUtf8(controller.productName), instance.tszProductName);
    return instance;
}

} // namespace

// Decodes one character at a time: the lead byte gives the length and the top bits, and each
// following byte adds six more. C3 A9 starts with code 3, and (3 << 6) | 0x29 gives 0xE9.
std::wstring WideFromUtf8(const std::string& text) {
    constexpr wchar_t kReplacement = 0xFFFD;
    std::wstring wide;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
        }
        // The length is checked first, so a sequence cut off by the end of the text is never read
        // past it. A stray continuation byte leaves length at 0 and fails here too.
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            wide += kReplacement;
            // Only one byte is skipped, so a broken sequence doesn't swallow the good character
            // after it: C3 41 becomes U+FFFD and then "A".
            ++i;
            continue;
        }
        // wchar_t has 32 bits on Linux, so a character past U+FFFF needs no surrogate pair.
        wide += static_cast<wchar_t>(code);
        i += static_cast<std::size_t>(length);
    }
    return wide;
}

EvdevDirectInput::EvdevDirectInput(std::shared_ptr<EvdevSystem> system, Turns turns)
    : m_controllers(std::make_shared<EvdevControllerList>(std::move(system))) {
    if (turns == Turns::AlsoFromThread)
        m_turns = std::make_unique<EvdevListTurns>(m_controllers);
}

HRESULT EvdevDirectInput::QueryInterface(REFIID riid, void** object) {
    return QueryOwnDirectInput(this, riid, object, false);
}

HRESULT EvdevDirectInput::CreateDevice(REFGUID instance, LPDIRECTINPUTDEVICE8W* device,
                                       LPUNKNOWN outer) {
    if (device == nullptr)
        return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (outer != nullptr)
        return E_NOINTERFACE;
    // A GUID that isn't ours and an index the list has no controller for get the same answer.
    const int index = indexOf(instance);
    if (index < 0 || !m_controllers->Controller(index))
        return DIERR_DEVICENOTREG;
    *device = new EvdevDevice(m_controllers, index);
    return DI_OK;
}

HRESULT EvdevDirectInput::EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKW callback,
                                      LPVOID context, DWORD) {
    if (callback == nullptr)
        return DIERR_INVALIDPARAM;
    // Asking for another class, such as keyboards, succeeds without a single callback.
    if (devClass != DI8DEVCLASS_GAMECTRL && devClass != kAllDevices)
        return DI_OK;
    // Only controllers plugged in now are found, so every one counts as attached.
    for (const int index : m_controllers->Refresh()) {
        // The list is asked again for each index, and an entry it no longer answers for is passed
        // over without ending the enumeration.
        const auto controller = m_controllers->Controller(index);
        if (!controller)
            continue;
        const DIDEVICEINSTANCEW instance = instanceOf(index, *controller);
        // The callback gets a pointer to a local that lasts for this pass only, so it must copy
        // what it wants to keep.
        if (callback(&instance, context) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}
