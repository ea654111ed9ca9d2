/*
 * Reads a TrueType face from its raw tables and writes a subset font file from it. Load must
 * succeed before any other call: it checks the required tables and caches the scale, box, ascent,
 * descent and counts, and Advance and Subset then read tables_ with at(). Subset gathers the
 * wanted glyphs, glyph 0 and their composite parts through AddComponents. It copies only those
 * outlines into a new glyf, writes a long-offset loca that still has an entry for every glyph, and
 * assembles the file with its table directory and checksums.
 */
#include "platform/pdf/TrueTypeSubset.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace pdf {

namespace {

// Big-endian reads that give 0 past the end: a short table reads as zeros, never out of bounds.
quint32 U32(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    return qFromBigEndian<quint32>(data.constData() + at);
}

int U16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    return qFromBigEndian<quint16>(data.constData() + at);
}

int S16(const QByteArray& data, qsizetype at) { return qint16(quint16(U16(data, at))); }

void PutU16(QByteArray& data, int value)
{
    char bytes[2];
    qToBigEndian<quint16>(quint16(value), bytes);
    data.append(bytes, 2);
}

void PutU32(QByteArray& data, quint32 value)
{
    char bytes[4];
    qToBigEndian<quint32>(value, bytes);
    data.append(bytes, 4);
}

// Sums big-endian 32-bit words and pads a last partial word with zeros. Five bytes sum as two
// words, the second being the fifth byte followed by three zero bytes. Overflow wraps as unsigned.
quint32 Checksum(const QByteArray& data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        char word[4] = {};
        std::copy_n(data.constData() + at, std::min<qsizetype>(4, data.size() - at), word);
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

// Composite glyph flags.
constexpr int kArgsAreWords = 0x0001;
constexpr int kHasScale = 0x0008;
constexpr int kMoreComponents = 0x0020;
constexpr int kHasXYScale = 0x0040;
constexpr int kHasTwoByTwo = 0x0080;
// Composites nest a few levels at most in real fonts; deeper is a damaged font.
constexpr int kMaxNesting = 16;

const QByteArray kHead = "head", kHhea = "hhea", kMaxp = "maxp", kHmtx = "hmtx", kLoca = "loca", kGlyf = "glyf";
// Tables copied as they are: the hinting programs the outlines may call stay with them.
const QByteArray kCopied[] = {"cvt ", "fpgm", "prep", kHhea, kHmtx, kMaxp};

}  // namespace

bool TTrueTypeFace::Load(std::map<QByteArray, QByteArray> tables)
{
    // operator[] inserts an empty entry for any tag that is missing, so a missing table and an
    // empty one fail alike.
    tables_ = std::move(tables);
    for (const QByteArray& tag : {kHead, kHhea, kMaxp, kHmtx, kLoca, kGlyf})
        if (tables_[tag].isEmpty())
            return false;
    const QByteArray& head = tables_[kHead];
    const QByteArray& hhea = tables_[kHhea];
    // These sizes cover the highest offsets read below.
    if (head.size() < 54 || hhea.size() < 36 || tables_[kMaxp].size() < 6)
        return false;
    unitsPerEm_ = U16(head, 18);
    longOffsets_ = S16(head, 50) == 1;
    for (int i = 0; i < 4; ++i)
        box_[i] = S16(head, 36 + 2 * i);
    ascent_ = S16(hhea, 4);
    descent_ = S16(hhea, 6);
    metricCount_ = U16(hhea, 34);
    glyphCount_ = U16(tables_[kMaxp], 4);
    // loca has one more entry than there are glyphs, the last marking where the final outline
    // ends, hence the strict comparison below.
    const qsizetype locaEntries = tables_[kLoca].size() / (longOffsets_ ? 4 : 2);
    // Requiring unitsPerEm_ of at least 16 keeps Scaled from dividing by zero.
    return unitsPerEm_ >= 16 && metricCount_ > 0 && glyphCount_ > 0 && locaEntries > glyphCount_ &&
           tables_[kHmtx].size() >= 4 * qsizetype(metricCount_);
}

// Multiplies in 64 bits before dividing: 1139 units at 2048 per em give 1139000 / 2048 = 556,
// truncated.
int TTrueTypeFace::Scaled(int units) const { return int(qint64(units) * 1000 / unitsPerEm_); }

int TTrueTypeFace::Advance(int glyph) const
{
    // Glyphs past the last full metric share its advance, as hmtx lays them out: with 3 metrics,
    // glyph 10 reads entry 2 at byte 8.
    const int entry = std::clamp(glyph, 0, metricCount_ - 1);
    return Scaled(U16(tables_.at(kHmtx), 4 * qsizetype(entry)));
}

