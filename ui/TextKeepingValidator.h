// A field's copy of an integer validator: it filters keystrokes exactly as wxIntegerValidator does
// but never rewrites the text when the field loses the focus. A field shows what the device
// holds, negative or beyond what can be typed, and that must stay as it is until the user
// changes it (wxIntegerValidator would empty "-300" on its way out of the field).
#pragma once

#include <wx/valnum.h>

template <typename T> class TextKeepingValidator : public wxIntegerValidator<T> {
public:
    explicit TextKeepingValidator(const wxIntegerValidator<T>& model)
        : wxIntegerValidator<T>(model) {}

    wxObject* Clone() const override { return new TextKeepingValidator(*this); }

protected:
    wxString NormalizeString(const wxString& text) const override { return text; }
};
