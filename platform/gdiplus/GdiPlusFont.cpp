/*
 * Resolves requested font faces to installed ones and caches whether each face is installed until
 * the application's fonts change. When the Symbol and Wingdings 3 faces are replaced, it rewrites
 * their text into Unicode. Without a collection, FontFamily records the substituted face, and only
 * when the name itself is missing does it record a symbol encoding for MapText to apply later;
 * with a collection it takes the collection's spelling. Font checks its size and unit against its
 * family, and GetPixelSize converts the em size by device resolution. PrivateFontCollection
 * registers font files with Qt and unregisters them on destruction.
 */
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusText.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <algorithm>
#include <array>

namespace Gdiplus {

namespace {

// The Symbol font's characters 0x20-0xFF as Unicode; 0 where the face has no character.
// clang-format off
constexpr std::array<char16_t, 224> kSymbolToUnicode = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212,
    0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D,
    0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C,
    0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D,
    0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D,
    0x223C, 0x0000,
    // 0x80-0x9F: no characters
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
    0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0,
    0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286,
    0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1,
    0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
    0x23A9, 0x23AA,
    // 0xF0
    0x0000, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC,
    0x23AD, 0x0000,
};
// clang-format on

struct TFaceSubstitute {
    const char* face;
    const char* substitute;
};

// Consulted case-insensitively by SubstituteFontFace, and only after the requested face has proved
// not to be installed.
constexpr TFaceSubstitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Built once on first call. It is returned for any face that is neither installed nor listed in
// kSubstitutes.
const QString& FallbackFace()
{
    static const QString face = QStringLiteral("DejaVu Sans");
    return face;
}

}  // namespace

namespace {

// Asking the font database about a face costs a fontconfig substitution every time, and text
// layout asks for every font it makes: the answers are kept until the application's fonts
// change. The database is not asked under the lock, since it may announce a change itself.
struct TFaceAnswers {
    QMutex mutex;
    // Keyed by the case-folded name, so "arial" and "Arial" share one answer.
    QHash<QString, bool> installed;
    // Bumped on every clear, so a lookup that began before a clear can tell its answer may be
    // stale.
    quint64 generation = 0;
    // The application whose fontDatabaseChanged signal is connected. QPointer becomes null when
    // that application is destroyed, so a later application gets connected afresh.
    QPointer<QGuiApplication> watched;

    // Runs in the emitting thread because of the direct connection, hence the lock.
    void Forget()
    {
        QMutexLocker lock(&mutex);
        installed.clear();
        ++generation;
    }
};

TFaceAnswers& FaceAnswers()
{
    static TFaceAnswers answers;
    return answers;
}

}  // namespace

bool IsFontFaceInstalled(const QString& face)
{
    if (face.isEmpty())
        return false;
    // Without a GUI application there is no signal to clear the cache by, so each such call asks
    // the database directly.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return QFontDatabase::hasFamily(face);
    TFaceAnswers& answers = FaceAnswers();
    const QString key = face.toCaseFolded();
    quint64 generation = 0;
    {
        QMutexLocker lock(&answers.mutex);
        // On the first call, or under a different application, the signal is connected once and
        // any answers from before are discarded.
        if (answers.watched != application) {
            QObject::connect(
                application, &QGuiApplication::fontDatabaseChanged, application, [] { FaceAnswers().Forget(); },
                Qt::DirectConnection);
            answers.watched = application;
            answers.installed.clear();
            ++answers.generation;
        }
        const auto found = answers.installed.constFind(key);
        if (found != answers.installed.constEnd())
            return *found;
        // The generation is remembered before unlocking, because hasFamily below runs without the
        // lock.
        generation = answers.generation;
    }
    const bool installed = QFontDatabase::hasFamily(face);
    QMutexLocker lock(&answers.mutex);
    // If Forget ran in the meantime, the generation has moved on. The answer is then returned but
    // not stored.
    if (answers.generation == generation)
        answers.installed.insert(key, installed);
    return installed;
}

