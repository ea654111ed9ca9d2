#include "objects/Container.h"
#include "objects/PageBudget.h"

#include "objects/AnsiText.h"
#include "platform/vcl/SysUtils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <unistd.h>
#include <zlib.h>

namespace {

// Deflate cannot expand data by more than about 1032 to 1; an announced length beyond that
// for the bytes there are is a forged or damaged header.
constexpr qint64 kMaxInflateRatio = 1032;
constexpr qint64 kInflateSlack = 4096;
constexpr qint64 kMaxTextBytes = qint64(1) << 30;

}  // namespace

bool ContainerHeader::HasMagic() const { return std::memcmp(Magic, "KOV ", 4) == 0; }

void ContainerHeader::SetVersion(QByteArrayView version)
{
    std::memset(Version, '0', 4);
    std::memcpy(Version, version.data(), size_t(qMin<qsizetype>(4, version.size())));
}

QByteArray ContainerHeader::Encode() const
{
    QByteArray bytes(kSize, '\0');
    std::memcpy(bytes.data(), Magic, 4);
    std::memcpy(bytes.data() + 4, Version, 4);
    qToLittleEndian<qint32>(Length, bytes.data() + 8);
    qToLittleEndian<qint32>(PackedSize, bytes.data() + 12);
    return bytes;
}

bool ContainerHeader::Read(QIODevice& source)
{
    const QByteArray bytes = source.read(kSize);
    if (bytes.size() < kSize)
        return false;
    std::memcpy(Magic, bytes.constData(), 4);
    std::memcpy(Version, bytes.constData() + 4, 4);
    Length = qFromLittleEndian<qint32>(bytes.constData() + 8);
    PackedSize = qFromLittleEndian<qint32>(bytes.constData() + 12);
    return true;
}

bool InflatePlausible(const QIODevice& source, qint64 bytes)
{
    return source.isSequential() || bytes <= (source.size() - source.pos()) * kMaxInflateRatio + kInflateSlack;
}

InflateResult InflateUpTo(QIODevice& source, qint64 limit, QByteArray& out)
{
    out.clear();
    if (limit < 0 || limit > kMaxTextBytes)
        return InflateResult::Implausible;
    if (!source.isSequential()) {
        if (!InflatePlausible(source, limit))
            return InflateResult::Implausible;
        // The bytes there can hold that much: room for it at once, so that growing never holds
        // an old and a new copy together.
        out.reserve(limit);
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EZDecompressionError(QStringLiteral("Error de descompresión"));
    const qint64 start = source.pos();
    qint64 consumed = 0;
    char input[16384];
    char output[16384];
    InflateResult result = InflateResult::Truncated;
    int status = Z_OK;
    while (out.size() < limit) {
        if (z.avail_in == 0) {
            const qint64 n = source.read(input, sizeof input);
            if (n <= 0)
                break;
            z.next_in = reinterpret_cast<Bytef*>(input);
            z.avail_in = uInt(n);
            consumed += n;
        }
        const qint64 want = qMin<qint64>(sizeof output, limit - out.size());
        z.next_out = reinterpret_cast<Bytef*>(output);
        z.avail_out = uInt(want);
        status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
            inflateEnd(&z);
            out.clear();
            throw EZDecompressionError(QStringLiteral("Error de descompresión"));
        }
        out.append(output, qsizetype(want - z.avail_out));
        if (status == Z_STREAM_END) {
            result = InflateResult::StreamEnd;
            break;
        }
        if (status == Z_BUF_ERROR && z.avail_in != 0)
            break;
    }
    if (out.size() >= limit)
        result = InflateResult::Complete;
    // What was read past the zlib stream belongs to whoever reads the source next.
    if (!source.isSequential())
        source.seek(start + consumed - z.avail_in);
    inflateEnd(&z);
    return result;
}

