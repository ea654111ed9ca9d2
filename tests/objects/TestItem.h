/*
 * Gives the object streaming tests one class that covers every value kind the project stream
 * writes and reads. Scalar values go out as properties and come back through ReadProperty. The
 * font, string list and bytes go out as child blocks only when their flag is set, and come back
 * through ReadChild, which sets that flag again. The header also holds a scope guard that
 * registers the class's factory, and helpers that turn text into UTF-16 bytes and back.
 */
#pragma once
// A persisted test class carrying every kind of value, a font, a string list and bytes.
#include "objects/ObjectFactory.h"
#include "objects/ProjectStream.h"

#include <QBuffer>

class TTestItem : public TBaseObject {
public:
    QString Caption;
    int Count = 0;
    double Ratio = 0;
    TColor Color = 0;
    bool Visible = false;
    RECT Bounds;
    TFont Font;
    QStringList Lines;
    QByteArray Picture;
    // Set by ReadChild when a block arrives; WriteProperties writes the matching block only while
    // the flag is true.
    bool HasFont = false, HasLines = false, HasPicture = false;
    // Raises while reading this key, as a broken property would.
    QString ThrowOnKey;

    QString GetTypeName() const override { return QStringLiteral("TTestItem"); }

    void WriteProperties(TProjectStream& s) const override
    {
        s.WriteString(u"Caption", Caption);
        s.WriteInteger(u"Count", Count);
        s.WriteFloat(u"Ratio", Ratio);
        s.WriteColor(u"Color", Color);
        s.WriteBool(u"Visible", Visible);
        s.WriteRect(u"Bounds", Bounds);
        if (HasFont)
            s.WriteFont(QStringLiteral("Font"), Font);
        if (HasLines)
            s.WriteStrings(QStringLiteral("Lines"), Lines);
        if (HasPicture) {
            // QBuffer needs a non-const QByteArray pointer, and this method is const, so the
            // buffer reads a local copy of Picture.
            QByteArray copy = Picture;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            WriteBufferObject(s, &buffer, QStringLiteral("Picture"));
        }
    }

    void ReadProperty(QStringView key, QStringView value) override
    {
        // An empty ThrowOnKey never throws. The check comes before any key is matched, so even a
        // known key such as Caption can be made to throw.
        if (!ThrowOnKey.isEmpty() && key == ThrowOnKey)
            throw std::runtime_error("broken value");
        if (key == u"Caption")
            Caption = UnescapeText(value);
        else if (key == u"Count")
            Count = ParseInteger(value);
        else if (key == u"Ratio")
            Ratio = ParseFloat(value);
        else if (key == u"Color")
            Color = ParseColor(value);
        else if (key == u"Visible")
            Visible = ParseBool(value);
        else if (key == u"Bounds")
            Bounds = ParseRect(value);
        else
            TBaseObject::ReadProperty(key, value);
    }

    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override
    {
        if (typeName == u"TFontObject" && name == u"Font") {
            ReadFontBlock(stream, Font);
            HasFont = true;
        } else if (typeName == u"TStringsObject" && name == u"Lines") {
            ReadStringsBlock(stream, Lines);
            HasLines = true;
        } else if (typeName == u"TBufferObject" && name == u"Picture") {
            auto bytes = ReadBufferObject(stream);
            // A null result leaves HasPicture false and keeps whatever Picture already held.
            HasPicture = bytes != nullptr;
            if (bytes)
                Picture = bytes->data();
        } else {
            TBaseObject::ReadChild(stream, typeName, name);
        }
    }

    void Assign(const TBaseObject& other) override
    {
        TBaseObject::Assign(other);
        // Only Caption and Count are copied on top of the base's assignment, and only when the
        // source is also a TTestItem.
        if (auto* o = dynamic_cast<const TTestItem*>(&other)) {
            Caption = o->Caption;
            Count = o->Count;
        }
    }

    static TBaseObject* Factory(const QString& typeName) { return typeName == u"TTestItem" ? new TTestItem : nullptr; }
};

// Registers the test class with the object factory for the life of a test.
struct TestFactoryScope {
    // Registers on construction and unregisters on destruction, so the class can be made only
    // while an instance of this struct lives.
    TestFactoryScope() { RegisterObjectFactory(kControlFactoryRank, &TTestItem::Factory); }
    ~TestFactoryScope() { UnregisterObjectFactory(&TTestItem::Factory); }
};

// The UTF-16LE bytes of a text, as the format stores it.
inline QByteArray Utf16Bytes(const QString& text)
{
    // Each UTF-16 code unit is two bytes, so "Ab" gives four bytes.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

inline QString TextOfUtf16(const QByteArray& bytes)
{
    // An odd trailing byte is dropped: five bytes give two characters.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}
