#pragma once
// What the reader does with post-its and reading points, between the dialogs, the markers and
// the rows of the users database. In read-only mode every operation returns at once.
#include <QString>

class TCtrlToolPoint;
class TCtrlToolPostit;
class TPagina;
class TWndBase;

// One note dialog (a post-it's or a reading point's) is open at a time: while one is, the
// operations below that would open another only bring it to the front, with the keys.
// Brings the open note dialog to the front, the active window again; false when none is open.
bool BringNoteDialogForward();

// Asks for the note in a dialog and, on accept, stores it on the page (where it was when the
// dialog opened) centred on the page point. The new marker, or none when the reader cancelled,
// the generator gave no code or the users database is read-only; a failure after the code was
// drawn frees the marker and raises. A note the reader typed is stored as accept stores it
// when the program ends under the dialog; no marker is returned then.
TCtrlToolPostit* InsertPostit(TWndBase* owner, int user, TPagina* page, int x, int y);
TCtrlToolPoint* InsertReadingPoint(TWndBase* owner, int user, TPagina* page, int x, int y);

// What the reader is told of a post-it, or a reading point, that could not be stored.
QString MarkNotStoredText(bool readingPoint);

void DeletePostit(int code);
void DeleteReadingPoint(int code);
// Edits the post-it's title and text in a dialog; what the reader typed is kept, as accept
// keeps it, when the program ends under the dialog.
void EditPostit(TWndBase* owner, int code);
// Renames the reading point in a dialog (true, with the new name in name) or, by the dialog's
// delete choice, posts cmDeletePoint to the owner.
bool EditReadingPoint(TWndBase* owner, int code, QString& name);
// The post-it's page and place; all 0 when there is none.
void GetPostitPlace(int code, int& block, int& x, int& y);
