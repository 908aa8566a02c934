// The name a DirectInput or COM result goes by, for messages that say why an operation failed.
#pragma once

#include "device/dinput/DirectInput.h"

#include <string>

// "DIERR_UNPLUGGED", "E_ACCESSDENIED", ...; a result without a known name as its eight hex
// digits ("0x80040301"). Where two names share one value, the one the pedal set's operations
// mean is given (E_ACCESSDENIED rather than DIERR_OTHERAPPHASPRIO).
std::string HResultName(HRESULT result);
