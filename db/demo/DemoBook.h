#pragma once
// The demo book: two books with nested sections and pages, numbered in every style.
#include <QString>

class TIBDatabase;

// Fills an empty book database.
void FillDemoBook(TIBDatabase& database);
// The same for the database file at the path.
void FillDemoBookFile(const QString& path, const QString& user, const QString& password);

// Writes "libro.fdb" (the demo book) and "usuarios.fdb" (an empty users database) into the
// folder, replacing earlier ones; the folder is created when missing.
void BuildDemoDatabases(const QString& folder);

// Writes a reader configuration file that opens the demo databases of the folder, with text
// colours legible on the demo's pages.
void WriteDemoReaderConfig(const QString& file, const QString& folder);
