// The Games tab's reader on Linux: the kernel's axes through the set's event node, udev's record,
// this user's access and the programs that hold the node open, read through the DirectInput
// layer's access to the system (the real calls, or a model in tests).
#include "ui/platform/GamesSystemLinux.h"

#include "device/dinput/linux/EvdevControllers.h"
#include "device/dinput/linux/EvdevSystem.h"
#include "ui/platform/NodeHoldersLinux.h"

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <sstream>
#include <utility>

namespace {

constexpr unsigned kAxisCodes[] = {0x03, 0x04, 0x05}; // ABS_RX, ABS_RY, ABS_RZ
// EVIOCGBIT's types: 0 for the bitmap of event types, then EV_KEY, EV_REL and EV_ABS.
constexpr unsigned kEventTypes = 0, kEvKey = 0x01, kEvRel = 0x02, kEvAbs = 0x03;

bool AllDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    return true;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The event types and codes an open node reports; nothing when the kernel does not say.
std::optional<games::Capabilities> CapabilitiesOf(EvdevSystem& system, int fd) {
    games::Capabilities capabilities;
    const std::pair<unsigned, std::vector<std::uint8_t>*> bitmaps[] = {
        {kEventTypes, &capabilities.types},
        {kEvKey, &capabilities.keys},
        {kEvRel, &capabilities.rel},
        {kEvAbs, &capabilities.abs}};
    for (const auto& [type, bits] : bitmaps)
        if (system.GetBits(fd, type, *bits) < 0)
            return std::nullopt;
    return capabilities;
}

class EvdevGamesSystem : public GamesSystem {
public:
    EvdevGamesSystem(std::shared_ptr<EvdevSystem> system, int ownPid, long ticksPerSecond)
        : m_system(std::move(system)), m_ticksPerSecond(ticksPerSecond > 0 ? ticksPerSecond : 100),
          m_holders(m_system, ownPid) {}

    std::array<std::optional<games::KernelAxis>, 3> ReadSetAxes(const SetNode& set) override {
        std::array<std::optional<games::KernelAxis>, 3> axes;
        if (!m_file.IsOpen() || m_open != set) {
            m_file.Reset();
            const int fd = m_system->Open(set.node, false);
            if (fd < 0)
                return axes;
            m_file = EvdevFile(m_system, fd);
            // A descriptor stays with the device it was opened on: checked once, it reads the
            // set's axes until the set goes.
            if (!set.sysPath.empty() && !NodeBelongsTo(*m_system, m_file.Get(), set.sysPath)) {
                m_file.Reset();
                return axes;
            }
            m_open = set;
            // A device's capabilities never change: read once for the descriptor.
            m_capabilities = CapabilitiesOf(*m_system, m_file.Get());
        }
        for (std::size_t axis = 0; axis < axes.size(); ++axis) {
            AbsInfo info{};
            if (m_system->GetAbs(m_file.Get(), kAxisCodes[axis], info) < 0) {
                // Gone or refused: opened afresh at the next read (a replugged set has a new
                // node behind the same name).
                m_file.Reset();
                return {};
            }
            axes[axis] =
                games::KernelAxis{info.value, info.minimum, info.maximum, info.fuzz, info.flat};
        }
        return axes;
    }

    // The facts are read by the node's name: they are the set's only if the name stood for the
    // set's node before and after.
    std::optional<games::SystemFacts> ReadSetFacts(const SetNode& set,
                                                   const std::string& shapedNode) override {
        if (!isTheSets(set))
            return std::nullopt;
        const std::string& node = set.node;
        games::SystemFacts facts;
        // udev's control socket exists while its daemon runs (libudev's own test).
        facts.udevRunning = m_system->Exists("/run/udev/control");
        facts.inContainer =
            m_system->Exists("/.flatpak-info") || m_system->Exists("/run/host/container-manager");
        facts.udevRecord = udevRecordOf(node);
        facts.mayRead = m_system->MayAccess(node, false);
        facts.mayWrite = m_system->MayAccess(node, true);
        facts.axes = ReadSetAxes(set);
        if (m_file.IsOpen())
            facts.capabilities = m_capabilities;
        if (!shapedNode.empty()) {
            games::ShapedFacts shaped;
            shaped.node = shapedNode;
            shaped.udevRecord = udevRecordOf(shapedNode);
            shaped.capabilities = shapedCapabilities(shapedNode);
            facts.shaped = std::move(shaped);
        }
        // Both nodes' holders in one look over the processes.
        const auto holders = shapedNode.empty() ? m_holders.FindEach({node})
                                                : m_holders.FindEach({node, shapedNode});
        facts.programs = programsOf(holders.at(0));
        if (facts.shaped)
            facts.shaped->programs = programsOf(holders.at(1));
        if (!isTheSets(set))
            return std::nullopt;
        return facts;
    }

