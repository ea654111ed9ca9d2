/*
 * Wraps a TAudioPlayer in a tool-bar window. The player calls back through TakeStream, which hands
 * over Stream and Name, and through PlayEnded, which closes or frees the window. Mouse events go
 * to the player first and fall back to the tool bar when it declines them. A strip that was never
 * shown gets no change callback, and with no handle it deletes itself through a queued call.
 */
#include "media/players/WndToolAudio.h"

#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/win32/WinUser.h"

#include <QCoreApplication>
#include <QMetaObject>

TWndToolAudio::TWndToolAudio() : Player(std::make_unique<TAudioPlayer>())
{
    Player->OnEnd = [this](TAudioPlayer* sender) { PlayEnded(sender); };
    Player->OnGetStream = [this](TAudioPlayer* sender, QString& name) { return TakeStream(sender, name); };
}

TWndToolAudio::~TWndToolAudio()
{
    // The player goes first, because its callbacks capture this window.
    Player.reset();
    Stream.reset();
}

void TWndToolAudio::SetCloseAtEnd(bool value) { Player->CloseAtEnd = value; }

void TWndToolAudio::Play() { Player->Play(); }

void TWndToolAudio::HandleCreated()
{
    TWndToolBar::HandleCreated();
    POINT mouse{0, 0};
    GetCursorPos(&mouse);
    // Only a visible strip repaints when the player changes.
    if (Visible)
        Player->OnChange = [this](TAudioPlayer*) { Update(); };
    Player->Attach(nullptr, nullptr);
    int width = 0, height = 0;
    Player->Layout(width, height);
    // The strip's top-right corner goes at the mouse. A 200-wide strip with the mouse at x 500
    // starts at x 300.
    SetBounds(mouse.x - width, mouse.y, width, height);
    SetCursor(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)));
}

void TWndToolAudio::PaintWindow(Gdiplus::Graphics* graphics)
{
    graphics->Clear(Gdiplus::Color(0, 0, 0, 0));
    Player->PaintAll(graphics, 0, 0);
}

bool TWndToolAudio::MouseMove(int x, int y)
{
    if (!Player->MouseMove(x, y))
        return TWndToolBar::MouseMove(x, y);
    Update();
    return true;
}

bool TWndToolAudio::MouseDown(int x, int y)
{
    if (!Player->MouseDown(x, y))
        return TWndToolBar::MouseDown(x, y);
    Update();
    return true;
}

// A strip the user has touched no longer closes by itself.
bool TWndToolAudio::MouseUp(int x, int y)
{
    if (!Player->MouseUp(x, y))
        return TWndToolBar::MouseUp(x, y);
    Player->CloseAtEnd = false;
    Update();
    return true;
}

std::unique_ptr<QIODevice> TWndToolAudio::TakeStream(TAudioPlayer*, QString& name)
{
    name = Name;
    // Moves Stream out, so a later call gets an empty pointer.
    return std::move(Stream);
}

// The player's hidden window is inside its own message here: the window is freed after it.
void TWndToolAudio::PlayEnded(TAudioPlayer*)
{
    if (!Player->CloseAtEnd && Visible && Handle)
        return;
    if (Handle) {
        Close();
        return;
    }
    // Whoever owns an unseen strip (the page's background sounds) may free it first.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = Liveness()] {
            if (IsAlive(alive))
                delete this;
        },
        Qt::QueuedConnection);
}
