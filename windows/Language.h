#pragma once
// The reader's interface language: every caption, tool tip and message of the program's own
// windows is looked up here by key. A book may bring its own texts as an XML document (table
// `idioma`); whatever it leaves out comes from the built-in Spanish set.
#include "objects/BinaryList.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;
class QXmlStreamAttributes;
class QXmlStreamWriter;
class SqlHandle;

class TLanguageItem : public TObject {
public:
    // Raises EConvertError for an attribute that cannot be converted.
    virtual void ReadXml(const QXmlStreamAttributes& element) = 0;
    virtual void WriteXml(QXmlStreamWriter& parent, const QString& key) const = 0;
};

class TLanguageText : public TLanguageItem {
public:
    QString Text;
    QString FontName;  // key of a language font meant for the text

    void ReadXml(const QXmlStreamAttributes& element) override;
    void WriteXml(QXmlStreamWriter& parent, const QString& key) const override;
};

class TLanguageFont : public TLanguageItem {
public:
    QString Face;
    float Size = 0;  // points
    qint32 Color = 0;
    bool Bold = false, Italic = false, Underline = false, AntiAlias = false;

    void ReadXml(const QXmlStreamAttributes& element) override;
    void WriteXml(QXmlStreamWriter& parent, const QString& key) const override;
};

class TLanguage : public TObjectBinaryList {
public:
    TLanguage();

    // Each adds its item unless the key is present already.
    void AddText(const QString& key, const QString& fontName, const QString& text);
    void AddFont(const QString& key, const QString& face, bool underline, bool italic, bool bold, bool antiAlias,
                 qint32 color, float size);
    // Every built-in text and font whose key is not present yet.
    void LoadBuiltIn();
    // The text under the key (exact letter case); empty for a missing key or a font.
    QString GetText(const QString& key) const;

    // Replaces the language with the document, completed by the built-in set. A document that
    // cannot be read shows one message; the items read before the fault stay.
    void LoadFromXml(QIODevice& stream);
    // The document in the column of the query's current row; without a row only the missing
    // built-in items are added.
    void LoadFromQuery(SqlHandle& query, const QString& column);
    // The same for a stored document: none adds only the missing built-in items.
    void LoadFromDocument(const std::optional<QByteArray>& document);

private:
    void ReadDocument(const QByteArray& document);
};

// The process's interface language: made by the first AcquireSharedStyles, freed by the last
// ReleaseSharedStyles; none outside that time.
extern TLanguage* ProgramLanguage;
// ProgramLanguage's text for the key; empty while there is no language.
QString LanguageText(const QString& key);
