#include "controls/CtrlFactory.h"

#include "controls/CtrlDBText.h"
#include "controls/CtrlDBTooltip.h"
#include "controls/CtrlObject.h"
#include "objects/ObjectFactory.h"

#include <QFile>
#include <array>
#include <memory>

namespace {

struct TElementTypeRow {
    const char16_t* ScriptName;  // empty from 24 on: scripts see no constant for those
    const char16_t* ClassName;   // empty: the element makes no control
};

// Indexed by the element type. Names of classes the program never had (list boxes, scroll and
// track bars, tables, 2D plots, graphs, crosswords) are kept: such rows find no class and are
// skipped like any other unknown name.
constexpr std::array<TElementTypeRow, kLastElementType + 1> kElementTypes{{
    {u"etFile", u""},
    {u"etImage", u"TCtrlDBImage"},
    {u"etMovie", u"TCtrlDBMovie"},
    {u"etFlash", u"TCtrlDBFlash"},
    {u"etText", u"TCtrlDBText"},
    {u"etMetafile", u"TCtrlDBMetafile"},
    {u"etWebfile", u"TCtrlDBWebFile"},
    {u"etLink", u"TCtrlDBLink"},
    {u"etPanel", u"TCtrlDBPanel"},
    {u"etShape", u"TCtrlDBShape"},
    {u"etButton", u"TCtrlDBButton"},
    {u"etLabel", u"TCtrlDBLabel"},
    {u"etEdit", u"TCtrlDBEdit"},
    {u"etCheckBox", u"TCtrlDBCheckBox"},
    {u"etComboBox", u"TCtrlDBComboBox"},
    {u"etListBox", u"TCtrlDBListBox"},
    {u"etScrollBar", u"TCtrlDBScrollBar"},
    {u"etTrackBar", u"TCtrlDBTrackBar"},
    {u"etBlockA", u"TCtrlDBBlockA"},
    {u"etBlockB", u"TCtrlDBBlockB"},
    {u"etQuestion", u"TCtrlDBQuestion"},
    {u"etAudio", u"TCtrlDBAudio"},
    {u"etEquation", u"TCtrlDBEquation"},
    {u"etTable", u"TCtrlDBTable"},
    {u"", u"TCtrlDBReference"},
    {u"", u"TCtrlDBFunc3D"},
    {u"", u"TCtrlDBFunc2D"},
    {u"", u"TCtrlDBGraph"},
    {u"", u"TCtrlDBWordSearch"},
    {u"", u"TCtrlDBCrossWord"},
    {u"", u"TCtrlDBPuzzleA"},
    {u"", u"TCtrlDBPuzzleB"},
    {u"", u"TCtrlDBTooltip"},
    {u"", u""},  // a script element
    {u"", u"TCtrlDBQuestFlash"},
    {u"", u"TCtrlDBMemo"},
    {u"", u"TCtrlDBGeoPlane"},
}};

// The classes the factory knows, in the order it compares them. Each family of controls gives
// its entries a constructor; an entry without one creates nothing.
struct TFactoryEntry {
    const char16_t* ClassName;
    TCtrlCreateFunc Create;
};

template <class T>
TCtrlObject* New()
{
    return new T;
}

// The classes with a constructor of their own; the others are given one by their family
// through SetControlCreator.
std::array<TFactoryEntry, 33>& FactoryTable()
{
    static std::array<TFactoryEntry, 33> table{{
        {u"TCtrlButton", nullptr},       // window button
        {u"TCtrlDBText", New<TCtrlDBText>},       // rich text
        {u"TCtrlDBLabel", nullptr},      // label
        {u"TCtrlDBImage", nullptr},      // image
        {u"TCtrlDBEquation", nullptr},   // equation
        {u"TCtrlDBMovie", nullptr},      // video
        {u"TCtrlDBFlash", nullptr},      // Flash movie
        {u"TCtrlDBMetafile", nullptr},   // metafile picture
        {u"TCtrlDBWebFile", nullptr},    // web file in a browser
        {u"TCtrlDBLink", nullptr},       // dynamic link
        {u"TCtrlDBPanel", nullptr},      // panel
        {u"TCtrlDBShape", nullptr},      // shape
        {u"TCtrlDBButton", nullptr},     // database button
        {u"TCtrlDBCheckBox", nullptr},   // check box or option button
        {u"TCtrlDBComboBox", nullptr},   // answer combo box
        {u"TCtrlDBBlockA", nullptr},     // drag block, kind A
        {u"TCtrlDBBlockB", nullptr},     // drag block, kind B
        {u"TCtrlDBEdit", nullptr},       // answer edit field
        {u"TCtrlDBMemo", nullptr},       // answer memo
        {u"TCtrlDBAudio", nullptr},      // audio
        {u"TCtrlDBReference", nullptr},  // reference
        {u"TCtrlDBFunc3D", nullptr},     // 3D function plot
        {u"TCtrlDBTooltip", New<TCtrlDBTooltip>}, // tool-tip area
        {u"TCtrlDBQuestion", nullptr},   // question
        {u"TCtrlDBQuestFlash", nullptr}, // Flash question
        {u"TCtrlDBGeoPlane", nullptr},   // geometry plane
        {u"TCtrlDBWordSearch", nullptr}, // word search
        {u"TCtrlDBPuzzleA", nullptr},    // puzzle, kind A
        {u"TCtrlDBPuzzleB", nullptr},    // puzzle, kind B
        {u"TCtrlText", nullptr},         // window text
        {u"TCtrlLabel", nullptr},        // window label
        {u"TCtrlPanel", nullptr},        // window panel
        {u"TCtrlImage", nullptr},        // window image
    }};
    return table;
}

TFactoryEntry* FindEntry(const QString& className)
{
    for (TFactoryEntry& entry : FactoryTable())
        if (className == QStringView(entry.ClassName))
            return &entry;
    return nullptr;
}

TBaseObject* CreateObjectForFactory(const QString& typeName) { return CreateCtrlByClassName(typeName); }

std::unique_ptr<QStringList> tempFiles;

// The object factory knows controls from the start of the program.
const bool registered = (RegisterControlFactory(), true);

}  // namespace

QString ElementTypeClassName(TElementType type)
{
    if (type < 0 || type > kLastElementType)
        return QString();
    return QString::fromUtf16(kElementTypes[size_t(type)].ClassName);
}

QString ElementTypeScriptName(TElementType type)
{
    if (type < 0 || type > kLastElementType)
        return QString();
    return QString::fromUtf16(kElementTypes[size_t(type)].ScriptName);
}

TCtrlObject* CreateCtrlByClassName(const QString& className)
{
    if (className.isEmpty())
        return nullptr;
    const TFactoryEntry* entry = FindEntry(className);
    return entry && entry->Create ? entry->Create() : nullptr;
}

QStringList ControlClassNames()
{
    QStringList names;
    for (const TFactoryEntry& entry : FactoryTable())
        names << QString::fromUtf16(entry.ClassName);
    return names;
}

bool SetControlCreator(const QString& className, TCtrlCreateFunc create)
{
    TFactoryEntry* entry = FindEntry(className);
    if (!entry)
        return false;
    entry->Create = create;
    return true;
}

bool HasControlCreator(const QString& className)
{
    const TFactoryEntry* entry = FindEntry(className);
    return entry && entry->Create;
}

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
    tempFiles.reset();
}

QStringList TempFiles() { return tempFiles ? *tempFiles : QStringList(); }
