#pragma once
// The few registry values books name in their paths. Linux has no registry: the values live in a
// small text file of the program's own, one "ROOT\key\path=value" line per key (the key's
// default value), where ROOT is HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
// Lines starting with ";" or "#" and lines without "=" are skipped; keys are matched without
// regard to case, as the registry does.
#include <QString>
#include <optional>

// The file's name; the reader and the launcher keep it in their own folder.
inline const QString RegistryFileName = QStringLiteral("Registro.ini");

enum class TRegistryRoot { ClassesRoot, LocalMachine, CurrentUser };

// The name the file gives the root ("HKEY_LOCAL_MACHINE").
QString RegistryRootName(TRegistryRoot root);
// The default value of the key (a path such as "Software\X\Path", with or without a leading
// "\") under the root; none when the file or the key is missing. Only the file's first
// 64 KiB are read.
std::optional<QString> ReadRegistryDefault(const QString& file, TRegistryRoot root, const QString& keyPath);
