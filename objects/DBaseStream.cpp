/*
 * Serializes reads of book element contents. Each TDBaseStream takes the process-wide TStreamLock
 * in its constructor and releases it in its destructor. Open runs one query over an element and
 * its attached files, then opens the blob of the first row whose file name matches. Reads and
 * seeks go straight to that blob at the device's position, and failures become a message shown on
 * the GUI thread or queued to it.
 */
#include "objects/DBaseStream.h"

#include "objects/ConnectionIBX.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "objects/SqlHandle.h"
#include "platform/ibx/IBBlob.h"
#include "platform/vcl/SysUtils.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// The one book-stream lock of the process: every stream over the book database takes it.
TStreamLock DBaseStreamLock;

const QString kContentSql =
    QStringLiteral("SELECT E.contenido, A.nombre, E.ruta, A.archivo FROM elemento E LEFT JOIN archivo A "
                   "ON E.codigo= A.archivo WHERE E.codigo= :codigo or A.elemento= :elemento");

}  // namespace

void TStreamLock::Acquire()
{
    std::unique_lock<std::mutex> lock(mutex_);
    const std::thread::id self = std::this_thread::get_id();
    // Waits until the lock is free or already held by this thread; a nested Acquire by the holder
    // only raises the count.
    free_.wait(lock, [&] { return count_ == 0 || holder_ == self; });
    holder_ = self;
    ++count_;
}

void TStreamLock::Release()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A Release with no Acquire outstanding does nothing.
        if (count_ == 0)
            return;
        if (--count_ > 0)
            return;
        holder_ = std::thread::id();
    }
    // Waiters are woken only once the last release has cleared the holder.
    free_.notify_all();
}

namespace {

QString RowFileName(SqlHandle& sql)
{
    // A row with an attached file takes that file's own name; the element's own content takes the
    // last part of its path.
    if (!sql.IsNull(QStringLiteral("archivo")))
        return sql.FieldString(QStringLiteral("nombre"));
    return ExtractFileName(sql.FieldString(QStringLiteral("ruta")));
}

}  // namespace

bool SameFileName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // Only a to z are folded, so other letters must match exactly, and strings of unequal
        // length never match.
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

TDBaseStream::TDBaseStream(QThread* ownerThread) : ownerThread_(ownerThread)
{
    DBaseStreamLock.Acquire();
    // Opened unbuffered so each read reaches readData at the current position instead of a
    // read-ahead buffer.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TDBaseStream::~TDBaseStream()
{
    // The blob is released before the lock, so no other stream can start while this one still
    // reads the database.
    blobStream_.reset();
    DBaseStreamLock.Release();
}

bool TDBaseStream::Open(std::int32_t elementCode, const QString& fileName, TConnection& connection, QByteArray memory)
{
    blobStream_.reset();
    TIBSQL* query = nullptr;
    try {
        // The failure is reported once, below, on the right thread.
        connection.Connect(false);
        query = &connection.GetQuery();
        SqlHandle sql;
        InitSqlHandle(sql, *query);
        // A connection that serves one request after another keeps the statement prepared.
        if (sql.Query()->SQL() != kContentSql)
            sql.SetSQL(kContentSql);
        sql.SetParamInt(QStringLiteral("codigo"), elementCode);
        sql.SetParamInt(QStringLiteral("elemento"), elementCode);
        sql.Open();
        // Rows come from the element itself and from files attached to it; the first whose name
        // matches is opened and the rest are skipped.
        for (; !sql.Eof(); sql.Next()) {
            if (SameFileName(RowFileName(sql), fileName)) {
                blobStream_ = sql.CreateBlobStream(&sql.Field(QStringLiteral("contenido")), bmRead, std::move(memory));
                break;
            }
        }
        query->Close();
    } catch (const Exception& e) {
        if (query)
            query->Close();
        blobStream_.reset();
        ReportError(e.Message());
    }
    // Rewinds the device whether or not a blob was found, so reading starts at 0.
    QIODevice::seek(0);
    return blobStream_ != nullptr;
}

void TDBaseStream::ReportError(const QString& text)
{
    errorText_ = text;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        ShowError();
        return;
    }
    QMetaObject::invokeMethod(
        app, [text] { MessageBoxHook(nullptr, text, QStringLiteral("Error"), 0, MB_ICONERROR); }, Qt::QueuedConnection);
}

void TDBaseStream::ShowError() { MessageBoxHook(nullptr, errorText_, QStringLiteral("Error"), 0, MB_ICONERROR); }

QByteArray TDBaseStream::Content() const { return blobStream_ ? blobStream_->Data() : QByteArray(); }

qint64 TDBaseStream::size() const { return blobStream_ ? blobStream_->size() : 0; }

bool TDBaseStream::seek(qint64 pos)
{
    if (!blobStream_ || pos < 0 || pos > blobStream_->size())
        return false;
    return QIODevice::seek(pos) && blobStream_->seek(pos);
}

qint64 TDBaseStream::readData(char* data, qint64 maxSize)
{
    if (!blobStream_)
        return 0;
    // The blob is moved to the device's position before each read, because seek and reads advance
    // the device's position.
    blobStream_->seek(pos());
    return blobStream_->read(data, maxSize);
}

// Writes are refused; the device is opened read-only.
qint64 TDBaseStream::writeData(const char*, qint64) { return 0; }
