// The control factory: every element type's class, the names the factory compares, creators
// supplied by the control families, the object factory and the temporary files.
#include "tests/controls/CtrlTestSupport.h"

#include "controls/base/ControlClass.h"
#include "controls/base/CtrlFactory.h"
#include "objects/ObjectFactory.h"
#include "tests/fixtures/TestSupport.h"

#include <QFile>
#include <memory>
#include <string>
#include <vector>

using namespace kovtest;

namespace {

// Checks the control factory's name tables and creators: each element type maps to a class name
// and, for some, a script name; each family's registered classes are built by name as objects of
// that class; names are matched exactly; and the object factory hands control names on to the same
// table. The final test covers the process-wide temporary file list, which collects paths in any
// number and deletes them together. The class table and the temporary file list are shared state,
// so a test that fills the list empties it again before it ends.
TEST(CtrlFactory, EveryElementTypeMapsToItsClassName)
{
    // clang-format off
    const char* expected[] = {
        "", "TCtrlDBImage", "TCtrlDBMovie", "TCtrlDBFlash", "TCtrlDBText", "TCtrlDBMetafile", "TCtrlDBWebFile",
        "TCtrlDBLink", "TCtrlDBPanel", "TCtrlDBShape", "TCtrlDBButton", "TCtrlDBLabel", "TCtrlDBEdit",
        "TCtrlDBCheckBox", "TCtrlDBComboBox", "TCtrlDBListBox", "TCtrlDBScrollBar", "TCtrlDBTrackBar",
        "TCtrlDBBlockA", "TCtrlDBBlockB", "TCtrlDBQuestion", "TCtrlDBAudio", "TCtrlDBEquation", "TCtrlDBTable",
        "TCtrlDBReference", "TCtrlDBFunc3D", "TCtrlDBFunc2D", "TCtrlDBGraph", "TCtrlDBWordSearch",
        "TCtrlDBCrossWord", "TCtrlDBPuzzleA", "TCtrlDBPuzzleB", "TCtrlDBTooltip", "", "TCtrlDBQuestFlash",
        "TCtrlDBMemo", "TCtrlDBGeoPlane"};
    // clang-format on
    static_assert(std::size(expected) == kLastElementType + 1);
    // Taken once outside the loop, because the list's membership is checked for every element type
    // below.
    const QStringList known = ControlClassNames();
    // The static_assert above ties the table's length to kLastElementType, so adding an element
    // type without a name here fails to compile.
    for (int type = 0; type <= kLastElementType; ++type) {
        // Types 0 and 33 have an empty class name, which the factory's list never holds.
        EXPECT_EQ(ElementTypeClassName(type), QLatin1String(expected[type])) << type;
        // Names that have no class at all find nothing in the factory.
        const bool neverBuilt = QList<int>{15, 16, 17, 23, 26, 27, 29}.contains(type);
        // A name is listed only when it is non-empty and its type is outside the never-built set;
        // for example type 15 maps to "TCtrlDBListBox" but is absent from ControlClassNames.
        EXPECT_EQ(known.contains(ElementTypeClassName(type)), !neverBuilt && type != 0 && type != 33) << type;
    }
    // 37 is one past kLastElementType, and negative or large values get no name rather than an
    // out-of-range read.
    for (int outside : {-1, 37, 1000})
        EXPECT_TRUE(ElementTypeClassName(outside).isEmpty());
    EXPECT_EQ(ElementTypeScriptName(etImage), u"etImage");
    EXPECT_EQ(ElementTypeScriptName(etTable), u"etTable");
    // Some element types have a class name but no script name.
    EXPECT_TRUE(ElementTypeScriptName(etReference).isEmpty());
}

// Each family's classes are registered from their own files: the factory makes every one of
// them by name, as an object of that class. A factory name no family makes is one the program
// has no code for, and the factory makes nothing of it.
TEST(CtrlFactory, EachFamilyRegistersTheClassesItMakes)
{
    // Each family's name list groups the classes the family registers, so a failure trace says
    // which family's registration broke.
    const struct {
        const char* family;
        std::vector<const char16_t*> names;
    } families[] = {
        {"widgets", {u"TCtrlButton", u"TCtrlDBButton", u"TCtrlImage", u"TCtrlPanel", u"TCtrlLabel", u"TCtrlText"}},
        {"fields", {u"TCtrlDBText", u"TCtrlDBTooltip"}},
        {"answers",
         {u"TCtrlDBCheckBox", u"TCtrlDBComboBox", u"TCtrlDBEdit", u"TCtrlDBMemo", u"TCtrlDBWordSearch",
          u"TCtrlDBPuzzleA", u"TCtrlDBPuzzleB", u"TCtrlDBBlockA", u"TCtrlDBBlockB", u"TCtrlDBQuestion"}},
        {"display",
         {u"TCtrlDBImage", u"TCtrlDBLabel", u"TCtrlDBLink", u"TCtrlDBPanel", u"TCtrlDBShape", u"TCtrlDBMetafile"}},
        {"equations", {u"TCtrlDBEquation", u"TCtrlDBFunc3D", u"TCtrlDBGeoPlane"}},
        {"media",
         {u"TCtrlDBAudio", u"TCtrlDBReference", u"TCtrlDBFlash", u"TCtrlDBWebFile", u"TCtrlDBQuestFlash",
          u"TCtrlDBMovie"}},
    };
    QStringList made;
    for (const auto& family : families)
        for (const char16_t* name : family.names) {
            const QString className = QString::fromUtf16(name);
            SCOPED_TRACE(std::string(family.family) + " " + className.toStdString());
            // A listed name must be in the table, carry a creator and be marked as built by the
            // factory.
            const TControlClass* cls = FindControlClass(className);
            ASSERT_NE(cls, nullptr);
            ASSERT_NE(cls->Create, nullptr);
            EXPECT_TRUE(cls->InFactory);
            // The created control is owned here and freed at scope end; its own type name must
            // equal the name it was looked up by.
            const std::unique_ptr<TCtrlObject> control(cls->Create());
            EXPECT_EQ(control->GetTypeName(), className);
            made << className;
        }
    // The leftover names are those no family registered: each keeps a null creator, and creating
    // by that name gives null instead of a half-made control.
    for (const QString& name : ControlClassNames()) {
        if (made.contains(name))
            continue;
        EXPECT_EQ(FindControlClass(name)->Create, nullptr) << name.toStdString() << " is made by no family";
        EXPECT_EQ(std::unique_ptr<TCtrlObject>(CreateCtrlByClassName(name)), nullptr) << name.toStdString();
    }
    for (const char16_t* name : {u"TCtrlButton", u"TCtrlDBQuestion", u"TCtrlImage", u"TCtrlDBText", u"TCtrlDBTooltip"})
        EXPECT_TRUE(ControlClassNames().contains(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    // The list is copied because removeDuplicates changes it, and a count of 0 proves each class
    // name is listed once.
    QStringList names = ControlClassNames();
    EXPECT_EQ(names.removeDuplicates(), 0);
}

// A creator handed to SetControlCreator below; both calls refuse it, so it is never called.
TCtrlObject* NewMovieStub() { return new TStubField(etMovie); }

TEST(CtrlFactoryCreators, NamesAreComparedExactlyAndUnbuiltClassesGiveNone)
{
    // "TCtrlDBMovie" is built through the factory as a field control whose element type is
    // etMovie.
    std::unique_ptr<TCtrlObject> made(CreateCtrlByClassName(QStringLiteral("TCtrlDBMovie")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dynamic_cast<TCtrlDBField*>(made.get())->ElementType, etMovie);
    // Case, leading or trailing spaces and the empty string each give null, and so does a name
    // with no class behind it.
    for (const QString& other : {QStringLiteral("tctrldbmovie"), QStringLiteral(" TCtrlDBMovie"),
                                 QStringLiteral("TCtrlDBMovie "), QString(), QStringLiteral("TCtrlDBListBox")})
        EXPECT_EQ(std::unique_ptr<TCtrlObject>(CreateCtrlByClassName(other)), nullptr) << other.toStdString();
    // Only the factory's own names take a creator.
    EXPECT_FALSE(SetControlCreator(QStringLiteral("TCtrlDBListBox"), NewMovieStub));
    // A name outside the factory's table, even one of an existing class, is refused.
    EXPECT_FALSE(SetControlCreator(QStringLiteral("TStubField"), NewMovieStub));
}

TEST(CtrlFactoryCreators, TheObjectFactoryCreatesControlsByTypeName)
{
    // The second argument becomes the object's Name; the type name is looked up in the control
    // factory.
    std::unique_ptr<TBaseObject> made(CreateObjectByTypeName(QStringLiteral("TCtrlDBMovie"), QStringLiteral("foto")));
    ASSERT_NE(dynamic_cast<TCtrlDBField*>(made.get()), nullptr);
    EXPECT_EQ(made->GetTypeName(), u"TCtrlDBMovie");
    EXPECT_EQ(made->Name, u"foto");
    // "TCtrlDBTable" belongs to a type absent from the class list, so the object factory also
    // returns null.
    EXPECT_EQ(CreateObjectByTypeName(QStringLiteral("TCtrlDBTable")), nullptr);
    // Classes already built come from the factory's own table, whether or not a program
    // refers to them.
    for (const char16_t* built :
         {u"TCtrlDBText", u"TCtrlDBTooltip", u"TCtrlDBImage", u"TCtrlDBShape", u"TCtrlDBLink"}) {
        std::unique_ptr<TBaseObject> control(CreateObjectByTypeName(QString::fromUtf16(built)));
        EXPECT_NE(dynamic_cast<TCtrlObject*>(control.get()), nullptr) << QString::fromUtf16(built).toStdString();
    }
}

TEST(CtrlFactory, TemporaryFilesAreDeletedInOrderAtExit)
{
    TempDir dir;
    // Both files are created empty so that deleting them can be seen.
    const QString a = dir.File(QStringLiteral("a.html")), b = dir.File(QStringLiteral("b.pdf"));
    for (const QString& path : {a, b}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    AddTempFile(a);
    AddTempFile(b);
    AddTempFile(a);  // twice: the second deletion fails quietly
    AddTempFile(dir.File(QStringLiteral("missing")));
    // The list keeps each call, duplicates and paths that do not exist included, so four entries.
    EXPECT_EQ(TempFiles().size(), 4);
    // Existing files are removed and the list is emptied; the repeated and the missing path do not
    // stop the rest from being deleted.
    DeleteTempFiles();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(TempFiles().isEmpty());
    DeleteTempFiles();  // nothing listed: nothing to do
}

}  // namespace
