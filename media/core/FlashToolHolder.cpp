/*
 * Holds at most one Flash tool form and closes it through the media module.
 */
#include "media/core/FlashToolHolder.h"

#include "media/core/MediaModule.h"

#include <utility>

std::function<void()> TFlashToolHolder::Hold(TFormToolFlash* form)
{
    Close();
    form_ = form;
    // A weak pointer to self_ keeps a late call from touching a holder that is gone, and the form
    // comparison keeps it from forgetting a newer form.
    return [holder = std::weak_ptr<TFlashToolHolder*>(self_), form] {
        if (const auto self = holder.lock(); self && (*self)->form_ == form)
            (*self)->form_ = nullptr;
    };
}

void TFlashToolHolder::Close()
{
    if (TFormToolFlash* form = std::exchange(form_, nullptr))
        Media().CloseFlashTool(form);
}
