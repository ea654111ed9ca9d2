#pragma once
// The form a movie window shows in when it has a form of its own. The window's buttons act
// through it on the movie forms: tile them, and open another movie of the book in one more.
#include "media/players/FormVisorBase.h"

#include <QString>

class TMovieHostForm : public TFormVisorBase {
public:
    using TFormVisorBase::TFormVisorBase;

    // False when no more movie forms may open.
    virtual bool CanOpenAnother() const = 0;
    virtual void TileForms() = 0;
    virtual void OpenAnotherMovie(HWND owner, int elementCode, const QString& name, const QString& path) = 0;
};
