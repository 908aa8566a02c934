// The questions of a fuzzed window answered as the action says (PageFuzzTest).
#pragma once

#include <wx/app.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace page_fuzz {

// Answers every question the way the action says, and notes what was asked. While a question is
// open, what is already queued runs, as in the modal loop of a dialog that shows: a second
// question opened from there is one too many.
class Answers : public wxModalDialogHook {
public:
    int answer = 0;
    std::vector<std::string> asked;
    int openAtOnce = 0; // the most questions open at one time
    // What reaches the window while the first question is open (a set goes, comes, is polled).
    std::function<void()> meanwhile;

protected:
    int Enter(wxDialog* dialog) override {
        auto* message = dynamic_cast<wxMessageDialog*>(dialog);
        if (message == nullptr)
            return wxID_NONE;
        asked.push_back(message->GetMessage().utf8_string());
        ++m_open;
        openAtOnce = std::max(openAtOnce, m_open);
        if (meanwhile) {
            const std::function<void()> delivered = std::move(meanwhile);
            meanwhile = nullptr;
            delivered();
        }
        wxTheApp->ProcessPendingEvents();
        --m_open;
        const long style = message->GetMessageDialogStyle();
        std::vector<int> options;
        if ((style & wxYES_NO) != 0) {
            options = {wxID_YES, wxID_NO};
            if ((style & wxCANCEL) != 0)
                options.push_back(wxID_CANCEL);
        } else if ((style & wxCANCEL) != 0) {
            options = {wxID_OK, wxID_CANCEL};
        } else {
            options = {wxID_OK};
        }
        return options[static_cast<std::size_t>(answer) % options.size()];
    }
    void Exit(wxDialog*) override {}

private:
    int m_open = 0;
};

} // namespace page_fuzz
