#pragma once
// The fonts of a PDF document. Text the standard Helvetica face can hold (Windows code page
// 1252) is written in it, as before; any other character is written in the first installed
// face of a fallback list that has it (Liberation Sans, DejaVu Sans, then Droid Sans Fallback
// for Chinese, Japanese and Korean), each embedded as a subset with its Unicode map, so that
// the text is both shown and found again; a character no face has is written as "?".
#include "platform/pdf/TrueTypeSubset.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace pdf {

// A piece of text written in one font: 0 the standard face, 1 and on the embedded faces.
struct TPdfRun {
    int Font = 0;
    QString Text;
};

class TPdfFontSet {
public:
    TPdfFontSet();
    ~TPdfFontSet();

    std::vector<TPdfRun> Runs(const QString& text);
    // The resource name of a run's font ("F1" for the standard face).
    static QByteArray ResourceName(int font);
    // Width in points at that size.
    double Width(const TPdfRun& run, double size) const;
    // The text operand of a show operator, its glyphs noted for the subset.
    QByteArray Operand(const TPdfRun& run);

    // The embedded faces the document used, in resource order (F2, F3...).
    std::vector<int> UsedFonts() const;
    // The objects of one embedded font, numbered from first on: the font, its descendant, its
    // descriptor, its file and its Unicode map. `object` writes one object's body.
    void WriteFont(int font, int first, const std::function<void(const QByteArray&)>& object) const;

private:
    struct TFace;
    // The embedded face holding the character, loaded on first need; 0 when none has it.
    int FaceFor(char32_t code);
    TFace* Face(int font) const;

    std::vector<std::unique_ptr<TFace>> faces_;  // entry i is font i + 1; null until loaded
    std::vector<bool> tried_;
};

// The text in the standard Latin encoding of PDF's base fonts (Windows code page 1252); what it
// cannot hold becomes "?".
QByteArray WinAnsi(const QString& text);
// True when the character has a place in that encoding.
bool InWinAnsi(char32_t code);

}  // namespace pdf
