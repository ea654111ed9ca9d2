#pragma once
// Fonts of the drawing layer: families (installed, or from a private collection of font files
// added for the process), fonts of a size in a unit, and string formats. Faces this machine
// lacks are replaced by installed faces of like metrics; text in the Symbol face is carried over
// to the Unicode characters that face shows, so it draws right in the replacement.
#include "platform/gdiplus/GdiPlusTypes.h"
#include <QFont>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace Gdiplus {

enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// The installed face that draws a requested face: the face itself when it is installed (or was
// added by the process), else Arial → Liberation Sans, Times New Roman → Liberation Serif,
// Courier New → Liberation Mono and any other face → DejaVu Sans.
QString SubstituteFontFace(const QString& face);
// True when a face of that name is installed or added, without substitution (case ignored).
bool IsFontFaceInstalled(const QString& face);
// Characters of the Symbol font's encoding (0x20-0xFF, also at 0xF020-0xF0FF) as the Unicode
// characters they show: "a" is alpha, 0xD6 the radical sign. Other characters stay.
QString MapSymbolText(QStringView text);
// Characters of the Wingdings 3 encoding as the Unicode characters they show, as far as the
// program draws them ("g" is the right arrow); other characters stay.
QString MapWingdings3Text(QStringView text);

class FontFamily;

class FontCollection {
public:
    virtual ~FontCollection() = default;
    int GetFamilyCount() const { return int(families_.size()); }
    // Fills at most count families; found receives how many.
    Status GetFamilies(int count, FontFamily* families, int* found) const;
    // The collection's spelling of a family name compared without regard to case; empty when absent.
    QString FindFamily(const QString& name) const;

protected:
    FontCollection() = default;
    QStringList families_;
};

// Font files added for the process; removed again when the collection goes.
class PrivateFontCollection : public FontCollection {
public:
    PrivateFontCollection() = default;
    ~PrivateFontCollection() override;
    PrivateFontCollection(const PrivateFontCollection&) = delete;
    PrivateFontCollection& operator=(const PrivateFontCollection&) = delete;

    Status AddFontFile(const QString& path);
    // The data is copied; the caller may reuse its buffer at once.
    Status AddMemoryFont(const void* memory, int length);

private:
    Status Added(int id);
    std::vector<int> ids_;
};

class FontFamily {
public:
    FontFamily() = default;
    // A family of the collection, or of the installed faces (substituted when missing) without one.
    explicit FontFamily(const QString& name, const FontCollection* collection = nullptr);

    Status GetLastStatus() const { return status_; }
    bool IsAvailable() const { return status_ == Ok; }
    // The name asked for.
    QString GetFamilyName() const { return name_; }
    // The installed face that draws it.
    QString Face() const { return face_; }
    // A symbol face (Symbol, Wingdings 3) drawn by a Unicode face: the text must go through MapText.
    bool IsSymbolEncoded() const { return encoding_ != Encoding::Unicode; }
    // The text in the characters the drawing face shows.
    QString MapText(QStringView text) const;

    // Design metrics in font units, for a style (bold and italic bits).
    int GetEmHeight(int style) const;
    int GetCellAscent(int style) const;
    int GetCellDescent(int style) const;
    int GetLineSpacing(int style) const;

private:
    friend class FontCollection;
    QString name_;
    QString face_;
    enum class Encoding { Unicode, Symbol, Wingdings3 };
    Encoding encoding_ = Encoding::Unicode;
    Status status_ = FontFamilyNotFound;
};

class Font {
public:
    Font(const FontFamily* family, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const QString& familyName, REAL emSize, int style = FontStyleRegular, Unit unit = UnitPoint,
         const FontCollection* collection = nullptr);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    Status GetLastStatus() const { return status_; }
    bool IsAvailable() const { return status_ == Ok; }
    REAL GetSize() const { return size_; }
    int GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }
    Status GetFamily(FontFamily* family) const;
    const FontFamily& Family() const { return family_; }
    // The em size in pixels on a device of that resolution (dots per inch).
    REAL GetPixelSize(REAL dpi) const;

private:
    void Init(REAL emSize, int style, Unit unit);
    FontFamily family_;
    REAL size_ = 0;
    int style_ = 0;
    Unit unit_ = UnitPoint;
    Status status_ = Ok;
};

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x1,
    StringFormatFlagsDirectionVertical = 0x2,
    StringFormatFlagsNoFitBlackBox = 0x4,
    StringFormatFlagsDisplayFormatControl = 0x20,
    StringFormatFlagsNoFontFallback = 0x400,
    StringFormatFlagsMeasureTrailingSpaces = 0x800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// How a string is placed in its layout rectangle. The layer draws one line per line feed and
// adds no padding around the text, so the generic default and typographic formats measure alike.
class StringFormat {
public:
    explicit StringFormat(int flags = 0) : flags_(flags) {}
    explicit StringFormat(const StringFormat* other);

    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    int GetFormatFlags() const { return flags_; }
    Status SetFormatFlags(int flags);
    StringAlignment GetAlignment() const { return alignment_; }
    Status SetAlignment(StringAlignment alignment);
    StringAlignment GetLineAlignment() const { return lineAlignment_; }
    Status SetLineAlignment(StringAlignment alignment);

private:
    int flags_ = 0;
    StringAlignment alignment_ = StringAlignmentNear;
    StringAlignment lineAlignment_ = StringAlignmentNear;
};

}  // namespace Gdiplus