std::pair<int, int> TTrueTypeFace::GlyphRange(int glyph) const
{
    const QByteArray& loca = tables_.at(kLoca);
    // Short loca entries store half the offset, hence the doubling.
    const qint64 start = longOffsets_ ? U32(loca, 4 * qsizetype(glyph)) : 2 * qint64(U16(loca, 2 * qsizetype(glyph)));
    const qint64 end =
        longOffsets_ ? U32(loca, 4 * qsizetype(glyph + 1)) : 2 * qint64(U16(loca, 2 * qsizetype(glyph + 1)));
    const qint64 size = tables_.at(kGlyf).size();
    // A zero-length outline, or one reaching past glyf, gives {0, 0}, which callers treat as
    // empty.
    if (start >= end || end > size)
        return {0, 0};
    return {int(start), int(end)};
}

void TTrueTypeFace::AddComponents(int glyph, std::set<int>& glyphs, int depth) const
{
    // The insert runs before the depth test, so a glyph nested too deep is still kept but its
    // parts are not followed. A glyph already present stops the walk, which also ends any cycle.
    if (glyph < 0 || glyph >= glyphCount_ || !glyphs.insert(glyph).second || depth > kMaxNesting)
        return;
    const auto [start, end] = GlyphRange(glyph);
    const QByteArray& glyf = tables_.at(kGlyf);
    // A composite has a negative contour count, and its component records start after the 10-byte
    // header.
    if (end - start < 10 || S16(glyf, start) >= 0)
        return;  // empty or simple
    qsizetype at = start + 10;
    // flags starts with the continue bit so that the first record is read. Each record holds 4
    // bytes of flags and glyph index, 2 or 4 bytes of arguments, then a transform of 2, 4 or 8
    // bytes. The loop stops at a record that would pass the outline's end.
    for (int flags = kMoreComponents; (flags & kMoreComponents) && at + 4 <= end;) {
        flags = U16(glyf, at);
        AddComponents(U16(glyf, at + 2), glyphs, depth + 1);
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHasScale)
            at += 2;
        else if (flags & kHasXYScale)
            at += 4;
        else if (flags & kHasTwoByTwo)
            at += 8;
    }
}

QByteArray TTrueTypeFace::Subset(const std::set<int>& wanted) const
{
    std::set<int> glyphs;
    // Glyph 0 is always kept.
    AddComponents(0, glyphs, 0);
    for (const int glyph : wanted)
        AddComponents(glyph, glyphs, 0);

    QByteArray glyf, loca;
    const QByteArray& source = tables_.at(kGlyf);
    // Every glyph gets a loca entry. A dropped glyph gets the same offset as the next one, which
    // means zero length, so glyph numbers keep their meaning.
    for (int glyph = 0; glyph < glyphCount_; ++glyph) {
        PutU32(loca, quint32(glyf.size()));
        if (!glyphs.count(glyph))
            continue;
        const auto [start, end] = GlyphRange(glyph);
        glyf += source.mid(start, end - start);
        while (glyf.size() % 4)
            glyf += '\0';
    }
    PutU32(loca, quint32(glyf.size()));
    // Only this copy is changed; the face's own head table stays as loaded.
    QByteArray head = tables_.at(kHead);
    qToBigEndian<quint32>(0, head.data() + 8);  // checksum adjustment, set below
    qToBigEndian<qint16>(1, head.data() + 50);  // long offsets in the new loca

    // std::map orders the entries by their tag bytes, which gives the sorted directory the format
    // expects.
    std::map<QByteArray, QByteArray> out = {{kHead, head}, {kLoca, loca}, {kGlyf, glyf}};
    for (const QByteArray& tag : kCopied)
        if (const auto found = tables_.find(tag); found != tables_.end() && !found->second.isEmpty())
            out[tag] = found->second;

    // The offset table, the table records in tag order, then the tables on 4-byte boundaries.
    const int count = int(out.size());
    // Finds the largest power of two not above the table count. With 9 tables, power is 8 and log2
    // is 3, so searchRange is 128 and rangeShift is 144 - 128 = 16.
    int power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    PutU32(font, 0x00010000);
    PutU16(font, count);
    PutU16(font, power * 16);
    PutU16(font, log2);
    PutU16(font, count * 16 - power * 16);
    // Tables start right after the 12-byte header and the 16-byte records.
    quint32 offset = quint32(12 + 16 * count);
    QByteArray body;
    qsizetype headAt = 0;
    for (const auto& [tag, data] : out) {
        font += tag;
        PutU32(font, Checksum(data));
        PutU32(font, offset + quint32(body.size()));
        PutU32(font, quint32(data.size()));
        if (tag == kHead)
            headAt = offset + body.size();
        body += data;
        while (body.size() % 4)
            body += '\0';
    }
    font += body;
    // The whole-file sum is taken while head's adjustment is still zero, and the difference from
    // the format's fixed constant goes into head at offset 8.
    qToBigEndian<quint32>(0xB1B0AFBA - Checksum(font), font.data() + headAt + 8);
    return font;
}

}  // namespace pdf
