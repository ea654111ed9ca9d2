#pragma once
// The small Flash form an inline button opens, held by the book window: one at a time (a new
// form closes the one before), forgotten when it goes by itself, closed with its holder. The
// media module hands the form over as it makes it; nothing else writes the holder.
#include <functional>
#include <memory>

class TFormToolFlash;

class TFlashToolHolder {
public:
    TFlashToolHolder() = default;
    TFlashToolHolder(const TFlashToolHolder&) = delete;
    TFlashToolHolder& operator=(const TFlashToolHolder&) = delete;
    ~TFlashToolHolder() { Close(); }

    TFormToolFlash* Form() const { return form_; }
    explicit operator bool() const { return form_ != nullptr; }
    // The form just made becomes the one held. The function returned is for the form's end: it
    // forgets the form unless the holder holds another by then or has itself gone.
    std::function<void()> Hold(TFormToolFlash* form);
    // Closes the form held; it is forgotten at once, before its end comes.
    void Close();

private:
    TFormToolFlash* form_ = nullptr;
    // Lets a form that outlives its holder end without touching it.
    std::shared_ptr<TFlashToolHolder*> self_ = std::make_shared<TFlashToolHolder*>(this);
};
