#pragma once
// A TrueType face as a PDF embeds it: the tables read from the installed font, the metrics a
// PDF font describes, and a subset that keeps only the outlines of the glyphs a document shows.
// Glyph numbers stay as they are in the face, so the subset needs no character map of its own.
#include <QByteArray>
#include <map>
#include <set>

namespace pdf {

class TTrueTypeFace {
public:
    // False when a table a PDF font needs is missing or too short to be read.
    bool Load(std::map<QByteArray, QByteArray> tables);

    int UnitsPerEm() const { return unitsPerEm_; }
    int GlyphCount() const { return glyphCount_; }
    // In thousandths of an em, as PDF widths and metrics are given.
    int Advance(int glyph) const;
    int Ascent() const { return Scaled(ascent_); }
    int Descent() const { return Scaled(descent_); }
    int BoxLeft() const { return Scaled(box_[0]); }
    int BoxBottom() const { return Scaled(box_[1]); }
    int BoxRight() const { return Scaled(box_[2]); }
    int BoxTop() const { return Scaled(box_[3]); }

    // A font file holding the outlines of these glyphs (and of the parts they are composed of,
    // and of glyph 0); every other glyph is left empty. Numbers outside the face are ignored.
    QByteArray Subset(const std::set<int>& glyphs) const;

private:
    int Scaled(int units) const;
    // Where a glyph's outline lies in the glyf table; empty when it has none.
    std::pair<int, int> GlyphRange(int glyph) const;
    void AddComponents(int glyph, std::set<int>& glyphs, int depth) const;

    std::map<QByteArray, QByteArray> tables_;
    int unitsPerEm_ = 1000;
    int glyphCount_ = 0;
    int metricCount_ = 0;
    bool longOffsets_ = false;
    int ascent_ = 0, descent_ = 0;
    int box_[4] = {};
};

}  // namespace pdf
