#pragma once
// A reader's marks on the demo book: a few post-its and reading points in the demo users
// database, with the names of their pages, as a reader who has used the book would have them.
#include <QString>

class TIBDatabase;

// Adds them to a users database; codes come from the database's own generators, so the reader
// numbers its next marks after them.
void FillDemoMarks(TIBDatabase& users);
// The same for the users database file at the path.
void FillDemoMarksFile(const QString& path, const QString& user, const QString& password);
