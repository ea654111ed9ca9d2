#pragma once
// The control factory: page and window controls created by class name, for the block record
// (through the element type of a row) and for the object factory (through the type names of
// object texts), as the classes' descriptors say; and the process-wide list of temporary files
// deleted at exit.
#include "controls/base/ControlClass.h"

#include <QString>
#include <QStringList>

class TCtrlObject;

// The class name of an element type; empty for types that make no control and for values
// outside 0 to 36.
QString ElementTypeClassName(TElementType type);

// A new control of the class with exactly that name (case-sensitive, whole string), owned by the
// caller; none for an empty name, a name the factory does not know, or a known name that has
// no constructor.
TCtrlObject* CreateCtrlByClassName(const QString& className);

// Every class name the factory knows, by name.
QStringList ControlClassNames();

// A creator can be given to any name the factory knows, in place of the class's own (tests give
// stand-ins); none gives the class its own back. False for names the factory does not know.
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
