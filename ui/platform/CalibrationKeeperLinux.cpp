// The keeper on Linux: udev's hardware database holds the calibration (the keeping program
// writes it as root), started through polkit's pkexec. What is kept is read from the compiled
// database, as udev applies it at the next plug, not from the file alone.
#include "ui/CalibrationKeeper.h"

#include "keep/KeptCalibration.h"

#include <systemd/sd-hwdb.h>

#include <wx/app.h>
#include <wx/process.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef BRENVIK_KEEP_HELPER_PATH
#error "BRENVIK_KEEP_HELPER_PATH names the installed keeping program"
#endif

namespace {

constexpr const char* kPkexec = "/usr/bin/pkexec";

// The compiled databases udev's library may open, first found first: systemd's list.
constexpr const char* kSystemDatabases[] = {
    "/etc/systemd/hwdb/hwdb.bin", "/etc/udev/hwdb.bin",     "/usr/lib/systemd/hwdb/hwdb.bin",
    "/lib/systemd/hwdb/hwdb.bin", "/usr/lib/udev/hwdb.bin", "/lib/udev/hwdb.bin"};

std::atomic<std::uint64_t> databaseReads{0};

// Which file a database path is now: the database is compiled anew into a file that replaces the
// old one, so a new database is a new file, or the same file written again.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

FileIdentity IdentityOf(const char* path) {
    struct stat status {};
    if (::stat(path, &status) != 0)
        return {};
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

// pkexec's own exit statuses.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

CalibrationKeeper::Outcome OutcomeOf(int status) {
    switch (status) {
    case keep::kExitKept:
        return CalibrationKeeper::Outcome::Kept;
    case keep::kExitKeptNotApplied:
        return CalibrationKeeper::Outcome::KeptNotApplied;
    case kPkexecDismissed:
        return CalibrationKeeper::Outcome::Dismissed;
    case kPkexecNotAuthorised:
        return CalibrationKeeper::Outcome::NoPermission;
    default:
        return CalibrationKeeper::Outcome::Failed;
    }
}

// Everything left in a stream of the ended program.
std::string Drain(wxInputStream* stream) {
    std::string text;
    if (stream == nullptr)
        return text;
    char buffer[1024];
    while (stream->CanRead()) {
        stream->Read(buffer, sizeof buffer);
        const std::size_t count = stream->LastRead();
        if (count == 0)
            break;
        text.append(buffer, count);
    }
    return text;
}

// Ends with the keeping program and reports how it went, with what it wrote; deletes itself
// then.
class KeepingProcess : public wxProcess {
public:
    explicit KeepingProcess(CalibrationKeeper::Done done) : m_done(std::move(done)) {
        // Its standard streams are pipes, never the terminal the panel was started from.
        Redirect();
    }

    void OnTerminate(int, int status) override {
        std::string said = Drain(GetErrorStream());
        said += Drain(GetInputStream());
        while (!said.empty() && (said.back() == '\n' || said.back() == ' '))
            said.pop_back();
        m_done(OutcomeOf(status), status, said);
        delete this;
    }

private:
    CalibrationKeeper::Done m_done;
};

// udev's compiled hardware database, opened for one look-up.
class HardwareDatabase {
public:
    explicit HardwareDatabase(const std::string& path) {
        ++databaseReads;
        if (path.empty())
            m_result = sd_hwdb_new(&m_hwdb);
        else
            m_result = sd_hwdb_new_from_path(path.c_str(), &m_hwdb);
    }
    ~HardwareDatabase() { sd_hwdb_unref(m_hwdb); }
    HardwareDatabase(const HardwareDatabase&) = delete;
    HardwareDatabase& operator=(const HardwareDatabase&) = delete;

    bool IsOpen() const { return m_result >= 0 && m_hwdb != nullptr; }
    std::optional<std::string> Get(const std::string& match, const std::string& key) const {
        const char* value = nullptr;
        if (sd_hwdb_get(m_hwdb, match.c_str(), key.c_str(), &value) < 0 || value == nullptr)
            return std::nullopt;
        return std::string(value);
    }

private:
    sd_hwdb* m_hwdb = nullptr;
    int m_result = -1;
};

class PkexecKeeper : public CalibrationKeeper {
public:
    // An empty path: the database udev uses.
    explicit PkexecKeeper(std::string database) : m_database(std::move(database)) {}

    // Read once for each database the system compiles: the page asks after every write, for
    // every page of the product and for its Games tab.
    std::optional<pedal_set::SetCalibration> Kept(std::uint16_t vendor,
                                                  std::uint16_t product) override {
        if (!pedal_set::IsKnownProduct(vendor, product))
            return std::nullopt;
        const std::vector<FileIdentity> identity = DatabaseIdentity();
        if (identity != m_cache->readFrom) {
            m_cache->kept.clear();
            m_cache->readFrom = identity;
        }
        const auto known = m_cache->kept.find(product);
        if (known != m_cache->kept.end())
            return known->second;
        return m_cache->kept[product] = ReadKept(product);
    }

    void Keep(std::uint16_t vendor, std::uint16_t product, const pedal_set::SetCalibration& axes,
              Done done) override {
        // Whatever the keeping program did, what is kept is read again: a database compiled
        // within the same clock tick as the one read before looks the same from outside.
        m_cache->kept.clear();
        // The program may end after the keeper is gone (the window closed meanwhile).
        const std::weak_ptr<Cache> cache = m_cache;
        StartKeeping(vendor, product, axes,
                     [cache, done](Outcome outcome, int status, const std::string& said) {
                         if (const auto kept = cache.lock())
                             kept->kept.clear();
                         done(outcome, status, said);
                     });
    }

private:
    std::vector<FileIdentity> DatabaseIdentity() const {
        std::vector<FileIdentity> identity;
        if (!m_database.empty()) {
            identity.push_back(IdentityOf(m_database.c_str()));
            return identity;
        }
        for (const char* path : kSystemDatabases)
            identity.push_back(IdentityOf(path));
        return identity;
    }

    std::optional<pedal_set::SetCalibration> ReadKept(std::uint16_t product) const {
        const HardwareDatabase database(m_database);
        if (!database.IsOpen())
            return std::nullopt;
        const std::string match = keep::KeptMatch(product);
        const auto kept = keep::KeptInDatabase(
            [&database, &match](const std::string& key) { return database.Get(match, key); });
        if (!kept)
            return std::nullopt;
        return kept;
    }

    static void StartKeeping(std::uint16_t vendor, std::uint16_t product,
                             const pedal_set::SetCalibration& axes, const Done& done) {
        if (!pedal_set::IsKnownProduct(vendor, product) || ::access(kPkexec, X_OK) != 0) {
            wxTheApp->CallAfter(
                [done] { done(Outcome::NoPermission, kPkexecNotAuthorised, std::string()); });
            return;
        }
        std::vector<std::string> arguments{kPkexec, BRENVIK_KEEP_HELPER_PATH};
        const std::vector<std::string> given = keep::FormatArguments(product, axes);
        arguments.insert(arguments.end(), given.begin(), given.end());
        std::vector<const char*> argv;
        argv.reserve(arguments.size() + 1);
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);

        auto* process = new KeepingProcess(done);
        // A session of its own has no controlling terminal, so pkexec asks through the
        // desktop's authentication agent and never on a terminal.
        if (wxExecute(argv.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, process) == 0) {
            delete process;
            wxTheApp->CallAfter(
                [done] { done(Outcome::NoPermission, kPkexecNotAuthorised, std::string()); });
        }
    }

    // What is kept, by product, as read from the databases that had `readFrom`'s identity.
    struct Cache {
        std::map<std::uint16_t, std::optional<pedal_set::SetCalibration>> kept;
        std::vector<FileIdentity> readFrom;
    };

    std::string m_database;
    std::shared_ptr<Cache> m_cache = std::make_shared<Cache>();
};

} // namespace

std::uint64_t KeptDatabaseReads() {
    return databaseReads;
}

std::unique_ptr<CalibrationKeeper> CreateSystemCalibrationKeeper() {
    return std::make_unique<PkexecKeeper>(std::string());
}

std::unique_ptr<CalibrationKeeper> CreateSystemCalibrationKeeper(const std::string& database) {
    return std::make_unique<PkexecKeeper>(database);
}
