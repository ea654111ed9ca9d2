/*
 * Keeps a configuration as a list of "name=value" lines and stores it in a compressed container
 * whose header holds a magic, a version, the announced text length and the packed size.
 * TConfigList finds, reads and replaces lines by case-insensitive name, and TConfigBase adds typed
 * accessors on top of it. Loading reads the header, checks the version and the length limit,
 * inflates the text (UTF-16 for "2009" and "2010", 8-bit for "2004") and then calls AfterLoad.
 * Saving calls BeforeSave and deflates the text behind a provisional header, which is rewritten
 * once the packed size is known. Damaged and TooLarge record why a load failed, for RefusalText.
 */
#include "objects/ConfigFile.h"

#include "objects/AnsiText.h"
#include "objects/AtomicFile.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"

#include <QFile>
#include <memory>
#include <utility>

// ---- TConfigList ----

int TConfigList::IndexOfName(QStringView name) const
{
    // A linear scan where the first line whose text before its first '=' matches wins, so a
    // duplicate name further down is never read or set; lines without '=' are skipped.
    for (int i = 0; i < Lines.size(); ++i) {
        const qsizetype eq = Lines[i].indexOf(u'=');
        if (eq >= 0 && QStringView(Lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TConfigList::Value(QStringView name, QString& value) const
{
    const int i = IndexOfName(name);
    if (i < 0)
        return false;
    // The value is everything after the first '=', so "a=b=c" gives "b=c".
    value = Lines[i].mid(Lines[i].indexOf(u'=') + 1);
    return true;
}

void TConfigList::SetValue(QStringView name, const QString& value)
{
    const int i = IndexOfName(name);
    // An empty value removes the line instead of storing "name=", so a later read of that name
    // returns false.
    if (value.isEmpty()) {
        if (i >= 0)
            Lines.removeAt(i);
        return;
    }
    // The name is stored as given, so a replaced line takes the casing of the new call.
    const QString line = name.toString() + u'=' + value;
    if (i >= 0)
        Lines[i] = line;
    else
        Lines.append(line);
}

QString TConfigList::Text() const
{
    QString text;
    // Every line, the last included, ends with CRLF; SetText reads that back without adding an
    // empty line.
    for (const QString& line : Lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TConfigList::SetText(QStringView text)
{
    Lines.clear();
    qsizetype start = 0;
    // CR, LF and CRLF each end a line, and a CR followed by LF counts once; "a\r\n\nb" gives "a",
    // "" and "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        Lines.append(text.mid(start, i - start).toString());
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break still becomes a line.
    if (start < text.size())
        Lines.append(text.mid(start).toString());
}

// ---- TConfigBase accessors ----

void TConfigBase::WriteString(QStringView name, const QString& text) { SetValue(name, text); }
void TConfigBase::WriteInteger(QStringView name, int value) { SetValue(name, QString::number(value)); }
void TConfigBase::WriteBool(QStringView name, bool value) { SetValue(name, FormatBool(value)); }

void TConfigBase::WriteHex(QStringView name, quint32 value, int digits)
{
    // For example, 255 with 6 digits is written as "$0000FF".
    SetValue(name, u'$' + QString::number(value, 16).toUpper().rightJustified(digits, u'0'));
}

bool TConfigBase::ReadString(QStringView name, QString& text) const { return Value(name, text); }

bool TConfigBase::ReadInteger(QStringView name, int& value) const
{
    QString text;
    if (!Value(name, text) || text.isEmpty())
        return false;
    bool ok = false;
    qint64 n = 0;
    // The hex form is taken as 32 unsigned bits and then read as signed, so "$FFFFFFFF" gives -1;
    // a lone "$" fails the size check.
    if (text.startsWith(u'$')) {
        const quint64 u = QStringView(text).mid(1).toULongLong(&ok, 16);
        ok = ok && text.size() > 1 && u <= 0xFFFFFFFFull;
        n = qint64(qint32(quint32(u)));
    } else {
        // Decimal text is read as 64-bit so that values outside the int range are refused rather
        // than wrapped.
        n = text.toLongLong(&ok, 10);
        ok = ok && n >= INT32_MIN && n <= INT32_MAX;
    }
    if (!ok)
        return false;
    value = int(n);
    return true;
}

bool TConfigBase::ReadBool(QStringView name, bool& value) const
{
    int n = 0;
    if (!ReadInteger(name, n))
        return false;
    // Any nonzero integer is true; text that is not a number returns false and leaves value as it
    // was.
    value = n != 0;
    return true;
}

bool TConfigBase::ReadColor(QStringView name, TColor& value) const { return ReadInteger(name, value); }

// ---- file operations ----

namespace {

// One limit for what is saved and what is loaded, on the length the header announces (text
// units for the wide versions, bytes for "2004"): a file the program saves, it can load again.
bool LengthFits(qint64 length) { return length >= 0 && 2 * length <= kConfigTextLimit; }

}  // namespace

bool TConfigBase::LoadFile(const QString& path)
{
    Damaged = false;
    TooLarge = false;
    QFile file(path);
    // A missing file returns false with both flags clear, so it gives no refusal text; an existing
    // file that cannot be opened throws.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("No se puede abrir el archivo %1").arg(path));
    return ReadFromStream(file);
}

bool TConfigBase::ReadFromStream(QIODevice& stream)
{
    // Until its text is out whole, whatever stops the read (damaged compressed text raises)
    // leaves the file damaged.
    Damaged = true;
    TooLarge = false;
    ContainerHeader header;
    if (!header.Read(stream) || !header.HasMagic())
        return false;
    Magic = QByteArray(header.Magic, 4);
    Version = header.VersionText();
    const bool wide = Version == "2010" || Version == "2009";
    // An unknown version is shown to the user and is not counted as damage.
    if (!wide && Version != "2004") {
        Damaged = false;
        MessageBoxHook(nullptr, QStringLiteral("Versión incorrecta del archivo de configuración."),
                       QStringLiteral("Error"), 0, MB_ICONERROR);
        return false;
    }
    // Over the limit, the text is never inflated into memory; only whether enough compressed data
    // follows decides between too large and damaged.
    if (!LengthFits(header.Length)) {
        // Compressed text there is to match the length: the file may be whole, only too large.
        TooLarge = header.Length >= 0 && InflatePlausible(stream, wide ? 2 * qint64(header.Length) : header.Length);
        Damaged = !TooLarge;
        return false;
    }
    QByteArray bytes;
    // The decompressor decides how much text there is, up to the announced length; so a
    // "2009" file whose length counts bytes rather than units still loads whole.
    const InflateResult r = InflateUpTo(stream, wide ? 2 * qint64(header.Length) : header.Length, bytes);
    // Damaged is still true from the start here, so RefusalText reports the file as damaged.
    if (r == InflateResult::Truncated || r == InflateResult::Implausible)
        return false;
    Damaged = false;
    if (wide) {
        // The bytes are taken as UTF-16 units in the machine's byte order; halving the size drops
        // an odd last byte.
        SetText(QStringView(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2));
    } else {
        // The 8-bit bytes go before the lines are made: one copy of the text at a time.
        const QString text = AnsiToText(std::exchange(bytes, QByteArray()));
        SetText(text);
    }
    AfterLoad();
    return true;
}

QString TConfigBase::RefusalText(const QString& path) const
{
    // TooLarge is checked before Damaged; with neither flag set the result is empty.
    if (TooLarge)
        return QStringLiteral("El archivo de configuración %1 es demasiado grande para leerlo (tiene más de %2 KB de "
                              "texto).")
            .arg(path)
            .arg(kConfigTextLimit / 1024);
    if (Damaged)
        return QStringLiteral("El archivo de configuración %1 está dañado o incompleto y no se puede leer.").arg(path);
    return {};
}

void TConfigBase::SaveFile(const QString& path)
{
    RemoveInterruptedSaves(path);
    TAtomicFile file(path);
    if (!file.Open())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo %1").arg(path));
    // Settings may hold logins: the new file is the owner's only, whatever the old one was.
    file.SetPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteToStream(file.Device());
    if (!file.Commit())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo %1").arg(path));
}

void TConfigBase::WriteToStream(QIODevice& stream)
{
    BeforeSave();
    const QString text = Text();
    ContainerHeader header;
    header.SetVersion(Version);
    // At most four bytes of Magic are copied; a shorter Magic leaves the rest of the header's
    // magic as it was.
    std::memcpy(header.Magic, Magic.constData(), size_t(qMin<qsizetype>(4, Magic.size())));
    QByteArray bytes;
    const bool wide = Version == "2010" || Version == "2009";
    qint64 length = 0;
    if (wide) {
        bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // The length counts text units here and bytes for "2004", matching the load check, so a
        // file this accepts also passes LengthFits when loaded.
        length = text.size();
    } else if (Version == "2004") {
        bytes = TextToAnsi(text);
        length = bytes.size();
    }
    if (!LengthFits(length))
        throw EFCreateError(QStringLiteral("La configuración es demasiado grande para guardarla (más de %1 KB).")
                                .arg(kConfigTextLimit / 1024));
    header.Length = qint32(length);
    const qint64 start = stream.pos();
    // The header is written first only to reserve its place; PackedSize is known only after
    // deflating, so the stream must allow seeking back.
    if (stream.write(header.Encode()) != ContainerHeader::kSize)
        throw EFCreateError(stream.errorString());
    if (wide || Version == "2004")
        header.PackedSize = qint32(DeflateTo(stream, bytes));
    else
        header.PackedSize = qint32(DeflateTo(stream, QByteArrayView()));
    const qint64 end = stream.pos();
    if (!stream.seek(start) || stream.write(header.Encode()) != ContainerHeader::kSize)
        throw EFCreateError(stream.errorString());
    // The position is left after the body, so anything written next follows the compressed text.
    stream.seek(end);
}
