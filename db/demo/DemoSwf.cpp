/*
 * Builds SWF movie bytes from the smallest pieces up: PutLe16 and TSwfBits write little-endian
 * integers and bit fields filled from the most significant bit. SwfRect and SwfTag wrap those into
 * rectangles and long-form tags. The public functions emit background, shape, placement and frame
 * tags, which a caller joins in order and hands to SwfMovie; SwfMovie prefixes the header and
 * appends the end tag.
 */
#include "db/demo/DemoSwf.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

void PutLe16(QByteArray& bytes, int value) { bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF)); }

// SWF's bit fields, from the most significant bit.
class TSwfBits {
public:
    void Put(std::uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            // Each bit enters current_ from the right and the byte is flushed after eight, so
            // Put(5, 3) then Put(31, 5) yields the single byte 0xBF.
            current_ = std::uint8_t(current_ << 1 | ((value >> i) & 1));
            if (++used_ == 8) {
                bytes_.append(char(current_));
                current_ = 0;
                used_ = 0;
            }
        }
    }
    // Keeps the low count bits of the two's-complement value: -3 with 16 bits is written as
    // 0xFFFD.
    void PutSigned(int value, int count) { Put(std::uint32_t(value) & ((1u << count) - 1), count); }
    QByteArray Take()
    {
        // Pads the last partial byte with zero bits, which also brings used_ back to 0.
        if (used_)
            Put(0, 8 - used_);
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

QByteArray SwfRect(int left, int top, int right, int bottom)
{
    TSwfBits bits;
    // Five bits give the field width, then four 16-bit values in the order xmin, xmax, ymin, ymax:
    // 69 bits, padded to 9 bytes.
    bits.Put(16, 5);
    for (int v : {left, right, top, bottom})
        bits.PutSigned(v, 16);
    return bits.Take();
}

QByteArray SwfTag(int code, const QByteArray& body)
{
    QByteArray tag;
    // Always the long form: 0x3F in the low six bits means a 32-bit length follows, so tag 26
    // starts with 1727 (0x06BF).
    PutLe16(tag, code << 6 | 0x3F);
    PutLe16(tag, int(body.size() & 0xFFFF));
    PutLe16(tag, int(body.size() >> 16));
    return tag + body;
}

}  // namespace

QByteArray SwfBackground(QColor colour)
{
    return SwfTag(9, QByteArray().append(char(colour.red())).append(char(colour.green())).append(char(colour.blue())));
}

QByteArray SwfPolygon(int id, const std::vector<QPoint>& points, QColor colour)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const QPoint& p : points) {
        left = std::min(left, p.x()), top = std::min(top, p.y());
        right = std::max(right, p.x()), bottom = std::max(bottom, p.y());
    }
    QByteArray body;
    PutLe16(body, id);
    body += SwfRect(left, top, right, bottom);
    body.append(char(1))
        .append(char(0))
        .append(char(colour.red()))
        .append(char(colour.green()))
        .append(char(colour.blue()));
    body.append(char(0)).append(char(0x10));  // no line styles; one fill bit
    TSwfBits bits;
    bits.Put(0b000101, 6);  // a style change: fill style 1, move to the first point
    bits.Put(16, 5);
    bits.PutSigned(points[0].x(), 16);
    bits.PutSigned(points[0].y(), 16);
    bits.Put(1, 1);
    for (std::size_t i = 1; i <= points.size(); ++i) {
        // Running i up to points.size() with the modulo makes the last edge return to points[0],
        // closing the outline.
        const QPoint delta = points[i % points.size()] - points[i - 1];
        bits.Put(0b11, 2);  // a straight edge
        bits.Put(16 - 2, 4);
        bits.Put(1, 1);  // with both deltas
        bits.PutSigned(delta.x(), 16);
        bits.PutSigned(delta.y(), 16);
    }
    bits.Put(0, 6);
    return SwfTag(2, body + bits.Take());
}

QByteArray SwfPlace(int depth, int id, int x, int y, bool replace)
{
    // 0x04 marks a matrix, 0x02 a shape id and 0x01 a move: id 0 gives 0x05, a new shape 0x06 and
    // a replacing shape 0x07.
    QByteArray body(1, char((id ? 0x06 : 0x04) | (id == 0 || replace ? 0x01 : 0)));
    PutLe16(body, depth);
    if (id)
        PutLe16(body, id);
    TSwfBits matrix;
    matrix.Put(0, 2);  // no scale, no rotation
    matrix.Put(16, 5);
    matrix.PutSigned(x, 16);
    matrix.PutSigned(y, 16);
    return SwfTag(26, body + matrix.Take());
}

QByteArray SwfShowFrame() { return SwfTag(1, {}); }

QByteArray SwfMovie(int width, int height, int frameRate, int frames, const QByteArray& tags)
{
    QByteArray body = SwfRect(0, 0, width, height);
    PutLe16(body, frameRate << 8);
    PutLe16(body, frames);
    body += tags;
    body += QByteArray(2, char(0));  // the end tag
    QByteArray movie("FWS\x08", 4);
    // The stored length also counts the eight header bytes: signature, version and this 32-bit
    // length.
    const int size = int(body.size()) + 8;
    PutLe16(movie, size & 0xFFFF);
    PutLe16(movie, size >> 16);
    return movie + body;
}
