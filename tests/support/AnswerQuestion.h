// Answers a message dialog inside wxTEST_DIALOG and notes what it asked.
#pragma once

#include <wx/msgdlg.h>
#include <wx/testing.h>

struct Asked {
    wxString message;
    wxString caption;
    long style = 0;
    wxWindow* parent = nullptr;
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
