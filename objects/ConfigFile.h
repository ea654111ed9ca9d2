#pragma once
// Settings as name=value lines kept in a container file beside the program.
#include "objects/Container.h"

#include <QStringList>
#include <memory>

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
    // Set by a read that found no configuration it could take in the file: too short for its
    // header, another magic, a length that the bytes there cannot hold, compressed text cut
    // short or damaged (which still raises EZDecompressionError). Such a file is not applied.
    // A file of another version is not damaged: it is refused with its own message.
    bool Damaged = false;
    // Set by a read that found a file whole, as far as its header tells, announcing more text than
    // a configuration holds. Such a file is not applied either.
    bool TooLarge = false;
    // Why the file at the path was not applied, in the user's words, when it is damaged or too
    // large; empty otherwise.
    QString RefusalText(const QString& path) const;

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

// The class a program derives its own configuration from: its AfterLoad copies the program's keys
// out of the list into its settings, its BeforeSave copies them back in.
class TConfigFile : public TConfigBase {};

// Loads the file through a new configuration of the program's class; false when there is no file
// or it was not accepted, and the settings keep what they held.
template <class TConfig>
bool LoadConfigFile(const QString& path)
{
    TConfig config;
    return config.LoadFile(path);
}

// Saves through `config`, which it takes over, or through a new configuration of the program's
// class; raises EFCreateError when the file cannot be written.
template <class TConfig>
void SaveConfigFile(const QString& path, TConfigFile* config = nullptr)
{
    const std::unique_ptr<TConfigFile> owned(config ? config : new TConfig);
    owned->SaveFile(path);
}
