/*
 * Splits the socket's bytes into messages, each a four-byte big-endian length and then a body
 * whose first byte is its kind. TWireReader keeps what arrived with an offset past the messages
 * already taken, and TWireMessage reads a body's fields after that kind byte.
 */
#include "platform/webengine/WebWire.h"

#include <utility>

TWireMessage::TWireMessage(QByteArray body) : body_(std::move(body)), in_(body_)
{
    in_.setVersion(kWireVersion);
    quint8 kind = 0;
    in_ >> kind;
    kind_ = TWebWire(kind);
}

void TWireReader::Gather(QIODevice& device)
{
    // What was read is dropped once it is most of the buffer, not at every message.
    if (offset_ > 0 && offset_ >= buffer_.size() / 2) {
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    buffer_ += device.readAll();
}

std::optional<QByteArray> TWireReader::Next()
{
    if (broken_ || buffer_.size() - offset_ < 4)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(buffer_.constData() + offset_);
    // Big-endian: the bytes 00 00 01 00 give 256.
    const quint32 length = quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
    if (length > kWireMessageLimit) {
        broken_ = true;
        return std::nullopt;
    }
    // A body that has only partly arrived stays buffered until a later Gather completes it.
    if (buffer_.size() - offset_ - 4 < qsizetype(length))
        return std::nullopt;
    QByteArray body = buffer_.mid(offset_ + 4, length);
    offset_ += 4 + qsizetype(length);
    return body;
}
