// The program asks the user one thing at a time. A question opens once the handler that led to
// it has returned (so that an assistive tool that pressed a button can reach the dialog); from
// then until it is answered, a second close, set choice or button that would ask again is
// ignored, and the answer to the one question decides. GUI thread only.
#pragma once

#include <functional>

class wxDialog;
class wxEvtHandler;

namespace question {

// Whether a question waits to open or shows.
bool Pending();

// Runs `ask` once the calling handler has returned, unless a question is pending: then nothing
// runs and false is returned. `ask` shows its dialog with Show. When `owner` is destroyed first,
// nothing runs and the question no longer counts as pending.
bool AskAfter(wxEvtHandler& owner, std::function<void()> ask);

// A message that asks nothing (how a keeping ended): never dropped, it waits until no question
// is pending, then runs as AskAfter would. Dropped only when `owner` is gone by then.
void TellAfter(wxEvtHandler& owner, std::function<void()> tell);

// Shows the question's dialog modally and returns the answer.
int Show(wxDialog& dialog);

} // namespace question
