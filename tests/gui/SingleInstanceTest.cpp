// One program at a time (Linux): a later start of the built program shows the running one's
// hidden window and ends; the lock and the socket are this user's alone; a stale lock is taken
// over, and a program that does not answer is not run beside.
#include "app/SingleInstance.h"
#include "BackgroundFixture.h"
#include "app/StartOptions.h"

#include <gmock/gmock.h>

#include <wx/config.h>
#include <wx/weakref.h>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace background_test;

// The built program started as a later start, with the test's runtime and configuration
// folders: its exit status, once it has ended, while this process serves its requests.
std::optional<int> RunProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = BRENVIK_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return std::nullopt;
    int status = 0;
    const bool ended = PumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 20000);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return std::nullopt;
    }
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

// A later start, with or without --background, shows the running program's hidden window and
// ends with status 0.
TEST_F(BackgroundTest, ALaterStartShowsTheHiddenWindowAndEnds) {
    const ScopedVariable bridge("NO_AT_BRIDGE", "1");
    wxString why;
    const wxString instanceFolder = SingleInstance::Folder(why);
    ASSERT_FALSE(instanceFolder.empty()) << why;
    EXPECT_EQ(instanceFolder.utf8_string(),
              (folder.Path() / "runtime/brenvik-control-panel").string());
    SingleInstance instance(instanceFolder);
    ASSERT_EQ(instance.Claim(), SingleInstance::Start::First);
    wxConfigBase::Get()->Write("/Background/KeepShaping", true);
    OpenFrame(false);
    ASSERT_FALSE(frame->IsShown());
    wxWeakRef<MainFrame> shown(frame);
    ASSERT_TRUE(instance.Serve([shown] {
        if (shown)
            shown->GetBackground()->ShowWindow();
    }));

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--background"}}) {
        SCOPED_TRACE(arguments.empty() ? "no arguments" : arguments[0]);
        frame->Close(false);
        ASSERT_FALSE(frame->IsShown());

        EXPECT_EQ(RunProgram(arguments), std::optional<int>(0));
        EXPECT_TRUE(PumpUntil([this] { return frame->IsShown(); }, 2000));
    }
}

// The lock and the socket are this user's alone.
TEST_F(BackgroundTest, TheLockAndTheSocketAreThisUsersAlone) {
    const fs::path instanceFolder = folder.Path() / "runtime/brenvik-control-panel";
    fs::create_directory(instanceFolder);
    chmod(instanceFolder.c_str(), 0755);
    wxString why;
    ASSERT_EQ(SingleInstance::Folder(why).utf8_string(), instanceFolder.string()) << why;
    struct stat status {};
    ASSERT_EQ(lstat(instanceFolder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    SingleInstance instance(instanceFolder.string());
    ASSERT_EQ(instance.Claim(), SingleInstance::Start::First);
    ASSERT_TRUE(instance.Serve([] {}));
    ASSERT_EQ(lstat(instance.SocketPath().utf8_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 077, 0u);
    ASSERT_EQ(lstat(instance.LockPath().utf8_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Without a runtime folder there is nothing to check against: every start runs.
    const ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    EXPECT_TRUE(SingleInstance::Folder(why).empty());
    EXPECT_FALSE(why.empty());
}

// A lock left by a run that crashed does not stop the program starting, whatever the file
// names: a process that has ended, a live process that holds no lock (its number given to
// another), or nothing (cut short). A socket file left beside it is replaced.
TEST_F(BackgroundTest, AStaleLockIsTakenOver) {
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"a process that has ended", std::to_string(ended) + "\n"},
        {"a live process without the lock", std::to_string(getppid()) + "\n"},
        {"this process, without the lock", std::to_string(getpid()) + "\n"},
        {"nothing", ""},
    };
    wxString why;
    const wxString instanceFolder = SingleInstance::Folder(why);
    ASSERT_FALSE(instanceFolder.empty()) << why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SingleInstance instance(instanceFolder);
        {
            std::ofstream lock(instance.LockPath().utf8_string());
            lock << c.content;
        }
        chmod(instance.LockPath().utf8_str(), 0600);
        std::ofstream(instance.SocketPath().utf8_string()) << "left over\n";

        EXPECT_EQ(instance.Claim(), SingleInstance::Start::First);
        EXPECT_EQ(std::atoi(ReadWhole(instance.LockPath().utf8_string()).c_str()), getpid());
        EXPECT_TRUE(instance.Serve([] {}));
        struct stat status {};
        ASSERT_EQ(lstat(instance.SocketPath().utf8_str(), &status), 0);
        EXPECT_TRUE(S_ISSOCK(status.st_mode));
    }
    // Gone with the program: the next start finds neither.
    EXPECT_TRUE(NamesIn(instanceFolder.utf8_string()).empty());
}

// A program that holds the lock but never answers (it hangs) keeps a later start from running
// beside it; once it has crashed, its lock is taken over.
TEST_F(BackgroundTest, AHungProgramIsNotRunBesideAndACrashedOneIsTakenOver) {
    wxString why;
    const wxString instanceFolder = SingleInstance::Folder(why);
    ASSERT_FALSE(instanceFolder.empty()) << why;
    SingleInstance instance(instanceFolder);
    const std::string lockPath = instance.LockPath().utf8_string();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t hung = fork();
    if (hung == 0) {
        // Only what is safe after a fork: the lock as the toolkit takes it, then nothing.
        const int file = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = file >= 0 && fcntl(file, F_SETLK, &lock) == 0;
        const char byte = locked ? '1' : '0';
        if (write(ready[1], &byte, 1) != 1 || !locked)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool locked = read(ready[0], &byte, 1) == 1 && byte == '1';
    close(ready[0]);
    if (locked) {
        EXPECT_EQ(instance.Claim(), SingleInstance::Start::OtherDeaf);
    }
    kill(hung, SIGKILL);
    waitpid(hung, nullptr, 0);
    ASSERT_TRUE(locked);

    EXPECT_EQ(instance.Claim(), SingleInstance::Start::First);
    EXPECT_TRUE(instance.Serve([] {}));
}

} // namespace
