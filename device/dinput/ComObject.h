// Reference counting shared by our own DirectInput objects (simulated and scripted devices).
#pragma once

#include "DirectInput.h"

#include <atomic>

// The SDK's interfaces have no virtual destructor: COM objects end through Release(), which
// deletes through this class's virtual one.
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
template <class Interface> class ComObject : public Interface {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    virtual ~ComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object != nullptr)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Releases a COM object when it goes out of scope.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* object) : m_object(object) {}
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_object(other.Detach()) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }
    ~ComPtr() { Reset(); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    T* Detach() {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }
    void Reset(T* object = nullptr) {
        if (m_object != nullptr)
            m_object->Release();
        m_object = object;
    }

private:
    T* m_object = nullptr;
};
