// One program at a time for this user (Linux). The first start holds a lock in the user's
// runtime folder ($XDG_RUNTIME_DIR/brenvik-control-panel, for this user alone) and listens on a
// Unix socket beside it; a later start finds the lock, asks the first through the socket to show
// its window, and ends. A lock that nobody holds any more (a run that crashed) is taken over.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>
#include <vector>

class wxSingleInstanceChecker;
class wxTCPServer;

class SingleInstance {
public:
    enum class Start {
        First,      // this start runs the program
        OtherShown, // another runs and was asked to show its window
        OtherDeaf,  // another holds the lock but does not answer
    };

    // The folder for the lock and the socket, made for this user alone if need be; empty, with
    // why, where the runtime folder is not set or the folder is not this user's alone.
    static wxString Folder(wxString& why);

    // The user's, in Folder(); null (and logged) where there is none.
    static std::unique_ptr<SingleInstance> ForThisUser();

    explicit SingleInstance(const wxString& folder);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Start Claim();
    // Once claimed: a later start's request runs `show` on the GUI thread, after the handler that
    // took it has returned. False where the socket could not be made.
    bool Serve(std::function<void()> show);

    wxString LockPath() const;
    wxString SocketPath() const;

private:
    // Whether a process other than this one holds the lock file's lock.
    bool LockHeldElsewhere() const;
    // Whether this process holds it (the toolkit took it for this process).
    bool HoldsLock() const;
    // The processes that hold the lock file's lock, by the kernel's list of locks.
    std::vector<long> LockHolders() const;
    bool AskToShow() const;
    void TakeLock();

    wxString m_folder;
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<wxTCPServer> m_server;
};
