#pragma once
// The control factory: page and window controls created by class name, for the block record
// (through the element type of a row) and for the object factory (through the type names of
// object texts); the element types with their class names; and the process-wide list of
// temporary files deleted at exit.
#include <QString>
#include <QStringList>

class TCtrlObject;

// TElementType: the value of elemento.tipo_elem. Scripts see the names 0 to 23.
using TElementType = int;
enum : TElementType {
    etFile = 0, etImage = 1, etMovie = 2, etFlash = 3, etText = 4, etMetafile = 5, etWebfile = 6,
    etLink = 7, etPanel = 8, etShape = 9, etButton = 10, etLabel = 11, etEdit = 12, etCheckBox = 13,
    etComboBox = 14, etListBox = 15, etScrollBar = 16, etTrackBar = 17, etBlockA = 18, etBlockB = 19,
    etQuestion = 20, etAudio = 21, etEquation = 22, etTable = 23,
    etReference = 24, etFunc3D = 25, etFunc2D = 26, etGraph = 27, etWordSearch = 28, etCrossWord = 29,
    etPuzzleA = 30, etPuzzleB = 31, etTooltip = 32, etScript = 33, etQuestFlash = 34, etMemo = 35,
    etGeoPlane = 36,
};
constexpr TElementType kLastElementType = etGeoPlane;

// The class name of an element type; empty for types that make no control and for values
// outside 0 to 36.
QString ElementTypeClassName(TElementType type);
// The script constant name of an element type 0 to 23 ("etImage"); empty otherwise.
QString ElementTypeScriptName(TElementType type);

// A new control of the class with exactly that name (case-sensitive, whole string), owned by the
// caller; none for an empty name, a name the factory does not know, or a known name that has
// no constructor.
TCtrlObject* CreateCtrlByClassName(const QString& className);

// Every class name the factory knows, in the order it compares them.
QStringList ControlClassNames();

// How the classes are built: the factory's table holds the constructors of the classes built so
// far; a creator can be given to any of its names (tests give stand-ins). Only the names the
// factory knows can be given one; false otherwise.
using TCtrlCreateFunc = TCtrlObject* (*)();
bool SetControlCreator(const QString& className, TCtrlCreateFunc create);
bool HasControlCreator(const QString& className);

// Makes the object factory create controls by their type names; done at start-up, harmless twice.
void RegisterControlFactory();

// Temporary files written for viewing, deleted at exit.
void AddTempFile(const QString& path);
// Deletes every listed file in the order added, ignoring failures, and empties the list.
void DeleteTempFiles();
// The listed files (for the tests).
QStringList TempFiles();
