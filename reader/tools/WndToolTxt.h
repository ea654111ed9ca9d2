#pragma once
// The definition pop-up: a small bubble above the mouse with a dictionary word and its
// definition, opened for a dictionary word met in a page's text; and the look-up that finds the
// entry for such a word.
#include "controls/dialogs/WndPopup.h"

#include <memory>

class TBaseObject;
class TParagraph;
namespace Gdiplus {
class Bitmap;
}

constexpr int kToolTxtWidth = 360;

class TWndToolTxt : public TWndPopup {
public:
    TWndToolTxt();
    ~TWndToolTxt() override;

    std::unique_ptr<TParagraph> DefinitionText;
    std::unique_ptr<Gdiplus::Bitmap> BookImage;  // none when the style package lacks it

    QString GetTypeName() const override;
    void SetText(const QString& text);
    // Width and height from the laid-out text and the frame's content margins.
    void FitToText();
    // Above the point, moved left to end at the screen's right edge and down to stay on it.
    void PlaceAt(int x, int y) override;
    void PaintControls(Gdiplus::Graphics* graphics) override;
    void CreateParams(DWORD& style, DWORD& exStyle) override;
    void Show(bool value) override;
};

// A pop-up with the marked-up text at the screen point, owned by the window given (none: no
// owner); shown and returned.
TWndToolTxt* ShowDictionaryPopup(TWndBase* owner, int x, int y, int unused, const QString& text);

// The entry of a word met on a page as marked-up text: the word in bold and underline, a colon
// and the definition; the trimmed word lowered when the dictionary has no such word, and an
// empty text for an empty word. Letter case never matters: "Ñu", "ñu" and "ÑU" find one entry.
QString LookupDictionaryWord(const QString& word);