    std::optional<double> SecondsSinceBoot() override {
        const auto uptime = m_system->ReadTextFile("/proc/uptime");
        if (!uptime)
            return std::nullopt;
        std::istringstream fields(*uptime);
        double seconds = 0;
        if (!(fields >> seconds))
            return std::nullopt;
        return seconds;
    }

private:
    bool isTheSets(const SetNode& set) {
        return set.sysPath.empty() ||
               m_system->ResolvePath("/sys/class/input/" + BaseName(set.node)) == set.sysPath;
    }

    // udev's database entry for the node, found by its device number.
    std::optional<std::string> udevRecordOf(const std::string& node) {
        if (const auto number =
                m_system->ReadTextFile("/sys/class/input/" + BaseName(node) + "/dev"))
            return m_system->ReadTextFile("/run/udev/data/c" + *number);
        return std::nullopt;
    }

    // Read once for each shaped set: opening its node is an open that the holders' watch notes
    // (and answers by reading every process again). Another shaped set under the same name is
    // another file; where the system does not tell files apart, the node is read every time.
    std::optional<games::Capabilities> shapedCapabilities(const std::string& node) {
        const std::optional<FileStatus> file = m_system->Status(node);
        if (file && m_shapedRead && m_shapedNode == node && m_shapedFile &&
            m_shapedFile->SameFile(*file))
            return m_shapedCapabilities;
        std::optional<games::Capabilities> capabilities;
        const int fd = m_system->Open(node, false);
        if (fd >= 0) {
            const EvdevFile open(m_system, fd);
            capabilities = CapabilitiesOf(*m_system, open.Get());
        }
        m_shapedNode = node;
        m_shapedFile = file;
        m_shapedRead = capabilities.has_value();
        m_shapedCapabilities = capabilities;
        return capabilities;
    }

    // The processes `pids` as the checks name them.
    std::vector<games::OpenProgram> programsOf(const std::vector<int>& pids) {
        std::vector<games::OpenProgram> programs;
        for (const int pid : pids) {
            const std::string process = "/proc/" + std::to_string(pid);
            games::OpenProgram program;
            program.pid = pid;
            program.name = m_system->ReadTextFile(process + "/comm").value_or(std::to_string(pid));
            program.startedAfterBoot = startOf(process);
            programs.push_back(std::move(program));
        }
        return programs;
    }

    // Field 22 of /proc/<pid>/stat: the start, in clock ticks after boot. The name before it
    // (field 2, in parentheses) may hold spaces and parentheses itself.
    std::optional<double> startOf(const std::string& process) {
        const auto stat = m_system->ReadTextFile(process + "/stat");
        if (!stat)
            return std::nullopt;
        const std::size_t close = stat->rfind(')');
        if (close == std::string::npos)
            return std::nullopt;
        std::istringstream fields(stat->substr(close + 1));
        std::string field;
        for (int number = 3; fields >> field; ++number)
            if (number == 22)
                return AllDigits(field)
                           ? std::optional<double>(std::stod(field) /
                                                   static_cast<double>(m_ticksPerSecond))
                           : std::nullopt;
        return std::nullopt;
    }

    const std::shared_ptr<EvdevSystem> m_system;
    const long m_ticksPerSecond;
    NodeHolders m_holders; // of the set's node and the shaped set's

    EvdevFile m_file;
    SetNode m_open;                                    // what m_file was opened for
    std::optional<games::Capabilities> m_capabilities; // of m_file's device
    // The shaped set's capabilities as last read, and which file they were read from.
    std::string m_shapedNode;
    std::optional<FileStatus> m_shapedFile;
    std::optional<games::Capabilities> m_shapedCapabilities;
    bool m_shapedRead = false;
};

} // namespace

std::unique_ptr<GamesSystem> CreateSystemGamesSystem() {
    return CreateEvdevGamesSystem(LinuxEvdevSystem(), static_cast<int>(::getpid()),
                                  ::sysconf(_SC_CLK_TCK));
}

const char* NoGamesSystemNote() {
    return "This pedal set has no device of the kernel's: games do not see it.";
}

bool GamesReadKernelLimits() {
    return true;
}

std::unique_ptr<GamesSystem> CreateEvdevGamesSystem(std::shared_ptr<EvdevSystem> system, int ownPid,
                                                    long ticksPerSecond) {
    return std::make_unique<EvdevGamesSystem>(std::move(system), ownPid, ticksPerSecond);
}
