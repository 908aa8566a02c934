// A file descriptor owned by the keeping program's code, and errno's text for its messages.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace keep {

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
    // Closes now and answers whether close succeeded.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// "<what>: <errno's text>", from errno as the failed call left it.
inline std::string ErrnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

} // namespace keep
