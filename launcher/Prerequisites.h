#pragma once
// What the launcher checks before it shows anything, and what it offers when a check fails.
#include "launcher/LauncherConfig.h"
#include "launcher/LauncherProbe.h"

#include <functional>

// Runs an installer given by its path relative to the launcher's folder.
using TInstallerRunner = std::function<void(const QString& relativePath)>;

// The checks the settings switch on, in order: the display (its failure ends the launcher), the
// decoder library beside the reader (naming the file at fault and asking whether to open the book
// without it; no ends the launcher) and the VRML viewer (offering its installer, never ending the
// launcher). Every question and message goes through MessageBoxHook. True when the launcher must
// end.
bool RunPrerequisiteTests(const TLauncherSettings& settings, TLauncherProbe& probe,
                          const TInstallerRunner& runInstaller);
