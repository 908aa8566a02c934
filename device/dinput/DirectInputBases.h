// Bases for our own DirectInput objects (the simulated pedal set, the scripted test devices).
// They implement only what the device code calls; on Windows the real interfaces declare more
// methods, which these bases answer with E_NOTIMPL.
#pragma once

#include "ComObject.h"

#ifdef _WIN32

// On Windows the SDK interface is abstract, so each method must have a body before a device object
// can be created. This class fills in the ones listed here and leaves GetProperty, SetProperty,
// Acquire, Unacquire, GetDeviceState, SetDataFormat, SetCooperativeLevel and Poll pure: a concrete
// device has to supply those eight itself. E_NOTIMPL is a failure code, so a caller testing with
// FAILED() sees the call as refused, and no argument is read or written on the way.
class DirectInputDeviceBase : public ComObject<IDirectInputDevice8W> {
public:
    HRESULT STDMETHODCALLTYPE GetCapabilities(LPDIDEVCAPS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW, LPVOID, DWORD) override {
        return E_NOTIMPL;
    }
    // Buffered input is refused, so a reader gets its values from GetDeviceState snapshots, and a
    // change that comes and goes between two snapshots is not recorded.
    HRESULT STDMETHODCALLTYPE GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override {
        return E_NOTIMPL;
    }
    // With no event to wait on, a reader has to ask for the state at its own pace.
    HRESULT STDMETHODCALLTYPE SetEventNotification(HANDLE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetObjectInfo(LPDIDEVICEOBJECTINSTANCEW, DWORD, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDeviceInfo(LPDIDEVICEINSTANCEW) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RunControlPanel(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
    // The effect pointer is left as the caller passed it, not nulled, so the result must be
    // checked before the pointer is used. The other force feedback methods below refuse in the
    // same way.
    HRESULT STDMETHODCALLTYPE CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*,
                                           LPUNKNOWN) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumEffects(LPDIENUMEFFECTSCALLBACKW, LPVOID, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetEffectInfo(LPDIEFFECTINFOW, REFGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetForceFeedbackState(LPDWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendForceFeedbackCommand(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID,
                                                       DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Escape(LPDIEFFESCAPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD,
                                             DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumEffectsInFile(LPCWSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID,
                                                DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE WriteEffectToFile(LPCWSTR, DWORD, LPDIFILEEFFECT, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BuildActionMap(LPDIACTIONFORMATW, LPCWSTR, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetActionMap(LPDIACTIONFORMATW, LPCWSTR, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetImageInfo(LPDIDEVICEIMAGEINFOHEADERW) override {
        return E_NOTIMPL;
    }
};

// CreateDevice and EnumDevices stay pure here, so a derived class decides which devices exist and
// how they are handed out. Reference counting comes from ComObject, whose QueryInterface refuses
// every id until a derived class overrides it.
class DirectInputBase : public ComObject<IDirectInput8W> {
public:
    // Whether a device is present cannot be asked here; EnumDevices is the call that a derived
    // class has to answer.
    HRESULT STDMETHODCALLTYPE GetDeviceStatus(REFGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RunControlPanel(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Initialize(HINSTANCE, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindDevice(REFGUID, LPCWSTR, LPGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDevicesBySemantics(LPCWSTR, LPDIACTIONFORMATW,
                                                     LPDIENUMDEVICESBYSEMANTICSCBW, LPVOID,
                                                     DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK,
                                               LPDICONFIGUREDEVICESPARAMSW, DWORD,
                                               LPVOID) override {
        return E_NOTIMPL;
    }
};

// Everything but SendNotify is refused here, which leaves that one method for the concrete class.
// Code that reads or writes joystick types, configurations or registry keys through this interface
// gets a failure and its output arguments unchanged.
class DirectInputJoyConfigBase : public ComObject<IDirectInputJoyConfig8> {
public:
    // Acquiring fails too, and QuietJoyConfig inherits that on Windows; its SendNotify keeps no
    // acquired state and succeeds regardless.
    HRESULT STDMETHODCALLTYPE Acquire() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unacquire() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumTypes(LPVOID, LPVOID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(LPCWSTR, LPDIJOYTYPEINFO, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetTypeInfo(LPCWSTR, LPCDIJOYTYPEINFO, DWORD, LPWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteType(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetConfig(UINT, LPDIJOYCONFIG, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetConfig(UINT, LPCDIJOYCONFIG, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteConfig(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUserValues(LPDIJOYUSERVALUES, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetUserValues(LPCDIJOYUSERVALUES, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE AddNewHardware(HWND, REFGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenTypeKey(LPCWSTR, DWORD, HKEY*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenAppStatusKey(HKEY*) override { return E_NOTIMPL; }
};

#else

using DirectInputDeviceBase = ComObject<IDirectInputDevice8W>;
using DirectInputBase = ComObject<IDirectInput8W>;
using DirectInputJoyConfigBase = ComObject<IDirectInputJoyConfig8>;

#endif

// The joystick configuration of our own DirectInput objects: games read a controller's limits
// when they open it, so a change has no one to be told to.
class QuietJoyConfig : public DirectInputJoyConfigBase {
public:
    // Success is reported without any work, so a caller that notifies after writing a calibration
    // carries on as if the notice had gone out.
    HRESULT STDMETHODCALLTYPE SendNotify() override { return DI_OK; }
};

// QueryInterface of our own DirectInput objects: the object itself and, where it offers one, a
// quiet joystick configuration.
inline HRESULT QueryOwnDirectInput(IDirectInput8W* self, REFIID riid, void** object,
                                   bool offersJoyConfig) {
    // Checked before the first write through the pointer. From here on the result is null unless
    // an interface is really handed out.
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (riid == IID_IDirectInput8W) {
        // The pointer handed out carries a reference of its own, which the caller gives back with
        // Release().
        self->AddRef();
        *object = self;
        return S_OK;
    }
    // A new ComObject starts with a count of 1, and that first reference becomes the caller's, so
    // an AddRef here would leak the object. Each query makes a separate object that holds no link
    // to `self`: it may outlive it, and its own QueryInterface does not lead back. The cast fixes
    // the interface pointer before it turns into void*.
    if (offersJoyConfig && riid == IID_IDirectInputJoyConfig8) {
        *object = static_cast<IDirectInputJoyConfig8*>(new QuietJoyConfig);
        return S_OK;
    }
    return E_NOINTERFACE;
}
