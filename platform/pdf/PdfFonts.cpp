/*
 * Splits text into runs by font and serves those runs to a PDF writer. Characters Windows-1252 can
 * hold stay in the standard face, and any other character goes to the first fallback face that has
 * it, loaded lazily from the installed fonts into a TTrueTypeFace. Operand turns a run into a show
 * operand and, for embedded faces, records each glyph with the first character it showed.
 * UsedFonts and WriteFont read that record, so they cover the whole document only after every
 * Operand call. Width measures a run from the embedded face's advances or, for the standard face,
 * from Liberation Sans metrics.
 */
#include "platform/pdf/PdfFonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <iterator>
#include <map>

namespace pdf {

namespace {

// The fallback order: entry i is embedded font i + 1, and FaceFor returns the first entry, in this
// order, that holds a character.
const char* const kFamilies[] = {"Liberation Sans", "DejaVu Sans", "Droid Sans Fallback"};
constexpr int kFaceCount = int(std::size(kFamilies));
// Every table a subset may carry.
const char* const kTables[] = {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cvt ", "fpgm", "prep"};

// Characters placed by Windows-1252 in the bytes 0x80 to 0x9F, each mapped to its byte; a
// function-local static, so the table is built once on first use.
const std::map<char32_t, unsigned char>& Cp1252Extras()
{
    static const std::map<char32_t, unsigned char> table = {
        {U'€', 0x80}, {U'‚', 0x82}, {U'ƒ', 0x83}, {U'„', 0x84}, {U'…', 0x85}, {U'†', 0x86}, {U'‡', 0x87},
        {U'ˆ', 0x88}, {U'‰', 0x89}, {U'Š', 0x8A}, {U'‹', 0x8B}, {U'Œ', 0x8C}, {U'Ž', 0x8E}, {U'‘', 0x91},
        {U'’', 0x92}, {U'“', 0x93}, {U'”', 0x94}, {U'•', 0x95}, {U'–', 0x96}, {U'—', 0x97}, {U'˜', 0x98},
        {U'™', 0x99}, {U'š', 0x9A}, {U'›', 0x9B}, {U'œ', 0x9C}, {U'ž', 0x9E}, {U'Ÿ', 0x9F}};
    return table;
}

// Uppercase hex, zero-padded on the left to four digits: 65 gives "0041". rightJustified does not
// truncate, so a longer value keeps all its digits.
QByteArray Hex4(int value) { return QByteArray::number(value, 16).toUpper().rightJustified(4, '0'); }

// The code point as UTF-16, in hexadecimal.
QByteArray Utf16Hex(char32_t code)
{
    // A code point above U+FFFF becomes a surrogate pair, so the result then has eight hex digits
    // rather than four.
    const QString text = QString::fromUcs4(&code, 1);
    QByteArray hex;
    for (const QChar unit : text)
        hex += Hex4(unit.unicode());
    return hex;
}

// Deflated as a PDF stream's Flate filter wants it: Qt's form less its 4-byte length.
QByteArray Deflated(const QByteArray& data) { return qCompress(data).mid(4); }

// Builds the whole body of a PDF stream object: the caller's dictionary entries, then the filter
// and the length of the compressed bytes, which is what /Length must count.
QByteArray Stream(const QByteArray& dictionary, const QByteArray& data)
{
    const QByteArray packed = Deflated(data);
    return "<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + " >>\nstream\n" +
           packed + "\nendstream";
}

}  // namespace

// One embedded face: Raw answers character and glyph lookups, Metrics holds the tables for widths
// and subsetting, and Used gathers the glyphs that Operand emitted.
struct TPdfFontSet::TFace {
    QRawFont Raw;
    TTrueTypeFace Metrics;
    QByteArray Name;               // PostScript-like: the family without blanks
    std::map<int, char32_t> Used;  // glyph -> the character it shows first
};

// Covers the same ranges WinAnsi writes directly plus the extras table, so a character that passes
// this test is never turned into "?" by WinAnsi.
bool InWinAnsi(char32_t code) { return code < 0x80 || (code >= 0xA0 && code <= 0xFF) || Cp1252Extras().count(code); }

QByteArray WinAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Works on code points, so a character outside the Basic Multilingual Plane yields one "?"
    // rather than two.
    for (const char32_t code : text.toUcs4()) {
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
            out += char(code);
        else if (const auto it = Cp1252Extras().find(code); it != Cp1252Extras().end())
            out += char(it->second);
        else
            out += '?';
    }
    return out;
}

// Both vectors are sized to the family list up front; Face and FaceFor index them as font - 1 and
// i.
TPdfFontSet::TPdfFontSet() : faces_(kFaceCount), tried_(kFaceCount, false) {}

TPdfFontSet::~TPdfFontSet() = default;

TPdfFontSet::TFace* TPdfFontSet::Face(int font) const
{
    // Font 0, the standard face, and any number past the list give null, which callers treat as
    // not embedded.
    return font >= 1 && font <= kFaceCount ? faces_[size_t(font - 1)].get() : nullptr;
}

int TPdfFontSet::FaceFor(char32_t code)
{
    // Faces are tried in list order and each is loaded at most once, on the first character that
    // reaches it. tried_ is set before loading, so a family that is missing or fails Load is never
    // retried, and faces after the first match stay untouched. Example: if only the third face has
    // a character, the first call loads all three and returns 3.
    for (int i = 0; i < kFaceCount; ++i) {
        if (!tried_[size_t(i)]) {
            tried_[size_t(i)] = true;
            const QString family = QString::fromLatin1(kFamilies[i]);
            QFont font(family);
            font.setPixelSize(1000);
            font.setHintingPreference(QFont::PreferNoHinting);
            auto face = std::make_unique<TFace>();
            face->Raw = QRawFont::fromFont(font);
            // The font database gives another family when this one is not installed.
            if (face->Raw.isValid() && face->Raw.familyName().compare(family, Qt::CaseInsensitive) == 0) {
                // Only the tables a subset may carry are copied out; a table the font lacks comes
                // back empty, which Load rejects for the required ones.
                std::map<QByteArray, QByteArray> tables;
                for (const char* tag : kTables)
                    tables[tag] = face->Raw.fontTable(tag);
                // "DejaVu Sans" becomes "DejaVuSans".
                face->Name = family.toLatin1().replace(' ', "");
                // The face is kept only if its tables parse; otherwise its slot stays null and the
                // loop moves on to the next family.
                if (face->Metrics.Load(std::move(tables)))
                    faces_[size_t(i)] = std::move(face);
            }
        }
        if (faces_[size_t(i)] && faces_[size_t(i)]->Raw.supportsCharacter(uint(code)))
            return i + 1;
    }
    return 0;
}

// Consecutive characters with the same font share one run. Example: "aé" followed by a character
// only embedded font 2 has gives {0, "aé"} and {2, that character}. A character no face has gets
// font 0 and is stored as "?", so it joins a neighbouring standard run.
std::vector<TPdfRun> TPdfFontSet::Runs(const QString& text)
{
    std::vector<TPdfRun> runs;
    for (const char32_t code : text.toUcs4()) {
        const int font = InWinAnsi(code) ? 0 : FaceFor(code);
        if (runs.empty() || runs.back().Font != font)
            runs.push_back({font, QString()});
        if (font == 0 && !InWinAnsi(code))
            runs.back().Text += u'?';
        else
            runs.back().Text += QString::fromUcs4(&code, 1);
    }
    return runs;
}

// Font 0 gives "F1", embedded font 1 gives "F2", and so on.
QByteArray TPdfFontSet::ResourceName(int font) { return 'F' + QByteArray::number(font + 1); }

// For an embedded face, the per-glyph advances in thousandths of an em are summed and then scaled:
// two glyphs of 556 at size 12 give 1112 * 12 / 1000 = 13.344 points.
double TPdfFontSet::Width(const TPdfRun& run, double size) const
{
    if (const TFace* face = Face(run.Font)) {
        double width = 0;
        for (const quint32 glyph : face->Raw.glyphIndexesForString(run.Text))
            width += face->Metrics.Advance(int(glyph));
        return width * size / 1000.0;
    }
    // Liberation Sans has Arial's and Helvetica's widths; measured large and unhinted, then scaled.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return QFontMetricsF(font).horizontalAdvance(run.Text) * size / 1000.0;
}

// A standard run becomes a literal string of WinAnsi bytes. An embedded run becomes a hex string
// of four-digit glyph numbers, matching the Identity-H encoding that WriteFont declares.
QByteArray TPdfFontSet::Operand(const TPdfRun& run)
{
    TFace* face = Face(run.Font);
    if (!face) {
        // A literal string: the delimiters and the escape character are escaped.
        QByteArray out = "(";
        for (const char c : WinAnsi(run.Text)) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += c;
        }
        return out + ')';
    }
    QByteArray out = "<";
    const QList<uint> codes = run.Text.toUcs4();
    const QList<quint32> glyphs = face->Raw.glyphIndexesForString(run.Text);
    // Glyphs are paired with code points by position. emplace leaves an existing entry alone, so a
    // glyph keeps the first character it was seen with, and only that character goes into the
    // Unicode map.
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        out += Hex4(int(glyphs[i]));
        if (i < codes.size())
            face->Used.emplace(int(glyphs[i]), codes[i]);
    }
    return out + '>';
}

