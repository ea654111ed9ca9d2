#pragma once
// Reference-counted interfaces: an object lives while someone holds a reference to it and asks
// any of its interfaces for another one of its interfaces.
#include "platform/dshow/DShowTypes.h"

#include <atomic>
#include <utility>

class IUnknown {
public:
    IUnknown() = default;
    IUnknown(const IUnknown&) = delete;
    IUnknown& operator=(const IUnknown&) = delete;

    unsigned long AddRef() { return ++refs_; }
    unsigned long Release()
    {
        const unsigned long left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    // The object's interface I with a reference, or E_NOINTERFACE.
    template <class I>
    HRESULT QueryInterface(I** out)
    {
        if (!out)
            return E_POINTER;
        *out = dynamic_cast<I*>(this);
        if (!*out)
            return E_NOINTERFACE;
        (*out)->AddRef();
        return S_OK;
    }

protected:
    virtual ~IUnknown() = default;

private:
    std::atomic<unsigned long> refs_{1};
};

// Holds one reference; Attach takes over a reference, assignment from a raw pointer adds one.
template <class T>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(std::nullptr_t) {}
    TComPtr(const TComPtr& other) : p_(other.p_)
    {
        if (p_)
            p_->AddRef();
    }
    TComPtr(TComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~TComPtr() { Reset(); }
    TComPtr& operator=(TComPtr other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }

    static TComPtr Attach(T* p)
    {
        TComPtr r;
        r.p_ = p;
        return r;
    }
    static TComPtr Share(T* p)
    {
        if (p)
            p->AddRef();
        return Attach(p);
    }
    T* Detach() { return std::exchange(p_, nullptr); }
    void Reset()
    {
        if (T* p = std::exchange(p_, nullptr))
            p->Release();
    }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** Out()
    {
        Reset();
        return &p_;
    }

    template <class I>
    TComPtr<I> As() const
    {
        TComPtr<I> r;
        if (p_)
            p_->QueryInterface(r.Out());
        return r;
    }

private:
    T* p_ = nullptr;
};
