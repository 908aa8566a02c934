#include "app/SingleInstance.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/sckipc.h>
#include <wx/snglinst.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const char* const kLockName = "instance.lock";
const char* const kSocketName = "instance.socket";
const char* const kTopic = "brenvik-control-panel";
const char* const kShow = "show";
// A start that finds the lock held waits this long for the holder, which may be starting too, to
// answer.
constexpr auto kAnswerWait = std::chrono::seconds(5);
constexpr auto kAnswerRetry = std::chrono::milliseconds(100);
// Each time the lock is found free but another start takes it first, this one tries again.
constexpr int kAttempts = 3;

// A request on the socket: only "show", and only from a process of this user. The socket lies
// in a folder of this user's alone and is made for the user alone; the peer's credentials are
// checked as well.
class ShowRequest : public wxTCPConnection {
public:
    explicit ShowRequest(std::function<void()> show) : m_show(std::move(show)) {}

    bool OnExec(const wxString&, const wxString& data) override {
        if (data != kShow || !FromThisUser())
            return false;
        wxTheApp->CallAfter(m_show);
        return true;
    }

private:
    bool FromThisUser() const {
        ucred peer{};
        socklen_t size = sizeof peer;
        return m_sock != nullptr &&
               getsockopt(m_sock->GetSocket(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
               peer.uid == getuid();
    }

    std::function<void()> m_show;
};

class ShowServer : public wxTCPServer {
public:
    explicit ShowServer(std::function<void()> show) : m_show(std::move(show)) {}

    // The toolkit owns the connection: it deletes it when the other side disconnects.
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override {
        return topic == kTopic ? new ShowRequest(m_show) : nullptr;
    }

private:
    std::function<void()> m_show;
};

} // namespace

wxString SingleInstance::Folder(wxString& why) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        why = "XDG_RUNTIME_DIR is not set";
        return wxString();
    }
    const wxString folder = wxString::FromUTF8(runtime) + "/brenvik-control-panel";
    const std::string path = folder.utf8_string();
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        why = wxString::Format("%s: %s", folder, wxString::FromUTF8(std::strerror(errno)));
        return wxString();
    }
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != getuid()) {
        why = folder + " is not a folder of this user's";
        return wxString();
    }
    if ((status.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
        why = wxString::Format("%s: %s", folder, wxString::FromUTF8(std::strerror(errno)));
        return wxString();
    }
    return folder;
}

std::unique_ptr<SingleInstance> SingleInstance::ForThisUser() {
    wxString why;
    const wxString folder = Folder(why);
    if (folder.empty()) {
        wxLogInfo("Every start runs on its own: %s", why);
        return nullptr;
    }
    return std::make_unique<SingleInstance>(folder);
}

SingleInstance::SingleInstance(const wxString& folder) : m_folder(folder) {}

// The socket goes before the lock: a start that finds the lock free finds no socket of ours.
SingleInstance::~SingleInstance() {
    m_server.reset();
    m_checker.reset();
}

wxString SingleInstance::LockPath() const {
    return m_folder + "/" + kLockName;
}

wxString SingleInstance::SocketPath() const {
    return m_folder + "/" + kSocketName;
}

void SingleInstance::TakeLock() {
    m_checker = std::make_unique<wxSingleInstanceChecker>();
    // The toolkit tells of a stale lock it removed in a message box; the program says nothing.
    wxLogNull quiet;
    m_checker->Create(kLockName, m_folder + "/");
}

// A lock file that no process holds is left from a run that ended without removing it (it
// crashed), whatever process number it names now, or it was cut short: it is removed before the
// toolkit looks, which would otherwise take a number that is this process's, or none, for a lock.
SingleInstance::Start SingleInstance::Claim() {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!LockHeldElsewhere())
            unlink(LockPath().utf8_string().c_str());
        TakeLock();
        if (!m_checker->IsAnotherRunning() && HoldsLock())
            return Start::First;
        m_checker.reset();
        // Another holds the lock, or has just made it; it may be starting still and not listen
        // yet.
        const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
        while (LockHeldElsewhere()) {
            if (AskToShow())
                return Start::OtherShown;
            if (std::chrono::steady_clock::now() >= deadline)
                return Start::OtherDeaf;
            std::this_thread::sleep_for(kAnswerRetry);
        }
        // It ended meanwhile: the lock is free again.
    }
    return Start::OtherDeaf;
}

// The toolkit's lock is a POSIX record lock on the file, held while its process runs. The
// kernel's list of locks tells who holds it without opening the file: closing any descriptor of
// the file would drop the lock this process holds on it.
std::vector<long> SingleInstance::LockHolders() const {
    std::vector<long> holders;
    struct stat status {};
    if (stat(LockPath().utf8_string().c_str(), &status) != 0)
        return holders;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number;
        std::string kind;
        std::string mode;
        std::string access;
        long pid = 0;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long inode = 0;
        char colon = 0;
        char colon2 = 0;
        fields >> number >> kind;
        if (kind == "->")
            continue; // a process waiting for a lock
        fields >> mode >> access >> pid >> std::hex >> major >> colon >> minor >> colon2 >>
            std::dec >> inode;
        if (fields && kind == "POSIX" && inode == status.st_ino &&
            major == gnu_dev_major(status.st_dev) && minor == gnu_dev_minor(status.st_dev))
            holders.push_back(pid);
    }
    return holders;
}

bool SingleInstance::LockHeldElsewhere() const {
    for (const long holder : LockHolders())
        if (holder != static_cast<long>(getpid()))
            return true;
    return false;
}

bool SingleInstance::HoldsLock() const {
    for (const long holder : LockHolders())
        if (holder == static_cast<long>(getpid()))
            return true;
    return false;
}

bool SingleInstance::AskToShow() const {
    wxLogNull quiet;
    wxTCPClient client;
    const std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection("localhost", SocketPath(), kTopic));
    if (!connection)
        return false;
    const bool asked = connection->Execute(kShow);
    connection->Disconnect();
    return asked;
}

bool SingleInstance::Serve(std::function<void()> show) {
    auto server = std::make_unique<ShowServer>(std::move(show));
    // The toolkit removes a socket file left by a run that crashed, and makes the new one
    // readable and writable by this user alone.
    if (!server->Create(SocketPath()))
        return false;
    m_server = std::move(server);
    return true;
}