QString SubstituteFontFace(const QString& face)
{
    // A substitute is returned without checking that it is installed itself.
    if (IsFontFaceInstalled(face))
        return face;
    for (const TFaceSubstitute& row : kSubstitutes) {
        if (face.compare(QLatin1String(row.face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(row.substitute);
    }
    return FallbackFace();
}

QString MapSymbolText(QStringView text)
{
    QString mapped;
    mapped.reserve(text.size());
    for (QChar c : text) {
        char16_t code = c.unicode();
        // Private-use codes are folded onto 0x20-0xFF so both ranges index the same table. For
        // example, 0xF061 becomes 0x61, which is table entry 0x41.
        if (code >= 0xF020 && code <= 0xF0FF)
            code -= 0xF000;
        char16_t unicode = (code >= 0x20 && code <= 0xFF) ? kSymbolToUnicode[code - 0x20] : 0;
        // Codes outside 0x20-0xFF, and codes whose table entry is 0, are kept unchanged.
        mapped.append(unicode ? QChar(unicode) : c);
    }
    return mapped;
}

QString MapWingdings3Text(QStringView text)
{
    QString mapped = text.toString();
    for (QChar& c : mapped) {
        // Only "g" and its private-use form 0xF067 change, both to U+2192; every other character
        // is copied as it is.
        if (c == u'g' || c == QChar(0xF067))
            c = QChar(0x2192);
    }
    return mapped;
}

// ---- collections ----

Status FontCollection::GetFamilies(int count, FontFamily* families, int* found) const
{
    // found is zeroed first, so it reads 0 after each failure where a pointer was given.
    if (found)
        *found = 0;
    // A null families array is allowed only when count is 0.
    if (count < 0 || (count > 0 && !families) || !found)
        return InvalidParameter;
    // Fills at most the collection's size. For example, count 10 on a 3-family collection fills 3
    // entries and sets found to 3; each entry resolves through this collection.
    int n = std::min(count, GetFamilyCount());
    for (int i = 0; i < n; ++i)
        families[i] = FontFamily(families_.at(i), this);
    *found = n;
    return Ok;
}

QString FontCollection::FindFamily(const QString& name) const
{
    for (const QString& family : families_) {
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    }
    return QString();
}

PrivateFontCollection::~PrivateFontCollection()
{
    // Each id recorded by Added is unregistered, so its faces leave the font database along with
    // the collection.
    for (int id : ids_)
        QFontDatabase::removeApplicationFont(id);
}

Status PrivateFontCollection::AddFontFile(const QString& path)
{
    return Added(QFontDatabase::addApplicationFont(path));
}

Status PrivateFontCollection::AddMemoryFont(const void* memory, int length)
{
    if (!memory || length <= 0)
        return InvalidParameter;
    return Added(QFontDatabase::addApplicationFontFromData(QByteArray(static_cast<const char*>(memory), length)));
}

Status PrivateFontCollection::Added(int id)
{
    // Qt gives a negative id when the file or data could not be loaded, and nothing is recorded
    // then.
    if (id < 0)
        return FileNotFound;
    ids_.push_back(id);
    for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
        // A family already listed, in any case, is not added again. A single file may bring
        // several families.
        if (FindFamily(family).isEmpty())
            families_.append(family);
    }
    return Ok;
}

// ---- families ----

FontFamily::FontFamily(const QString& name, const FontCollection* collection) : name_(name)
{
    // An empty name leaves status_ at FontFamilyNotFound, so the family is unavailable.
    if (name.isEmpty())
        return;
    if (collection) {
        // Collection families are not substituted, and a name absent from the collection fails.
        face_ = collection->FindFamily(name);
        status_ = face_.isEmpty() ? FontFamilyNotFound : Ok;
        return;
    }
    face_ = SubstituteFontFace(name);
    // The encoding is set only when the Symbol or Wingdings 3 face itself is missing. In that case
    // face_ is a Unicode substitute and the text must be remapped; an installed face draws its own
    // encoding.
    if (!IsFontFaceInstalled(name)) {
        if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
            encoding_ = Encoding::Symbol;
        else if (name.compare(QLatin1String("Wingdings 3"), Qt::CaseInsensitive) == 0)
            encoding_ = Encoding::Wingdings3;
    }
    // Without a collection, any non-empty name is Ok, because SubstituteFontFace always yields a
    // face.
    status_ = Ok;
}

QString FontFamily::MapText(QStringView text) const
{
    switch (encoding_) {
    case Encoding::Symbol: return MapSymbolText(text);
    case Encoding::Wingdings3: return MapWingdings3Text(text);
    default: return text.toString();
    }
}

int FontFamily::GetEmHeight(int style) const
{
    // An unavailable family reports 0 without asking the measurer; the three getters below behave
    // the same way.
    return IsAvailable() ? ActiveTextMeasurer().Metrics(*this, style).EmHeight : 0;
}

int FontFamily::GetCellAscent(int style) const
{
    return IsAvailable() ? ActiveTextMeasurer().Metrics(*this, style).CellAscent : 0;
}

int FontFamily::GetCellDescent(int style) const
{
    return IsAvailable() ? ActiveTextMeasurer().Metrics(*this, style).CellDescent : 0;
}

int FontFamily::GetLineSpacing(int style) const
{
    return IsAvailable() ? ActiveTextMeasurer().Metrics(*this, style).LineSpacing : 0;
}

// ---- fonts ----

Font::Font(const FontFamily* family, REAL emSize, int style, Unit unit)
{
    if (family)
        family_ = *family;
    Init(emSize, style, unit);
}

Font::Font(const QString& familyName, REAL emSize, int style, Unit unit, const FontCollection* collection)
    : family_(familyName, collection)
{
    Init(emSize, style, unit);
}

void Font::Init(REAL emSize, int style, Unit unit)
{
    size_ = emSize;
    style_ = style;
    unit_ = unit;
    // A family failure takes precedence over a bad size or unit. The !(emSize > 0) form also
    // rejects NaN, and UnitDisplay and out-of-range units are refused.
    if (!family_.IsAvailable())
        status_ = FontFamilyNotFound;
    else if (!(emSize > 0) || unit == UnitDisplay || unit < UnitWorld || unit > UnitMillimeter)
        status_ = InvalidParameter;
}

Status Font::GetFamily(FontFamily* family) const
{
    if (!family)
        return InvalidParameter;
    *family = family_;
    return Ok;
}

REAL Font::GetPixelSize(REAL dpi) const
{
    switch (unit_) {
    // For example, 12 points at 96 dpi is 12 * 96 / 72 = 16 pixels.
    case UnitPoint: return size_ * dpi / 72.0f;
    case UnitInch: return size_ * dpi;
    // A document unit is 1/300 inch, so 300 units at 96 dpi give 96 pixels.
    case UnitDocument: return size_ * dpi / 300.0f;
    case UnitMillimeter: return size_ * dpi / 25.4f;
    // World and pixel units are taken as pixels unchanged.
    default: return size_;
    }
}

// ---- string formats ----

StringFormat::StringFormat(const StringFormat* other)
{
    // A null source keeps the defaults: no flags and near alignment on both axes.
    if (other)
        *this = *other;
}

const StringFormat* StringFormat::GenericDefault()
{
    // Built once, so the returned pointer stays valid for the rest of the program; the same holds
    // for GenericTypographic.
    static const StringFormat format;
    return &format;
}

const StringFormat* StringFormat::GenericTypographic()
{
    static const StringFormat format(StringFormatFlagsNoFitBlackBox | StringFormatFlagsLineLimit |
                                     StringFormatFlagsNoClip);
    return &format;
}

Status StringFormat::SetFormatFlags(int flags)
{
    flags_ = flags;
    return Ok;
}

Status StringFormat::SetAlignment(StringAlignment alignment)
{
    alignment_ = alignment;
    return Ok;
}

Status StringFormat::SetLineAlignment(StringAlignment alignment)
{
    lineAlignment_ = alignment;
    return Ok;
}

}  // namespace Gdiplus
