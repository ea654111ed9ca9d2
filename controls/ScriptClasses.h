#pragma once
// The program's classes as page scripts see them: the thirty classes with their ancestors, each
// with the properties its family publishes. Each control family gives its class
// a binding (how to recognise its objects and what it publishes) before scripts run; a class
// without one is registered with the properties of its ancestors only.
#include <QString>
#include <QStringList>

class TBaseObject;
class TScriptClass;
class TScriptEngine;
class TScriptObjects;

using TScriptIsClassFunc = bool (*)(const TBaseObject* object);
using TScriptPublishFunc = void (*)(TScriptClass& cls, TScriptObjects& objects);

// Gives one of the thirty classes its binding; false for any other name. Either part may be
// empty: without the test its objects are seen as the nearest recognised ancestor.
bool SetScriptClassBinding(const QString& className, TScriptIsClassFunc isClass, TScriptPublishFunc publish);

// The thirty class names in registration order.
QStringList ScriptClassNames();

// Registers the thirty classes in order, each with its ancestor and its published properties.
void RegisterScriptClasses(TScriptEngine& engine, TScriptObjects& objects);

// The most derived registered class that recognises the object ("TBaseObject" at least).
QString ScriptClassName(const TBaseObject* object);
