// The stand-in's joystick configuration: only SendNotify is used, and logged.
#pragma once

#include "StandInScript.h"

#include "device/dinput/DirectInputBases.h"

class StandInJoyConfig : public DirectInputJoyConfigBase {
public:
    HRESULT STDMETHODCALLTYPE SendNotify() override {
        const HRESULT result =
            StandInScript::Get().Refusal("SendNotify", StandInScript::kDirectInput);
        StandInScript::Get().Log(StandInScript::kDirectInput, "SendNotify", result);
        return result;
    }
};
