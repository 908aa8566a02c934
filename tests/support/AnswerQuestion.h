// Answers a message dialog (or the pedal set's details) inside wxTEST_DIALOG and notes what it
// asked.
#pragma once

#include "ui/PedalSetDetails.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

struct Asked {
    wxString message;
    wxString caption;
    long style = 0;
    wxWindow* parent = nullptr;
    wxSize size;          // the details dialog's
    int captionWidth = 0; // what its caption needs
};

class AnswerQuestion : public wxExpectModalBase<wxMessageDialog, AnswerQuestion> {
public:
    AnswerQuestion(Asked& asked, int answer) : m_asked(&asked), m_answer(answer) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        m_asked->message = dialog->GetMessage();
        m_asked->caption = dialog->GetCaption();
        m_asked->style = dialog->GetMessageDialogStyle();
        m_asked->parent = dialog->GetParent();
        return m_answer;
    }

private:
    Asked* m_asked;
    int m_answer;
};

// The same for the pedal set's details, which have a dialog of their own.
class AnswerDetails : public wxExpectModalBase<PedalSetDetailsDialog, AnswerDetails> {
public:
    AnswerDetails(Asked& asked, int answer) : m_asked(&asked), m_answer(answer) {}

protected:
    int OnInvoked(PedalSetDetailsDialog* dialog) const override {
        m_asked->message = dialog->GetMessage();
        m_asked->caption = dialog->GetTitle();
        m_asked->parent = dialog->GetParent();
        m_asked->size = dialog->GetSize();
        m_asked->captionWidth = PedalSetDetailsDialog::CaptionWidth(*dialog, dialog->GetTitle());
        return m_answer;
    }

private:
    Asked* m_asked;
    int m_answer;
};
