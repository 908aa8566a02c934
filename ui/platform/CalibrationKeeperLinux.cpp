// The keeper on Linux: udev's hardware database holds the calibration (the keeping program
// writes it as root), started through polkit's pkexec.
#include "ui/CalibrationKeeper.h"

#include "keep/KeptCalibration.h"

#include <wx/app.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef BRENVIK_KEEP_HELPER_PATH
#error "BRENVIK_KEEP_HELPER_PATH names the installed keeping program"
#endif

namespace {

constexpr const char* kPkexec = "/usr/bin/pkexec";

// pkexec's own exit statuses.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

CalibrationKeeper::Outcome OutcomeOf(int status) {
    switch (status) {
    case keep::kExitKept:
        return CalibrationKeeper::Outcome::Kept;
    case kPkexecDismissed:
        return CalibrationKeeper::Outcome::Dismissed;
    case kPkexecNotAuthorised:
        return CalibrationKeeper::Outcome::NoPermission;
    default:
        return CalibrationKeeper::Outcome::Failed;
    }
}

// Ends with the keeping program and reports how it went; deletes itself then.
class KeepingProcess : public wxProcess {
public:
    explicit KeepingProcess(CalibrationKeeper::Done done) : m_done(std::move(done)) {
        // Its standard streams are pipes, never the terminal the panel was started from.
        Redirect();
    }

    void OnTerminate(int, int status) override {
        m_done(OutcomeOf(status), status);
        delete this;
    }

private:
    CalibrationKeeper::Done m_done;
};

class PkexecKeeper : public CalibrationKeeper {
public:
    std::optional<Axes> Kept(std::uint16_t vendor, std::uint16_t product) override {
        if (!keep::IsKnownProduct(vendor, product))
            return std::nullopt;
        std::ifstream file(keep::KeepPaths::Installed().hwdbDirectory + "/" +
                           keep::KeptFileName(product));
        if (!file)
            return std::nullopt;
        std::ostringstream text;
        text << file.rdbuf();
        const auto kept = keep::ParseKeptFile(text.str());
        if (!kept)
            return std::nullopt;
        Axes axes{};
        for (std::size_t axis = 0; axis < axes.size(); ++axis)
            axes[axis] = {(*kept)[axis].min, (*kept)[axis].center, (*kept)[axis].max};
        return axes;
    }

    void Keep(std::uint16_t vendor, std::uint16_t product, const Axes& axes, Done done) override {
        if (!keep::IsKnownProduct(vendor, product) || ::access(kPkexec, X_OK) != 0) {
            wxTheApp->CallAfter([done] { done(Outcome::NoPermission, kPkexecNotAuthorised); });
            return;
        }
        keep::SetCalibration calibration{};
        for (std::size_t axis = 0; axis < axes.size(); ++axis)
            calibration[axis] = {axes[axis].min, axes[axis].center, axes[axis].max};
        std::vector<std::string> arguments{kPkexec, BRENVIK_KEEP_HELPER_PATH};
        const std::vector<std::string> given = keep::FormatArguments(product, calibration);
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
            wxTheApp->CallAfter([done] { done(Outcome::NoPermission, kPkexecNotAuthorised); });
        }
    }
};

} // namespace

std::unique_ptr<CalibrationKeeper> CreateSystemCalibrationKeeper() {
    return std::make_unique<PkexecKeeper>();
}
