// A crowded desktop for the bench: sleeping processes of this user, each holding descriptors on
// files, as many programs hold on a desktop. They end when the object goes, and with the process
// that made them however it ends (the kernel kills them when their parent dies).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

class ProcessCrowd {
public:
    // `processes` sleepers, each with `descriptors` descriptors open on `file` (an ordinary
    // file); returns once all of them hold them.
    ProcessCrowd(int processes, int descriptors, const std::string& file);
    ~ProcessCrowd();
    ProcessCrowd(const ProcessCrowd&) = delete;
    ProcessCrowd& operator=(const ProcessCrowd&) = delete;

    int Processes() const { return static_cast<int>(m_children.size()); }

private:
    std::vector<pid_t> m_children;
};

} // namespace bench
