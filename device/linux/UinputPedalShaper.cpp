/*
 * Keeps one running ShapedSet per target key and reports refusals as text. Shape updates a set in
 * place when its axes still fit and otherwise destroys and remakes it; destroying a set also joins
 * its thread.
 */
#include "device/linux/UinputPedalShaper.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

std::optional<std::string> UinputPedalShaper::Shape(const pedal_shaping::Target& target,
                                                    const pedal_set::SetCalibration& calibration,
                                                    const pedal_shaping::Settings& settings) {
    // The combined axis is fixed when a virtual set is made. An old set still holding the grab
    // would make the new one's grab fail with EBUSY.
    auto found = m_sets.find(target.key);
    if (found != m_sets.end() && found->second->Combined() == settings.combined)
        return found->second->Update(target, calibration, settings);
    // A new set, or one whose axes change: the old virtual set (and its grab) goes first.
    if (found != m_sets.end())
        m_sets.erase(found);
    std::string why;
    auto set = ShapedSet::Make(target, calibration, settings, why);
    // A set can come together with a reason: it runs at rest and is kept, and the reason is still
    // returned.
    if (set)
        m_sets.emplace(target.key, std::move(set));
    if (why.empty())
        return std::nullopt;
    return why;
}

void UinputPedalShaper::Stop(const std::string& key) {
    m_sets.erase(key);
}

std::optional<std::string> UinputPedalShaper::Unavailable() const {
    const int fd = ::open(kUinputNode, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string(kUinputNode) + ": " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
}

std::string UinputPedalShaper::ShapedNode(const std::string& key) const {
    const auto found = m_sets.find(key);
    return found == m_sets.end() ? std::string() : found->second->Node();
}

namespace platform {
std::unique_ptr<PedalShaper> MakePedalShaper() {
    return std::make_unique<UinputPedalShaper>();
}
bool MakesShapedSets() {
    return true;
}
} // namespace platform
