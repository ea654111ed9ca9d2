#pragma once
// Settings as name=value lines kept in a container file beside the program.
#include "objects/Container.h"

#include <QStringList>
#include <functional>

// Ordered name=value lines; names compare without regard to case, the first match counts.
class TConfigList {
public:
    QStringList Lines;

    // The value of the first line with that name; false when no line has it.
    bool Value(QStringView name, QString& value) const;
    // A non-empty value replaces or appends; an empty one deletes the line.
    void SetValue(QStringView name, const QString& value);
    // Each line followed by CR LF.
    QString Text() const;
    // Splits at CR LF, lone LF and lone CR.
    void SetText(QStringView text);

private:
    int IndexOfName(QStringView name) const;
};

class TConfigBase : public TConfigList {
public:
    TConfigBase() = default;
    virtual ~TConfigBase() = default;

    QByteArray Magic = "KOV ";
    QByteArray Version = "2010";

    void WriteString(QStringView name, const QString& text);
    void WriteInteger(QStringView name, int value);
    void WriteBool(QStringView name, bool value);
    void WriteHex(QStringView name, quint32 value, int digits);
    bool ReadString(QStringView name, QString& text) const;
    bool ReadInteger(QStringView name, int& value) const;
    bool ReadBool(QStringView name, bool& value) const;
    bool ReadColor(QStringView name, TColor& value) const;

    bool LoadFile(const QString& path);
    bool ReadFromStream(QIODevice& stream);
    // Written atomically and readable by the owner only: the file holds database passwords.
    void SaveFile(const QString& path);
    void WriteToStream(QIODevice& stream);

    virtual void AfterLoad() {}
    virtual void BeforeSave() {}
};

// The class the programs use. A program copies its settings out of the list after a load and
// into it before a save by installing these handlers at start-up.
class TConfigFile : public TConfigBase {
public:
    static std::function<void(TConfigFile&)> AfterLoadHandler;
    static std::function<void(TConfigFile&)> BeforeSaveHandler;

    void AfterLoad() override;
    void BeforeSave() override;
};

bool LoadConfigFile(const QString& path);
// Takes ownership of `config` (none: a new one is made); raises EFCreateError when the file
// cannot be written.
void SaveConfigFile(const QString& path, TConfigFile* config = nullptr);
