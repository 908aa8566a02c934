// The word under a pedal set page's header on what the set holds: always the latest of a write
// the set took, a write it refused (with the system's reason), a load of what it holds, and
// values typed into the raw fields that it does not hold yet. The time comes from a clock the
// tests can set.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

class wxStaticText;

class WriteStatus {
public:
    using Clock = std::function<wxDateTime()>;

    WriteStatus();

    // The label that shows the word; null until the header is built.
    void ShowOn(wxStaticText* label);
    void UseClock(Clock clock);

    // A write the set took, one it refused, and a load of what it holds.
    void Written();
    void Refused(const wxString& reason);
    void Loaded();
    // Whether raw fields hold typed values the set does not hold, after an edit: the word says so
    // while they do, and goes back to the latest write or load once they no longer do.
    void Typed(bool typed);

    wxString Text() const;

    static wxString WrittenText(const wxDateTime& at);
    static wxString LoadedText(const wxDateTime& at);
    static wxString RefusedText(const wxString& reason);
    static wxString TypedText();

private:
    void Show();

    enum class Latest { Nothing, Written, Refused, Loaded };
    Latest m_latest = Latest::Nothing;
    wxDateTime m_at;
    wxString m_reason;
    bool m_typed = false;
    Clock m_clock;
    wxStaticText* m_label = nullptr; // the header's, which the page owns
};
