// The one include for DirectInput: the real SDK headers on Windows, our own declarations of the
// same API elsewhere.
#pragma once

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif

#ifdef _WIN32
#include <dinput.h>
#include <dinputd.h>
#include <windows.h>
#else
#include "linux/DirectInputApi.h"
#endif

// DirectInput property ids are pseudo-pointers: two ids are the same property when they are
// the same address.
inline bool SameProperty(REFGUID a, REFGUID b) {
    return &a == &b;
}
