/*
 * Checks that TAdapterStream wraps a QIODevice as a window that starts wherever the wrapped stream
 * stood when the adapter was made. Positions, size and writes are relative to that origin, and the
 * adapter keeps its own position even when the wrapped stream is moved by someone else. The
 * ownership flag decides whether the wrapped stream is deleted with the adapter. A failed or
 * throwing wrapped stream, a closed one and a null one are all checked.
 */
#include "objects/AdapterStream.h"
#include "platform/vcl/SysUtils.h"

#include <QBuffer>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Byte i holds char(i), so a slice shows which offsets it came from; Pattern(104).mid(100) is
// bytes 100 to 103.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i);
    return bytes;
}

// A stream whose reads and writes fail, by a status or by an exception.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(bool throws) : throws_(throws) { open(ReadWrite); }
    qint64 size() const override { return 50; }

protected:
    qint64 readData(char*, qint64) override { return Fail(); }
    qint64 writeData(const char*, qint64) override { return Fail(); }

private:
    // Fails either by the -1 status or by throwing EFOpenError, and the test expects -1 from the
    // adapter both ways, so a thrown exception must reach the caller as -1.
    qint64 Fail()
    {
        if (throws_)
            throw EFOpenError("broken stream");
        return -1;
    }
    bool throws_;
};

}  // namespace

TEST(AdapterStream, PositionsAreRelativeToWhereTheStreamStood)
{
    QBuffer wrapped;
    wrapped.setData(Pattern(300));
    wrapped.open(QIODevice::ReadOnly);
    wrapped.seek(100);
    // With the origin at 100, the size is 300 - 100 = 200.
    TAdapterStream adapter(&wrapped, false);

    EXPECT_EQ(adapter.Origin(), 100);
    EXPECT_EQ(adapter.pos(), 0);
    EXPECT_EQ(adapter.size(), 200);  // only what lies behind the origin
    EXPECT_EQ(adapter.read(4), Pattern(104).mid(100));
    EXPECT_EQ(wrapped.pos(), 104);

    ASSERT_TRUE(adapter.seek(0));
    EXPECT_EQ(wrapped.pos(), 100);
    // Adapter position 150 maps to wrapped position 100 + 150 = 250.
    ASSERT_TRUE(adapter.seek(150));
    EXPECT_EQ(wrapped.pos(), 250);

    // Somebody else moves the wrapped stream: the adapter still reads at its own position.
    wrapped.seek(3);
    // The adapter reads from its own position 150, which is wrapped bytes 250 to 299, not from 3.
    EXPECT_EQ(adapter.readAll(), Pattern(300).mid(250));
    EXPECT_TRUE(adapter.atEnd());
    EXPECT_FALSE(adapter.seek(-1));
}

TEST(AdapterStream, WritesLandBehindTheOriginAndGrowTheSize)
{
    QBuffer wrapped;
    wrapped.setData(QByteArray("0123456789"));
    wrapped.open(QIODevice::ReadWrite);
    wrapped.seek(5);
    TAdapterStream adapter(&wrapped, false);
    // From origin 5, the write overwrites bytes 5 to 9 and appends 3, so the buffer has 13 bytes
    // and the adapter size is 13 - 5 = 8.
    EXPECT_EQ(adapter.write("abcdefgh"), 8);
    EXPECT_EQ(wrapped.data(), QByteArray("01234abcdefgh"));
    EXPECT_EQ(adapter.size(), 8);
    EXPECT_EQ(adapter.pos(), 8);
}

TEST(AdapterStream, OwnershipDecidesWhetherTheWrappedStreamGoes)
{
    for (const bool owns : {true, false}) {
        auto* wrapped = new QBuffer;
        wrapped->open(QIODevice::ReadOnly);
        QPointer<QBuffer> watch(wrapped);
        {
            TAdapterStream adapter(wrapped, owns);
            EXPECT_EQ(adapter.OwnsStream(), owns);
        }
        // The QPointer goes null only when the buffer was deleted, which happens only in the owned
        // case.
        EXPECT_EQ(watch.isNull(), owns);
        // Frees the unowned buffer; in the owned case the pointer is null and the delete does
        // nothing.
        delete watch.data();
    }
}

TEST(AdapterStream, FailuresOfTheWrappedStreamAreFailures)
{
    for (const bool throws : {false, true}) {
        FailingDevice wrapped(throws);
        TAdapterStream adapter(&wrapped, false);
        char byte = 0;
        EXPECT_EQ(adapter.read(&byte, 1), -1) << "throws " << throws;
        EXPECT_EQ(adapter.write("x", 1), -1) << "throws " << throws;
    }

    QBuffer closed;
    TAdapterStream overClosed(&closed, false);
    EXPECT_FALSE(overClosed.isOpen());
    EXPECT_TRUE(overClosed.read(1).isEmpty());

    // A null stream with ownership set reports size 0 and refuses every seek.
    TAdapterStream overNothing(nullptr, true);
    EXPECT_EQ(overNothing.size(), 0);
    EXPECT_FALSE(overNothing.seek(0));
}
