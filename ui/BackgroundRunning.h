// The program running on while its window is closed, so that what it does with the pedal set
// (the device thread, the pages and the shaped set they drive) goes on. Chosen with File > "Keep
// shaping while the window is closed", remembered for this user (wxConfigBase::Get()). While
// chosen, closing the window hides it, the program starts at login with its window hidden, and
// where the desktop has a status area the program's icon there shows the window again or quits.
// File > Quit quits always.
#pragma once

#include "ui/LoginStart.h"

#include <wx/string.h>

#include <functional>
#include <memory>

class StatusIcon;
class wxFrame;

class BackgroundRunning {
public:
    static constexpr const char* kItemLabel = "&Keep shaping while the window is closed";
    static constexpr const char* kItemHelp =
        "Closing the window hides it: the pedal set is shaped on, and the program starts hidden "
        "when you log in";

    explicit BackgroundRunning(std::unique_ptr<LoginStart> login);
    ~BackgroundRunning();

    BackgroundRunning(const BackgroundRunning&) = delete;
    BackgroundRunning& operator=(const BackgroundRunning&) = delete;

    // The window it hides and shows, and how the program quits (as File > Quit does).
    void Attach(wxFrame& frame, std::function<void()> quit);

    // What the user chose last (off until chosen).
    bool Chosen() const;
    // The user ticked or unticked the item: remembered, and the login start follows; a login
    // start that cannot be changed is told in the system's words.
    void Choose(bool on);

    // For the window's close: true when it was hidden instead.
    bool HideInsteadOfClosing();
    // The start asked for the window hidden: it stays so.
    void StartHidden();
    // Shows the window again, raised.
    void ShowWindow();

    // For tests: whether the status icon is there (it is only where the desktop has a status
    // area).
    bool HasStatusIcon() const { return static_cast<bool>(m_icon); }
    StatusIcon* GetStatusIcon() const { return m_icon.get(); }
    // The message that tells of a login start that could not be changed.
    static wxString LoginStartMessage(bool on, const wxString& why);

private:
    // The icon shows while the choice holds or the window is hidden.
    void UpdateIcon();

    // A status icon goes once the toolkit has delivered what was queued for it.
    struct IconRemover {
        void operator()(StatusIcon* icon) const;
    };

    std::unique_ptr<LoginStart> m_login;
    wxFrame* m_frame = nullptr; // the frame owns this object
    std::function<void()> m_quit;
    std::unique_ptr<StatusIcon, IconRemover> m_icon;
};
