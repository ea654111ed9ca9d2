#pragma once
// The one open window of a kind: asking for it again finds the open one; the holder forgets it
// as soon as it goes (the reader closed it, or its owner took it along) and frees it when the
// holder itself goes.
#include "windows/NativeWindow.h"

#include <memory>

template <class TWindow>
class TOneWindow {
public:
    TOneWindow() = default;
    TOneWindow(const TOneWindow&) = delete;
    TOneWindow& operator=(const TOneWindow&) = delete;
    ~TOneWindow() { Free(); }

    // The open window; none while there is none.
    TWindow* Get() const { return IsAlive(Alive) ? Window : nullptr; }
    // The open window, or a new one from make, which the holder then keeps.
    template <class TMake>
    TWindow* Open(TMake make)
    {
        if (TWindow* open = Get())
            return open;
        Window = make();
        Alive = Window->Liveness();
        return Window;
    }
    void Free()
    {
        if (TWindow* open = Get())
            delete open;
        Window = nullptr;
        Alive.reset();
    }

private:
    TWindow* Window = nullptr;
    std::weak_ptr<const bool> Alive;
};
