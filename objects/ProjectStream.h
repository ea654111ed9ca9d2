#pragma once
// The object text format: UTF-16LE lines, a block per object ("[Type:Name]", key=value lines,
// nested child blocks three spaces deeper, "[End]"). TProjectStream is the block writer every
// WriteProperties receives; the readers below serve the ReadChild overrides that nest a font,
// a string list or bytes.
#include "objects/ListObject.h"
#include "objects/ValueText.h"
#include "platform/vcl/Classes.h"

#include <QBuffer>
#include <QStringList>
#include <memory>

constexpr int kIndentStep = 3;
constexpr int kMaxIndent = 256;
constexpr int kMaxHeaderLength = 1023;
constexpr int kHexDataLineBytes = 1024;

class TProjectStream : public QBuffer {
public:
    TProjectStream();

    int Indent() const { return indent_; }
    void IncIndent();
    void Unindent();

    void WriteLine(QStringView text);
    void WriteValue(QStringView key, QStringView value);
    void WriteString(QStringView key, QStringView text);
    void WriteInteger(QStringView key, int value);
    void WriteBool(QStringView key, bool value);
    void WriteFloat(QStringView key, double value);
    void WriteColor(QStringView key, TColor value);
    void WriteHex(QStringView key, quint32 value);
    void WriteFontStyle(QStringView key, TFontStyles style);
    void WritePoint(QStringView key, POINT p);
    void WriteSize(QStringView key, SIZE s);
    void WriteRect(QStringView key, const RECT& r);
    void WriteHexData(QByteArrayView bytes);
    void WriteFont(const QString& key, const TFont& font);
    void WriteStrings(const QString& key, const QStringList& strings);
    void WriteUnnamedStrings(const QStringList& strings);
    void WriteObjectBlock(const TBaseObject& object);
    // The header line of a block: "[type:name]", or "[type]" for an empty name.
    void WriteHeader(const QString& typeName, const QString& name);

    // The whole text written so far.
    QString Text() const;

private:
    int indent_ = 0;
};

// One line from the stream's position: UTF-16 units up to LF or the end; CR dropped, LF consumed.
// Returns false when the stream had no data left.
bool ReadTextLine(QIODevice& stream, QString& line);
// Skips the rest of a block whose header was just read, counting nested headers.
void SkipBlock(QIODevice& stream);
// Makes the object of a child block whose header was just read. When none is made (an unknown
// type, or the factory raised) the child's whole block is passed over, so the reader goes on
// with its own lines after it.
TBaseObject* CreateChildObject(QIODevice& stream, const QString& typeName, const QString& name);

// Wraps a font, without owning it, as a "TFontObject" block.
class TFontObject : public TBaseObject {
public:
    explicit TFontObject(TFont* font = nullptr) : Font(font) {}
    TFont* Font;
    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

// Wraps a string list, without owning it, as a "TStringsObject" block.
class TStringsObject : public TBaseObject {
public:
    explicit TStringsObject(QStringList* strings = nullptr) : Strings(strings) {}
    QStringList* Strings;
    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

// Wraps a byte stream, without owning it, as a "TBufferObject" block.
class TBufferObject : public TBaseObject {
public:
    explicit TBufferObject(QIODevice* stream = nullptr) : Stream(stream) {}
    QIODevice* Stream;
    // Reading: the most bytes the rest of the text can describe; a "Size" above it, or a
    // "Data" line past the declared size, makes the block invalid.
    qint64 MaxSize = 0;
    bool Valid = true;
    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;

private:
    qint64 declaredSize_ = 0;
};

// Reads the top-level blocks of a text into Target (or into a new object made from the
// first block's type name when Target is none; the caller then owns it).
class TLoadObject : public TBaseObject {
public:
    TBaseObject* Target = nullptr;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
};

void ReadFontBlock(QIODevice& stream, TFont& font);
void ReadStringsBlock(QIODevice& stream, QStringList& strings);
// The bytes of a "TBufferObject" block, positioned at their end; none when the block is invalid.
std::unique_ptr<QBuffer> ReadBufferObject(QIODevice& stream);
void WriteBufferObject(TProjectStream& writer, QIODevice* stream, const QString& name);
