#pragma once
// A stream seen from the place where another stream stood when the adapter was made: position
// 0 of the adapter is Origin in the wrapped stream. Images are decoded from a picture that sits
// inside a larger buffer or blob this way, and encoded into the rest of a memory stream.
#include <QIODevice>

class TAdapterStream : public QIODevice {
public:
    // Opens itself with the wrapped stream's mode; OwnsStream frees the wrapped stream with the adapter.
    TAdapterStream(QIODevice* stream, bool ownsStream);
    ~TAdapterStream() override;

    QIODevice* Stream() const { return stream_; }
    bool OwnsStream() const { return ownsStream_; }
    qint64 Origin() const { return origin_; }

    bool isSequential() const override;
    // The bytes behind Origin, which is all a reader of the adapter can reach.
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    bool PlaceStream();

    QIODevice* stream_;
    bool ownsStream_;
    qint64 origin_;
};
