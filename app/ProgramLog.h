// The program's log target, made before any thread of the program logs.
//
// The toolkit makes its log target lazily, the first time the GUI thread logs; what another
// thread logs while there is none is dropped, not held. The device thread's start-up messages
// (DirectInput refused, a set that cannot be read) come before the GUI thread has logged
// anything, so the target has to exist before that thread starts.
#pragma once

// Called on the GUI thread. Keeps a target already set; otherwise sets the one the
// application's traits make (the toolkit's GUI log in the program: a message box for what was
// logged since the last one).
void InstallProgramLog();
