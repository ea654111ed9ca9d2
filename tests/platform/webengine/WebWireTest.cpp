// The messages between the program and the web helper, as they arrive in pieces.
#include "platform/webengine/WebWire.h"

#include <QBuffer>
#include <QRect>
#include <gtest/gtest.h>

namespace {

// Feeds the bytes to the reader in pieces of the given size, taking every whole message.
std::vector<QByteArray> Feed(TWireReader& reader, const QByteArray& bytes, int piece)
{
    // Each call reads the bytes through a fresh QBuffer, so the reader alone must carry a partial
    // message over from one piece to the next.
    std::vector<QByteArray> bodies;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        QBuffer device;
        device.setData(bytes.mid(at, piece));
        device.open(QIODevice::ReadOnly);
        reader.Gather(device);
        // One piece may complete several messages or none, so every whole one is taken before the
        // next piece arrives.
        while (std::optional<QByteArray> body = reader.Next())
            bodies.push_back(*body);
    }
    return bodies;
}

TEST(WebWireTest, MessagesComeWholeHoweverTheBytesArrive)
{
    const QByteArray pixels(5000, '\x7f');
    const QByteArray stream = WireMessage(TWebWire::Title, quint32(7), QStringLiteral("título")) +
                              WireMessage(TWebWire::Frame, quint32(7), QSize(100, 50), QRect(1, 2, 50, 25), pixels) +
                              WireMessage(TWebWire::Close, quint32(9));
    // A piece of 1 splits every field, 4096 cuts the 5000-byte pixels in two, and the stream's own
    // size hands everything over in one call.
    for (const int piece : {1, 3, 4, 7, 4096, int(stream.size())}) {
        SCOPED_TRACE(piece);
        TWireReader reader;
        const std::vector<QByteArray> bodies = Feed(reader, stream, piece);
        // ASSERT ends this pass on a wrong count, so the indexing below never runs past the end.
        ASSERT_EQ(bodies.size(), 3u);
        TWireMessage title(bodies[0]);
        quint32 id = 0;
        QString text;
        title.Fields() >> id >> text;
        EXPECT_EQ(title.Kind(), TWebWire::Title);
        EXPECT_EQ(id, 7u);
        EXPECT_EQ(text, QStringLiteral("título"));
        TWireMessage frame(bodies[1]);
        QSize whole;
        QRect part;
        QByteArray read;
        // The fields come out in the order WireMessage was given them, with the id first.
        frame.Fields() >> id >> whole >> part >> read;
        EXPECT_TRUE(frame.Ok());
        EXPECT_EQ(part, QRect(1, 2, 50, 25));
        EXPECT_EQ(read, pixels);
        EXPECT_EQ(TWireMessage(bodies[2]).Kind(), TWebWire::Close);
        EXPECT_FALSE(reader.Broken());
    }
}

// Content written after its message's other fields reads as one message, empty content too.
TEST(WebWireTest, ContentWrittenApartReadsAsTheMessagesLastField)
{
    for (const QByteArray& content : {QByteArray(70000, 'c'), QByteArray()}) {
        // WireHead is told the content's size, so the reader counts the content written after the
        // head as part of that message.
        const QByteArray stream = WireHead(content.size(), TWebWire::Reply, quint32(4), true, QByteArray("text/html")) +
                                  content + WireHead(content.size(), TWebWire::Reply, quint32(5), false, QByteArray()) +
                                  content;
        TWireReader reader;
        // Pieces of 1000 bytes spread the 70000-byte content over many Gather calls, while the
        // empty content's messages arrive with their heads.
        const std::vector<QByteArray> bodies = Feed(reader, stream, 1000);
        ASSERT_EQ(bodies.size(), 2u);
        TWireMessage message(bodies[0]);
        quint32 id = 0;
        bool ok = false;
        QByteArray mimeType, read;
        message.Fields() >> id >> ok >> mimeType >> read;
        EXPECT_TRUE(message.Ok());
        // Nothing is left after the content, so it was read as the last field.
        EXPECT_TRUE(message.Fields().atEnd());
        EXPECT_EQ(id, 4u);
        EXPECT_EQ(mimeType, "text/html");
        EXPECT_EQ(read, content);
    }
}

TEST(WebWireTest, ALengthPastTheLimitEndsTheReading)
{
    TWireReader reader;
    QByteArray stream = WireMessage(TWebWire::Close, quint32(1));
    // A length far past the limit comes after the first message, with junk bytes behind it.
    stream += QByteArray::fromHex("7fffffff") + QByteArray(16, 'x');
    stream += WireMessage(TWebWire::Close, quint32(2));
    // Only the first Close comes out: once the reader is broken, the second Close after the junk
    // is never read.
    EXPECT_EQ(Feed(reader, stream, 5).size(), 1u);
    EXPECT_TRUE(reader.Broken());
}

TEST(WebWireTest, AMessageShorterThanItsFieldsIsNotOk)
{
    QByteArray stream = WireMessage(TWebWire::Title, quint32(7), QStringLiteral("largo título"));
    // The same message cut short, with its length saying so.
    QByteArray body = stream.mid(4, stream.size() - 10);
    TWireMessage message(body);
    quint32 id = 0;
    QString text;
    message.Fields() >> id >> text;
    // The text field asks for more bytes than the shortened body holds, so the reading ends not
    // Ok.
    EXPECT_FALSE(message.Ok());
}

}  // namespace
