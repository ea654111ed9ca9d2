/*
 * Writes and reads the object text format. TProjectStream builds blocks in memory line by line:
 * WriteObjectBlock emits the header, lets the object write its properties one indent step deeper,
 * then closes with "[End]". Reading runs the other way: ReadBlock pulls lines through
 * ReadTextLine, hands key=value lines to ReadProperty and child headers to ReadChild, and stops at
 * its own "[End]". The font, string-list and buffer wrappers fit plain values into this protocol,
 * and SkipBlock lets a reader pass over a child it cannot build.
 */
#include "objects/ProjectStream.h"

#include "objects/ObjectFactory.h"

#include <algorithm>

// ---- TProjectStream ----

TProjectStream::TProjectStream() { open(QIODevice::ReadWrite); }

void TProjectStream::IncIndent() { indent_ += kIndentStep; }

// Clamped at zero, so an unmatched Unindent cannot make the indent negative.
void TProjectStream::Unindent() { indent_ = qMax(0, indent_ - kIndentStep); }

void TProjectStream::WriteLine(QStringView text)
{
    // The indent is capped at kMaxIndent spaces, so very deep nesting stops shifting right; every
    // line ends in CR LF.
    QString line(qMin(indent_, kMaxIndent), u' ');
    line += text;
    line += QStringLiteral("\r\n");
    // The string's UTF-16 units go out as raw bytes, two per unit, with no byte-order mark.
    write(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
}

// Key and value are written as given, neither one escaped; WriteString and WriteFloat escape
// before calling this.
void TProjectStream::WriteValue(QStringView key, QStringView value)
{
    QString line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(u'=').append(value);
    WriteLine(line);
}

void TProjectStream::WriteString(QStringView key, QStringView text) { WriteValue(key, EscapeText(text)); }
void TProjectStream::WriteInteger(QStringView key, int value) { WriteValue(key, FormatInteger(value)); }
void TProjectStream::WriteBool(QStringView key, bool value) { WriteValue(key, FormatBool(value)); }
void TProjectStream::WriteFloat(QStringView key, double value) { WriteValue(key, EscapeText(FormatFloat(value))); }
void TProjectStream::WriteColor(QStringView key, TColor value) { WriteValue(key, FormatHex(quint32(value))); }
void TProjectStream::WriteHex(QStringView key, quint32 value) { WriteValue(key, FormatHex(value)); }
void TProjectStream::WriteFontStyle(QStringView key, TFontStyles style) { WriteValue(key, FormatHex(quint32(style))); }
void TProjectStream::WritePoint(QStringView key, POINT p) { WriteValue(key, FormatPoint(p)); }
void TProjectStream::WriteSize(QStringView key, SIZE s) { WriteValue(key, FormatSize(s)); }
void TProjectStream::WriteRect(QStringView key, const RECT& r) { WriteValue(key, FormatRect(r)); }
void TProjectStream::WriteHexData(QByteArrayView bytes) { WriteValue(u"Data", FormatHexData(bytes)); }

void TProjectStream::WriteFont(const QString& key, const TFont& font)
{
    // The wrapper needs a non-const pointer, so a copy is wrapped and the caller's font is not
    // touched.
    TFont copy = font;
    TFontObject object(&copy);
    object.Name = key;
    WriteObjectBlock(object);
}

void TProjectStream::WriteStrings(const QString& key, const QStringList& strings)
{
    QStringList copy = strings;
    TStringsObject object(&copy);
    object.Name = key;
    WriteObjectBlock(object);
}

void TProjectStream::WriteUnnamedStrings(const QStringList& strings) { WriteStrings(QString(), strings); }

void TProjectStream::WriteHeader(const QString& typeName, const QString& name)
{
    // The type is cut to 1022 characters and the whole line to 1023. A 10-character type with a
    // 2000-character name gives a 1023-character line without its closing bracket, which ReadBlock
    // still accepts by taking the name to the line's end.
    QString header = u'[' + typeName.left(kMaxHeaderLength - 1);
    if (!name.isEmpty())
        header += u':' + name;
    header += u']';
    WriteLine(QStringView(header).left(kMaxHeaderLength));
}

void TProjectStream::WriteObjectBlock(const TBaseObject& object)
{
    WriteHeader(object.GetTypeName(), object.Name);
    IncIndent();
    object.WriteProperties(*this);
    // The indent is undone before "[End]" so the closing line aligns with its header.
    Unindent();
    WriteLine(u"[End]");
}

QString TProjectStream::Text() const
{
    const QByteArray& bytes = data();
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

// ---- line reading ----

bool ReadTextLine(QIODevice& stream, QString& line)
{
    line.clear();
    if (stream.atEnd())
        return false;
    // A QBuffer is read straight from its byte array; any other device falls back to reading two
    // bytes at a time.
    if (auto* buffer = qobject_cast<QBuffer*>(&stream)) {
        // Memory streams are scanned in place.
        const QByteArray& bytes = buffer->data();
        const qint64 start = buffer->pos();
        const qint64 units = (bytes.size() - start) / 2;
        const auto* text = reinterpret_cast<const char16_t*>(bytes.constData() + start);
        // Units are counted from the current position, and an odd final byte is left out. With
        // "ab\r\n" at position 0, stop lands on unit 3.
        const char16_t* stop = std::find(text, text + units, u'\n');
        // Copied in pieces between carriage returns: pictures stored as hex make lines long.
        line.reserve(stop - text);
        const char16_t* piece = text;
        // Every CR inside the line is dropped, not only one just before the LF.
        for (const char16_t* at = text; at != stop; ++at) {
            if (*at == u'\r') {
                line.append(QStringView(piece, at));
                piece = at + 1;
            }
        }
        line.append(QStringView(piece, stop));
        const qint64 n = stop - text;
        // The position moves past the LF when one was found (byte 8 in the example), otherwise to
        // the very end, so the next call sees atEnd.
        buffer->seek(n < units ? start + 2 * (n + 1) : bytes.size());
        return true;
    }
    char pair[2];
    // Units are assembled little-endian; a lone final byte ends the loop and is lost.
    while (stream.read(pair, 2) == 2) {
        const char16_t unit = char16_t(quint8(pair[0]) | (quint8(pair[1]) << 8));
        if (unit == u'\n')
            break;
        if (unit != u'\r')
            line.append(QChar(unit));
    }
    // True even for an empty line, since data remained when the call began; only an exhausted
    // stream gives false.
    return true;
}

void SkipBlock(QIODevice& stream)
{
    // Starts at one because the block's header is already consumed.
    int depth = 1;
    QString line;
    while (depth > 0 && ReadTextLine(stream, line)) {
        qsizetype i = 0;
        // Only spaces are skipped here, whereas ReadBlock skips every character up to 0x20.
        while (i < line.size() && line[i] == u' ')
            ++i;
        const QStringView rest = QStringView(line).mid(i);
        // A line closes a level only when it is exactly "[End]" after its indent, and any other
        // bracketed line opens one; the loop also stops at the stream's end.
        if (rest.startsWith(u'['))
            depth += rest == u"[End]" ? -1 : 1;
    }
}

TBaseObject* CreateChildObject(QIODevice& stream, const QString& typeName, const QString& name)
{
    TBaseObject* child = nullptr;
    // A factory that throws is treated like one that does not know the type.
    try {
        child = CreateObjectByTypeName(typeName, name);
    } catch (...) {
    }
    if (child == nullptr)
        SkipBlock(stream);
    return child;
}

// ---- the block reader of TBaseObject ----

void TBaseObject::ReadBlock(QIODevice& stream)
{
    QString line;
    try {
        while (ReadTextLine(stream, line)) {
            qsizetype i = 0;
            // Leading spaces, tabs and other control characters are skipped, and blank lines are
            // ignored.
            while (i < line.size() && line[i].unicode() <= 0x20)
                ++i;
            const QStringView rest = QStringView(line).mid(i);
            if (rest.isEmpty())
                continue;
            if (rest.front() == u'[') {
                const QStringView header = rest.mid(1);
                qsizetype end = 0;
                // For "[TFontObject:Title]" the type ends at the colon, giving "TFontObject", and
                // the name runs to the bracket, giving "Title"; without a colon the name stays
                // empty.
                while (end < header.size() && header[end] != u':' && header[end] != u']')
                    ++end;
                const QString typeName = header.left(end).toString();
                QString name;
                if (end < header.size() && header[end] == u':') {
                    const QStringView tail = header.mid(end + 1);
                    const qsizetype close = tail.indexOf(u']');
                    name = (close < 0 ? tail : tail.left(close)).toString();
                }
                // A header of type "End" closes this block whether or not it carries a name.
                if (typeName == u"End")
                    return;
                // ReadChild has to consume the child's whole block through its "[End]", so that
                // this loop resumes on the parent's own lines.
                ReadChild(stream, typeName, name);
            } else {
                // A line without "=" passes its whole text as the key, with a null value.
                const qsizetype eq = rest.indexOf(u'=');
                if (eq < 0)
                    ReadProperty(rest, QStringView());
                else
                    ReadProperty(rest.left(eq), rest.mid(eq + 1));
            }
        }
    } catch (...) {
        // A failure inside a block ends that block; its remaining lines are passed over so the
        // enclosing blocks keep reading their own lines, never the broken child's.
        SkipBlock(stream);
    }
}

// ---- wrappers ----

QString TFontObject::GetTypeName() const { return QStringLiteral("TFontObject"); }

void TFontObject::WriteProperties(TProjectStream& stream) const
{
    // Without a font, WriteObjectBlock still writes the header and "[End]", with nothing between
    // them.
    if (!Font)
        return;
    stream.WriteString(u"FontName", Font->Name);
    stream.WriteInteger(u"Charset", Font->Charset);
    stream.WriteColor(u"Color", Font->Color);
    stream.WriteInteger(u"Size", Font->Size);
    stream.WriteInteger(u"Pitch", Font->Pitch);
    stream.WriteFontStyle(u"Style", Font->Style);
}

void TFontObject::ReadProperty(QStringView key, QStringView value)
{
    // Without a font every key goes to the base handler, as unknown keys do.
    if (!Font)
        TBaseObject::ReadProperty(key, value);
    else if (key == u"FontName")
        Font->Name = UnescapeText(value);
    else if (key == u"Charset")
        Font->Charset = ParseInteger(value);
    else if (key == u"Color")
        Font->Color = ParseColor(value);
    else if (key == u"Size")
        Font->Size = ParseInteger(value);
    else if (key == u"Pitch")
        Font->Pitch = ParseInteger(value);
    else if (key == u"Style")
        Font->Style = ParseFontStyle(value);
    else
        TBaseObject::ReadProperty(key, value);
}

QString TStringsObject::GetTypeName() const { return QStringLiteral("TStringsObject"); }

void TStringsObject::WriteProperties(TProjectStream& stream) const
{
    if (!Strings)
        return;
    // Each string gets its own "String" line, in list order, and reading appends them back in that
    // order.
    for (const QString& s : *Strings)
        stream.WriteString(u"String", s);
}

void TStringsObject::ReadProperty(QStringView key, QStringView value)
{
    // Appends instead of replacing, which is why ReadStringsBlock clears the list first.
    if (Strings && key == u"String")
        Strings->append(UnescapeText(value));
    else
        TBaseObject::ReadProperty(key, value);
}

QString TBufferObject::GetTypeName() const { return QStringLiteral("TBufferObject"); }

void TBufferObject::WriteProperties(TProjectStream& stream) const
{
    if (!Stream)
        return;
    // Size comes before any data so that a reader can size its buffer first; the size is written
    // as an int.
    stream.WriteInteger(u"Size", int(Stream->size()));
    // Rewinds the wrapped stream, and its position is left at the end afterwards.
    Stream->seek(0);
    while (Stream->pos() < Stream->size()) {
        const QByteArray chunk = Stream->read(kHexDataLineBytes);
        if (chunk.isEmpty())
            break;
        stream.WriteHexData(chunk);
    }
}

void TBufferObject::ReadProperty(QStringView key, QStringView value)
{
    auto* buffer = qobject_cast<QBuffer*>(Stream);
    // Only a QBuffer can be filled; other streams and other keys go to the base handler.
    if (!buffer || !(key == u"Size" || key == u"Data")) {
        TBaseObject::ReadProperty(key, value);
        return;
    }
    // Once the block is invalid, later Size and Data lines are ignored, but the block is still
    // read through to its end.
    if (!Valid)
        return;
    if (key == u"Size") {
        const int size = ParseInteger(value);
        if (size < 0 || size > MaxSize) {
            Valid = false;
            return;
        }
        declaredSize_ = size;
        // Resizes the array to the declared size, filled with zeros; Data lines then overwrite it
        // from the buffer's position.
        buffer->buffer().fill('\0', size);
        return;
    }
    QByteArray bytes;
    ParseHexData(value, bytes);
    // A Data line before any Size meets a declared size of 0 and invalidates the block. With
    // Size=3000, lines of 1024, 1024 and 952 bytes end exactly at 3000, and one more byte fails.
    if (buffer->pos() + bytes.size() > declaredSize_) {
        Valid = false;
        return;
    }
    buffer->write(bytes);
}

void TLoadObject::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    // Only the first child block can create the target; later blocks are matched against it.
    if (Target == nullptr) {
        Target = CreateChildObject(stream, typeName, name);
        if (Target == nullptr)
            return;
    }
    // Blocks of another type go to the base handler, and every block of the target's type loads
    // into the same object.
    if (typeName != Target->GetTypeName()) {
        TBaseObject::ReadChild(stream, typeName, name);
        return;
    }
    Target->ReadBlock(stream);
}

void ReadFontBlock(QIODevice& stream, TFont& font)
{
    TFontObject object(&font);
    object.ReadBlock(stream);
}

void ReadStringsBlock(QIODevice& stream, QStringList& strings)
{
    strings.clear();
    TStringsObject object(&strings);
    object.ReadBlock(stream);
}

std::unique_ptr<QBuffer> ReadBufferObject(QIODevice& stream)
{
    auto bytes = std::make_unique<QBuffer>();
    bytes->open(QIODevice::ReadWrite);
    TBufferObject object(bytes.get());
    // Every byte takes two hexadecimal digits of two bytes each in the text.
    object.MaxSize = (stream.size() - stream.pos()) / 4;
    // With 40,000 bytes of text left, Size may be at most 10,000.
    object.ReadBlock(stream);
    if (!object.Valid)
        return nullptr;
    return bytes;
}

void WriteBufferObject(TProjectStream& writer, QIODevice* stream, const QString& name)
{
    // A null stream writes nothing, not even a header.
    if (!stream)
        return;
    TBufferObject object(stream);
    object.Name = name;
    writer.WriteObjectBlock(object);
}
