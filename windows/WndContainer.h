#pragma once
// A window that composes its whole picture in an off-screen bitmap kept between paints and
// copies it to the screen in one block. The bitmap has the window's size; a resize drops it.
#include "windows/OffscreenBuffer.h"
#include "windows/WndBase.h"

class TWndContainer : public TWndBase {
public:
    TWndContainer() = default;

    TOffscreenBuffer Buffer{24};

    void Resize(int width, int height) override;
    void Paint(HDC dc) override;
};
