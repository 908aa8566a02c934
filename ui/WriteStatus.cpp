/*
 * Keeps the outcome of the latest write or load, with a separate flag for typed values, and turns
 * them into one line of text. Each event stores its state first and then calls Show, which
 * rebuilds the text and passes it to the label if there is one. Events that come before ShowOn are
 * remembered and appear once a label is given.
 */
#include "ui/WriteStatus.h"

#include <wx/stattext.h>

#include <utility>

namespace {
wxString TimeOfDay(const wxDateTime& at) {
    return at.Format("%H:%M:%S");
}
} // namespace

WriteStatus::WriteStatus() : m_clock([] { return wxDateTime::Now(); }) {}

void WriteStatus::ShowOn(wxStaticText* label) {
    m_label = label;
    Show();
}

void WriteStatus::UseClock(Clock clock) {
    m_clock = std::move(clock);
}

void WriteStatus::Written() {
    m_latest = Latest::Written;
    // The time is taken at the event, not when the text is built, so later calls of Text keep it.
    m_at = m_clock();
    m_typed = false;
    Show();
}

void WriteStatus::Refused(const wxString& reason) {
    m_latest = Latest::Refused;
    m_reason = reason;
    m_typed = false;
    Show();
}

void WriteStatus::Loaded() {
    m_latest = Latest::Loaded;
    m_at = m_clock();
    m_typed = false;
    Show();
}

void WriteStatus::Typed(bool typed) {
    m_typed = typed;
    Show();
}

wxString WriteStatus::Text() const {
    // Typed values cover the latest outcome without erasing it.
    if (m_typed)
        return TypedText();
    switch (m_latest) {
    case Latest::Written:
        return WrittenText(m_at);
    case Latest::Refused:
        return RefusedText(m_reason);
    case Latest::Loaded:
        return LoadedText(m_at);
    case Latest::Nothing:
        break;
    }
    return {};
}

wxString WriteStatus::WrittenText(const wxDateTime& at) {
    return "Written to the set at " + TimeOfDay(at);
}

wxString WriteStatus::LoadedText(const wxDateTime& at) {
    return "Loaded from the set at " + TimeOfDay(at);
}

wxString WriteStatus::RefusedText(const wxString& reason) {
    return "The set refused the last write: " + reason;
}

wxString WriteStatus::TypedText() {
    // FromUTF8 decodes the dash's bytes whatever the locale.
    return wxString::FromUTF8("Typed values not written yet \xE2\x80\x93 File > Save");
}

// The label is set only when its text changes: each change lays the header out again.
void WriteStatus::Show() {
    if (m_label == nullptr)
        return;
    const wxString text = Text();
    if (m_label->GetLabel() != text)
        m_label->SetLabel(text);
}