// Font numbers come out ascending, skipping faces never loaded and faces with no glyph recorded by
// Operand.
std::vector<int> TPdfFontSet::UsedFonts() const
{
    std::vector<int> used;
    for (int font = 1; font <= kFaceCount; ++font)
        if (const TFace* face = Face(font); face && !face->Used.empty())
            used.push_back(font);
    return used;
}

void TPdfFontSet::WriteFont(int font, int first, const std::function<void(const QByteArray&)>& object) const
{
    const TFace& face = *Face(font);
    const TTrueTypeFace& metrics = face.Metrics;
    // A subset's name carries a tag of six capitals of its own.
    QByteArray tag;
    // The tag depends only on the glyph count, the font number and the first object number.
    // Example: 3 glyphs, font 1 and first 10 give n = 21 + 131 + 10 = 162; its base-26 digits,
    // lowest first, give "GGAAAA".
    for (int n = int(face.Used.size()) * 7 + font * 131 + first, i = 0; i < 6; ++i, n /= 26)
        tag += char('A' + n % 26);
    const QByteArray name = '/' + tag + '+' + face.Name;
    // Object k of this font is numbered first + k, so ref(1) to ref(4) point at the descendant,
    // descriptor, file and map, written below in that order.
    const auto ref = [first](int k) { return QByteArray::number(first + k) + " 0 R"; };

    QByteArray widths;
    std::set<int> glyphs;
    // Used is ordered by glyph, so the W array lists glyphs in ascending order, each with a
    // one-element width array such as "36 [556] ".
    for (const auto& [glyph, code] : face.Used) {
        widths += QByteArray::number(glyph) + " [" + QByteArray::number(metrics.Advance(glyph)) + "] ";
        glyphs.insert(glyph);
    }
    object("<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts [" + ref(1) +
           "] /ToUnicode " + ref(4) + " >>");
    // CIDToGIDMap Identity makes the codes in Operand's hex strings the face's own glyph numbers,
    // which the subset keeps unchanged.
    object("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " + ref(2) +
           " /CIDToGIDMap /Identity /DW 1000 /W [" + widths.trimmed() + "] >>");
    object("<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox [" +
           QByteArray::number(metrics.BoxLeft()) + ' ' + QByteArray::number(metrics.BoxBottom()) + ' ' +
           QByteArray::number(metrics.BoxRight()) + ' ' + QByteArray::number(metrics.BoxTop()) +
           "] /ItalicAngle 0 /Ascent " + QByteArray::number(metrics.Ascent()) + " /Descent " +
           QByteArray::number(metrics.Descent()) + " /CapHeight " + QByteArray::number(metrics.Ascent()) +
           " /StemV 80 /FontFile2 " + ref(3) + " >>");
    // Length1 carries the uncompressed size of the font file, while Stream adds the compressed
    // /Length.
    const QByteArray file = metrics.Subset(glyphs);
    object(Stream("/Length1 " + QByteArray::number(file.size()), file));

    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most 100 entries to a block.
    std::vector<std::pair<int, char32_t>> entries(face.Used.begin(), face.Used.end());
    // 250 glyphs give blocks of 100, 100 and 50.
    for (size_t at = 0; at < entries.size(); at += 100) {
        const size_t end = std::min(entries.size(), at + 100);
        map += QByteArray::number(qulonglong(end - at)) + " beginbfchar\n";
        for (size_t i = at; i < end; ++i)
            map += '<' + Hex4(entries[i].first) + "> <" + Utf16Hex(entries[i].second) + ">\n";
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    object(Stream(QByteArray(), map));
}

}  // namespace pdf
