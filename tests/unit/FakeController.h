// A controller as the model of the kernel (FakeEvdevSystem) plugs it in: its ids, names, port
// and capabilities, and its capability bitmaps as sysfs prints them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

struct FakeController {
    // Unset: the lowest free number, as the kernel hands them out. Set: that node, which must be
    // free and, with a minor, the kernel's one for the name (event5 is 13:69).
    std::optional<std::string> event;
    std::optional<unsigned> minor;
    std::uint16_t vendor = 0x1DD2;
    std::uint16_t product = 0x22D0;
    std::string name = "Brenvik PX7 Pedals";
    std::string serial;
    std::string phys;
    // Set: the controller sits on a USB device with this product string.
    std::optional<std::string> usbProduct;
    std::vector<unsigned> abs{0x03, 0x04, 0x05};
    std::vector<unsigned> keys;
    std::vector<unsigned> properties;
};

// A capability bitmap as sysfs prints it.
inline std::string SysfsBitmap(const std::vector<unsigned>& bits) {
    std::vector<std::uint64_t> words(1, 0);
    for (const unsigned bit : bits) {
        if (words.size() <= bit / 64)
            words.resize(bit / 64 + 1, 0);
        words[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    // The most significant word first, without leading zero words; inner words in full.
    while (words.size() > 1 && words.back() == 0)
        words.pop_back();
    std::string text;
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        char part[20];
        std::snprintf(part, sizeof(part), "%llx", static_cast<unsigned long long>(*word));
        text += (text.empty() ? "" : " ") + std::string(part);
    }
    return text;
}
