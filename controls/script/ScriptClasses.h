#pragma once
// The program's classes as page scripts see them: every registered class descriptor that is
// scripted, with its ancestor and the properties it publishes. A class without code of its own is seen
// with the properties of its ancestors only.
#include <QString>
#include <QStringList>

class TBaseObject;
class TScriptEngine;
class TScriptObjects;

// The scripted class names, every class after its ancestor.
QStringList ScriptClassNames();

// Registers the scripted classes, every class after its ancestor, each with its published
// properties.
void RegisterScriptClasses(TScriptEngine& engine, TScriptObjects& objects);

// The most derived scripted class that recognises the object ("TBaseObject" at least).
QString ScriptClassName(const TBaseObject* object);
