#include "ui/BackgroundRunning.h"

#include "ui/OneQuestion.h"
#include "ui/StatusIcon.h"

#include <wx/config.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <utility>

namespace {
const char* const kEntry = "/Background/KeepShaping";
} // namespace

void BackgroundRunning::IconRemover::operator()(StatusIcon* icon) const {
    icon->RemoveIcon();
    icon->Destroy();
}

BackgroundRunning::BackgroundRunning(std::unique_ptr<LoginStart> login)
    : m_login(std::move(login)) {}

BackgroundRunning::~BackgroundRunning() = default;

void BackgroundRunning::Attach(wxFrame& frame, std::function<void()> quit) {
    m_frame = &frame;
    m_quit = std::move(quit);
    UpdateIcon();
}

bool BackgroundRunning::Chosen() const {
    const wxConfigBase* config = wxConfigBase::Get();
    bool chosen = false;
    return config != nullptr && config->Read(kEntry, &chosen) && chosen;
}

void BackgroundRunning::Choose(bool on) {
    if (wxConfigBase* config = wxConfigBase::Get()) {
        config->Write(kEntry, on);
        config->Flush();
    }
    wxString why;
    const bool changed = m_login == nullptr || (on ? m_login->Enable(why) : m_login->Disable(why));
    UpdateIcon();
    if (changed || m_frame == nullptr)
        return;
    question::TellAfter(*m_frame, [this, on, why] {
        wxMessageDialog dialog(m_frame, LoginStartMessage(on, why), "Brenvik Control Panel",
                               wxOK | wxICON_WARNING);
        question::Show(dialog);
    });
}

wxString BackgroundRunning::LoginStartMessage(bool on, const wxString& why) {
    return wxString(on ? "Brenvik Control Panel will not start when you log in. "
                       : "Brenvik Control Panel will still start when you log in. ") +
           "Its autostart entry could not be " + (on ? "written" : "removed") + ":\n" + why;
}

bool BackgroundRunning::HideInsteadOfClosing() {
    if (m_frame == nullptr || !Chosen())
        return false;
    m_frame->Hide();
    UpdateIcon();
    return true;
}

void BackgroundRunning::StartHidden() {
    UpdateIcon();
}

void BackgroundRunning::ShowWindow() {
    if (m_frame == nullptr)
        return;
    m_frame->Show();
    m_frame->Iconize(false);
    m_frame->Raise();
    UpdateIcon();
}

void BackgroundRunning::UpdateIcon() {
    const bool wanted =
        m_frame != nullptr && (Chosen() || !m_frame->IsShown()) && wxTaskBarIcon::IsAvailable();
    if (wanted && !m_icon)
        m_icon.reset(new StatusIcon([this] { ShowWindow(); },
                                    [this] {
                                        if (m_quit)
                                            m_quit();
                                    }));
    else if (!wanted)
        m_icon.reset();
}