qint64 DeflateTo(QIODevice& target, QByteArrayView data)
{
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK)
        throw EFCreateError(QStringLiteral("Error de compresión"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    char output[16384];
    qint64 written = 0;
    int status = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(output);
        z.avail_out = sizeof output;
        status = deflate(&z, Z_FINISH);
        const qint64 n = qint64(sizeof output - z.avail_out);
        if (target.write(output, n) != n) {
            deflateEnd(&z);
            throw EFCreateError(QStringLiteral("No se puede escribir: %1").arg(target.errorString()));
        }
        written += n;
    } while (status == Z_OK);
    deflateEnd(&z);
    return written;
}

namespace {

// Only a complete container of this user's is taken for a save's leftover; anything else with
// a name of that shape is someone's own file.
bool IsLeftoverContainer(const QFileInfo& file)
{
    if (file.isSymLink() || !file.isFile() || file.ownerId() != ::geteuid())
        return false;
    QFile f(file.filePath());
    ContainerHeader header;
    return f.open(QIODevice::ReadOnly) && header.Read(f) && header.HasMagic();
}

}  // namespace

void RemoveInterruptedSaves(const QString& path)
{
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (TAtomicFile::IsTemporaryName(name, target.fileName()) &&
            IsLeftoverContainer(QFileInfo(folder.filePath(name))))
            QFile::remove(folder.filePath(name));
    }
}

// ---- TProjectSave ----

std::unique_ptr<TProjectSave> TProjectSave::CreateForFile(const QString& path)
{
    std::unique_ptr<TProjectSave> saver(new TProjectSave);
    RemoveInterruptedSaves(path);
    saver->file_ = std::make_unique<TAtomicFile>(path);
    if (!saver->file_->Open())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo %1").arg(path));
    saver->target_ = &saver->file_->Device();
    return saver;
}

std::unique_ptr<TProjectSave> TProjectSave::CreateForStream(QIODevice* stream, bool owns)
{
    std::unique_ptr<TProjectSave> saver(new TProjectSave);
    saver->target_ = stream;
    saver->ownsTarget_ = owns;
    return saver;
}

TProjectSave::~TProjectSave()
{
    if (ownsTarget_)
        delete target_;
}

void TProjectSave::Save()
{
    QIODevice& target = *target_;
    const qint64 start = target.pos();
    ContainerHeader header;
    header.Length = qint32(data().size() / 2);
    if (target.write(header.Encode()) != ContainerHeader::kSize)
        throw EFCreateError(QStringLiteral("No se puede escribir: %1").arg(target.errorString()));
    header.PackedSize = qint32(DeflateTo(target, data()));
    const qint64 end = target.pos();
    if (!target.seek(start) || target.write(header.Encode()) != ContainerHeader::kSize)
        throw EFCreateError(QStringLiteral("No se puede escribir: %1").arg(target.errorString()));
    target.seek(end);
    if (file_ && !file_->Commit())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo %1").arg(file_->FileName()));
}

// ---- TProjectLoad ----

std::unique_ptr<TProjectLoad> TProjectLoad::CreateForFile(const QString& path, int codePage, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("No se puede abrir el archivo %1").arg(path));
    std::unique_ptr<TProjectLoad> loader(new TProjectLoad);
    loader->Load(file, codePage, limit);
    return loader;
}

std::unique_ptr<TProjectLoad> TProjectLoad::CreateForStream(QIODevice* stream, bool owns, int codePage, qint64 limit)
{
    std::unique_ptr<QIODevice> owned(owns ? stream : nullptr);
    std::unique_ptr<TProjectLoad> loader(new TProjectLoad);
    loader->Load(*stream, codePage, limit);
    return loader;
}

