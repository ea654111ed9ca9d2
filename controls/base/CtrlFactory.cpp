/*
 * Creates controls by class name from the registered control class descriptors, lets callers give
 * a class another creator, and keeps a process-wide list of temporary files. Every lookup goes
 * through FindFactoryClass, so only classes marked InFactory can be created, listed or given a
 * creator. A given creator takes precedence over the descriptor's Create. A static initializer
 * registers the factory with the object factory, so object texts can name controls by type.
 */
#include "controls/base/CtrlFactory.h"

#include "controls/base/CtrlObject.h"
#include "objects/ObjectFactory.h"

#include <QFile>
#include <algorithm>
#include <map>
#include <memory>

namespace {

// Creators given in place of the classes' own.
std::map<QString, TCtrlCreateFunc>& GivenCreators()
{
    // A function-local static, so the map exists on first use even when another static initializer
    // calls SetControlCreator first.
    static std::map<QString, TCtrlCreateFunc> creators;
    return creators;
}

const TControlClass* FindFactoryClass(const QString& className)
{
    const TControlClass* cls = FindControlClass(className);
    return cls && cls->InFactory ? cls : nullptr;
}

TCtrlCreateFunc CreatorOf(const QString& className)
{
    const TControlClass* cls = FindFactoryClass(className);
    if (!cls)
        return nullptr;
    const auto given = GivenCreators().find(className);
    // A given creator wins over cls->Create; either may be null, and null means no control is
    // made.
    return given != GivenCreators().end() ? given->second : cls->Create;
}

TBaseObject* CreateObjectForFactory(const QString& typeName) { return CreateCtrlByClassName(typeName); }

// Created on the first AddTempFile and reset by DeleteTempFiles, so TempFiles sees no list and an
// empty list alike.
std::unique_ptr<QStringList> tempFiles;

// The object factory knows controls from the start of the program.
const bool registered = (RegisterControlFactory(), true);

}  // namespace

QString ElementTypeClassName(TElementType type)
{
    const TControlClass* cls = FindControlClassForElement(type);
    return cls ? cls->Name : QString();
}

TCtrlObject* CreateCtrlByClassName(const QString& className)
{
    if (className.isEmpty())
        return nullptr;
    const TCtrlCreateFunc create = CreatorOf(className);
    return create ? create() : nullptr;
}

QStringList ControlClassNames()
{
    QStringList names;
    for (const TControlClass* cls : ControlClasses())
        if (cls->InFactory)
            names << cls->Name;
    names.sort();
    return names;
}

bool SetControlCreator(const QString& className, TCtrlCreateFunc create)
{
    if (!FindFactoryClass(className))
        return false;
    if (create)
        GivenCreators()[className] = create;
    else
        GivenCreators().erase(className);
    return true;
}

bool HasControlCreator(const QString& className) { return CreatorOf(className) != nullptr; }

void RegisterControlFactory()
{
    (void)registered;
    RegisterObjectFactory(kControlFactoryRank, CreateObjectForFactory);
}

void AddTempFile(const QString& path)
{
    if (!tempFiles)
        tempFiles = std::make_unique<QStringList>();
    tempFiles->append(path);
}

void DeleteTempFiles()
{
    if (!tempFiles)
        return;
    for (const QString& path : *tempFiles)
        QFile::remove(path);
    // Reset after the loop, so the list is emptied even for files QFile::remove failed to delete.
    tempFiles.reset();
}

QStringList TempFiles() { return tempFiles ? *tempFiles : QStringList(); }
