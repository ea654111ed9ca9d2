#pragma once
// The demo's default style package: every picture the reader's windows look up, drawn here in
// one coherent look, and the style text "Estilos.prj" that places and names them.
#include <QString>

// Writes the package (wide directory) to the path; raises EFCreateError when it cannot.
void BuildDemoStylePackage(const QString& path);
