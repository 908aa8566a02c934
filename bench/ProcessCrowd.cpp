#include "bench/ProcessCrowd.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {

// The child's life: nothing but its descriptors, until it is killed. Only calls that are safe
// after fork.
[[noreturn]] void Sleep(pid_t parent, int ready, int descriptors, const char* file) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(0);
    // Its descriptors are the files only: what it inherited goes.
    for (int fd = 0; fd < 1024; ++fd)
        if (fd != ready)
            ::close(fd);
    for (int held = 0; held < descriptors; ++held)
        if (::open(file, O_RDONLY | O_CLOEXEC) < 0)
            ::_exit(1);
    const char done = 1;
    if (::write(ready, &done, 1) != 1)
        ::_exit(1);
    ::close(ready);
    for (;;)
        ::pause();
}

} // namespace

ProcessCrowd::ProcessCrowd(int processes, int descriptors, const std::string& file) {
    int ready[2];
    if (::pipe(ready) != 0) {
        std::perror("bench_run: pipe");
        std::exit(1);
    }
    const pid_t parent = ::getpid();
    for (int child = 0; child < processes; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            Sleep(parent, ready[1], descriptors, file.c_str());
        }
        if (pid < 0) {
            std::perror("bench_run: fork");
            break;
        }
        m_children.push_back(pid);
    }
    ::close(ready[1]);
    // Each child says once it holds its descriptors; one that failed closes its end unsaid.
    int holding = 0;
    char done = 0;
    while (holding < Processes() && ::read(ready[0], &done, 1) == 1)
        ++holding;
    ::close(ready[0]);
    if (holding < Processes()) {
        std::fprintf(stderr, "bench_run: %d of %d processes of the crowd hold their files\n",
                     holding, Processes());
        std::exit(1);
    }
}

ProcessCrowd::~ProcessCrowd() {
    for (const pid_t pid : m_children)
        ::kill(pid, SIGKILL);
    for (const pid_t pid : m_children)
        ::waitpid(pid, nullptr, 0);
}

} // namespace bench
