#pragma once
// Creates objects from the type names of block headers. The object library knows only
// "TListObject"; the control factory and the style factory register themselves at start-up
// (controls first), so this folder has no link-time dependency on theirs.
#include <QString>

class TBaseObject;

using TObjectFactoryFunc = TBaseObject* (*)(const QString& typeName);

// Factories are asked in the order of their rank (lower first); registering one twice is harmless.
constexpr int kControlFactoryRank = 10;
constexpr int kStyleFactoryRank = 20;
void RegisterObjectFactory(int rank, TObjectFactoryFunc factory);
void UnregisterObjectFactory(TObjectFactoryFunc factory);

// A new object named `name`, or none when no factory knows the type name.
TBaseObject* CreateObjectByTypeName(const QString& typeName, const QString& name = QString());