namespace {

// The inflated text of a container whose header has been read and accepted, as UTF-16LE bytes;
// empty when the data is not acceptable. A "2004" text is held once as read and once converted,
// never more.
QByteArray InflateText(QIODevice& source, const ContainerHeader& header, int codePage)
{
    const qint64 length = header.Length;
    const QByteArray version = header.VersionText();
    QByteArray bytes;
    if (version == "2010") {
        if (InflateUpTo(source, 2 * length, bytes) == InflateResult::Complete)
            return bytes;
    } else if (version == "2009") {
        // Writers disagree whether this length counts bytes or UTF-16 units: take up to
        // twice it and accept a stream that ends anywhere from the byte count on.
        const InflateResult r = InflateUpTo(source, 2 * length, bytes);
        if (r == InflateResult::Complete || (r == InflateResult::StreamEnd && bytes.size() >= length))
            return bytes;
    } else if (version == "2004") {
        if (InflateUpTo(source, length, bytes) == InflateResult::Complete)
            return AnsiToUtf16Bytes(bytes, codePage);
    }
    return {};
}

// The whole stored container when the source reads it from memory from its start, as an
// element's content is read; none otherwise.
const QByteArray* StoredBytes(QIODevice& source, qint64 start)
{
    const auto* buffer = qobject_cast<const QBuffer*>(&source);
    return buffer && start == 0 ? &buffer->data() : nullptr;
}

// The text as the page inflated it before when it loads the same stored bytes again: a page
// that places one element many times inflated the same content for every placement.
QByteArray KeptOrInflated(QIODevice& source, const ContainerHeader& header, int codePage, TPageBudget& budget,
                          const QByteArray& stored)
{
    if (const TPageBudget::TKeptText* kept = budget.KeptText(stored, codePage)) {
        source.seek(kept->End);
        return kept->Text;
    }
    QByteArray text = InflateText(source, header, codePage);
    budget.KeepText({stored, codePage, text, source.pos()});
    return text;
}

// The text of a container whose header has been read, as UTF-16LE bytes; empty when the header
// or the data is not acceptable. Nothing is inflated for a text beyond the limit.
QByteArray DecodeText(QIODevice& source, const ContainerHeader& header, int codePage, qint64 limit,
                      const QByteArray* stored)
{
    const qint64 length = header.Length;
    if (!header.HasMagic() || length < 0 || 2 * length > limit)
        return {};
    // A page's stored texts share one budget: what one page inflates is bounded as a whole.
    TPageBudget* budget = TPageBudget::Current();
    if (budget && !budget->TakeInflated(2 * length))
        return {};
    if (budget && stored)
        return KeptOrInflated(source, header, codePage, *budget, *stored);
    return InflateText(source, header, codePage);
}

}  // namespace

void TProjectLoad::Load(QIODevice& source, int codePage, qint64 limit)
{
    const QByteArray* stored = StoredBytes(source, source.pos());
    ContainerHeader header;
    QByteArray text;
    if (header.Read(source))
        text = DecodeText(source, header, codePage, limit, stored);
    text.truncate(text.size() & ~qsizetype(1));
    close();
    setData(text);
    open(QIODevice::ReadWrite);
    seek(0);
}

// ---- container operations of TBaseObject ----

namespace {

void ReadContainer(TBaseObject& object, TProjectLoad& text)
{
    TLoadObject loader;
    loader.Target = &object;
    loader.ReadBlock(text);
}

}  // namespace

void TBaseObject::LoadFromStream(QIODevice& stream)
{
    auto text = TProjectLoad::CreateForStream(&stream, false);
    ReadContainer(*this, *text);
}

void TBaseObject::LoadFromFile(const QString& path)
{
    auto text = TProjectLoad::CreateForFile(path);
    ReadContainer(*this, *text);
}

void TBaseObject::SaveToStream(QIODevice& stream) const
{
    auto saver = TProjectSave::CreateForStream(&stream, false);
    WriteBlock(*saver);
    saver->Save();
}

void TBaseObject::SaveToFile(const QString& path) const
{
    auto saver = TProjectSave::CreateForFile(path);
    WriteBlock(*saver);
    saver->Save();
}
