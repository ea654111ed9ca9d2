#pragma once
// A read-only stream over the content blob of a book element, or of one of the files attached
// to it, chosen by file name. Each stream holds the one process-wide book-stream lock from its
// creation to its destruction, so only one such stream reads the book database at a time.
#include <QIODevice>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class QThread;
class TConnection;
class TIBBlobStream;

// A lock that the same thread may take more than once; the holder's last release frees it,
// whichever thread that release runs on (a request may end on another thread).
class TStreamLock {
public:
    void Acquire();
    void Release();

private:
    std::mutex mutex_;
    std::condition_variable free_;
    std::thread::id holder_;
    int count_ = 0;
};

class TDBaseStream : public QIODevice {
public:
    // Waits until no other thread holds the lock. ownerThread: the thread the stream works
    // for, none for the GUI thread.
    explicit TDBaseStream(QThread* ownerThread = nullptr);
    ~TDBaseStream() override;

    // Finds the element's own file or its attached file by name (ASCII letters in any case)
    // and opens its content, read into `memory` when it can be (an allocation to reuse); errors
    // are reported, never raised.
    bool Open(std::int32_t elementCode, const QString& fileName, TConnection& connection, QByteArray memory = {});

    // Stores the text and shows it. A worker thread hands it to the GUI thread and goes on at
    // once: it must not wait for the user while holding the lock.
    void ReportError(const QString& text);
    void ShowError();

    QThread* OwnerThread() const { return ownerThread_; }
    const QString& ErrorText() const { return errorText_; }
    bool IsBlobOpen() const { return blobStream_ != nullptr; }
    // The whole content, shared with the stream rather than copied; it stays valid after the
    // stream (and with it the book-stream lock) is gone. Empty when nothing is open.
    QByteArray Content() const;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QThread* ownerThread_;
    std::unique_ptr<TIBBlobStream> blobStream_;
    QString errorText_;
};

// Whether a row's file name is the one asked for: equal when ASCII letters are folded.
bool SameFileName(const QString& a, const QString& b);
