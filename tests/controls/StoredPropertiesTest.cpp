// Every page-control class keeps its stored properties in its descriptor: each named once, and
// an object text read back writes the same text again. The texts every creatable class writes,
// as made and after reading a text with every value changed, are pinned to a fixture: stored
// books carry them, so they must not change by a byte.
#include "controls/base/ControlClass.h"
#include "controls/base/CtrlObject.h"
#include "objects/ProjectStream.h"
#include "tests/fixtures/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>

using namespace kovtest;

namespace {

// The object text of a control, as a book stores it.
QString Written(const TBaseObject& object)
{
    TProjectStream stream;
    stream.WriteObjectBlock(object);
    return stream.Text();
}

// Reads an object text, header line and all, into the control.
void ReadText(TBaseObject& object, const QString& text)
{
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString header;
    ASSERT_TRUE(ReadTextLine(buffer, header));
    object.ReadBlock(buffer);
}

// A number grows by three (0 and 1, the truth values too, swap), a hexadecimal value flips a
// bit, a string gains a letter; block headers, [End] and picture data stay.
QString ChangedValue(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    if (value.startsWith(u'$')) {
        bool ok = false;
        const quint32 v = value.mid(1).toUInt(&ok, 16);
        return ok ? QStringLiteral("$%1").arg(v ^ 0x10u, 8, 16, QChar('0')).toUpper() : value;
    }
    if (number.match(value).hasMatch() && !value.contains(QRegularExpression(QStringLiteral("[^-0-9,.]")))) {
        QString out = value;
        qsizetype shift = 0;
        for (auto it = number.globalMatch(value); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int n = m.captured().toInt();
            const QString changed = QString::number(n == 0 ? 1 : n == 1 ? 0 : n + 3);
            out.replace(m.capturedStart() + shift, m.capturedLength(), changed);
            shift += changed.size() - m.capturedLength();
        }
        return out;
    }
    return value + u'Z';
}

QString WithEveryValueChanged(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.trimmed().startsWith(u'[') || line.trimmed().startsWith(u"Data=") ||
            line.trimmed().startsWith(u"Size="))
            continue;
        const QString value = line.mid(eq + 1).remove(u'\r');
        line = line.left(eq + 1) + ChangedValue(value) + (line.endsWith(u'\r') ? QStringLiteral("\r") : QString());
    }
    return lines.join(u'\n');
}

// A control as the factory makes it; a word search, which fills its grid with random letters,
// is given a fixed grid.
std::unique_ptr<TCtrlObject> Made(const TControlClass& cls)
{
    std::unique_ptr<TCtrlObject> control(cls.Create());
    if (cls.Name == u"TCtrlDBWordSearch")
        control->ReadProperty(u"Text", QString(64, u'Q'));
    return control;
}

std::vector<const TControlClass*> CreatableClasses()
{
    std::vector<const TControlClass*> classes;
    for (const TControlClass* cls : ControlClasses())
        if (cls->Create)
            classes.push_back(cls);
    std::ranges::sort(classes, [](const TControlClass* a, const TControlClass* b) { return a->Name < b->Name; });
    return classes;
}

TEST(StoredProperties, EachDescriptorNamesItsStoredPropertiesOnce)
{
    for (const TControlClass* cls : ControlClasses()) {
        QSet<QString> seen;
        for (const TStoredProperty& p : cls->Stored) {
            EXPECT_FALSE(p.Keys.isEmpty()) << cls->Name.toStdString();
            EXPECT_TRUE(p.Write || p.Read || p.ReadChild) << cls->Name.toStdString();
            for (const QString& key : p.Keys) {
                EXPECT_FALSE(seen.contains(key))
                    << cls->Name.toStdString() << " names " << key.toStdString() << " twice";
                seen.insert(key);
            }
        }
    }
}

// A class's object text is the entries of the classes it derives from, then its own: each
// creatable class is its objects' class, and every class with entries that its objects belong to
// is on its chain. Scripts see a class under the one it derives from.
TEST(StoredProperties, EveryClassChainsTheEntriesOfTheClassesItDerivesFrom)
{
    for (const TControlClass* cls : CreatableClasses()) {
        SCOPED_TRACE(cls->Name.toStdString());
        const std::unique_ptr<TCtrlObject> made = Made(*cls);
        EXPECT_EQ(&made->Class(), cls);
        EXPECT_EQ(made->GetTypeName(), cls->Name);
        QSet<const TControlClass*> chain;
        for (const TControlClass* c = cls; c; c = c->Base)
            chain.insert(c);
        for (const TControlClass* other : ControlClasses())
            if (!other->Stored.empty() && other->IsClass && other->IsClass(made.get()))
                EXPECT_TRUE(chain.contains(other)) << other->Name.toStdString() << " is not on the chain";
    }
    for (const TControlClass* cls : ControlClasses())
        if (cls->Scripted && cls->Base)
            EXPECT_EQ(cls->Ancestor, cls->Base->Name) << cls->Name.toStdString();
}

// Write, read into a new control, write again: the same text, for the control as made and
// for one read from a text whose every value was changed.
TEST(StoredProperties, EveryClassReadsBackWhatItWrites)
{
    for (const TControlClass* cls : CreatableClasses()) {
        SCOPED_TRACE(cls->Name.toStdString());
        const std::unique_ptr<TCtrlObject> made = Made(*cls);
        const std::unique_ptr<TCtrlObject> changed(cls->Create());
        ReadText(*changed, WithEveryValueChanged(Written(*made)));
        for (const TCtrlObject* source : {made.get(), changed.get()}) {
            const QString text = Written(*source);
            const std::unique_ptr<TCtrlObject> back(cls->Create());
            ReadText(*back, text);
            EXPECT_EQ(Written(*back), text);
        }
    }
}

// The texts of every creatable class, as made and with every value changed, are the ones
// stored books hold. KOV_WRITE_STORED_TEXTS=1 writes the fixture anew (only for a deliberate
// change of the format).
TEST(StoredProperties, EveryClassWritesTheStoredFormat)
{
    QString all;
    for (const TControlClass* cls : CreatableClasses()) {
        const std::unique_ptr<TCtrlObject> made = Made(*cls);
        const std::unique_ptr<TCtrlObject> changed(cls->Create());
        ReadText(*changed, WithEveryValueChanged(Written(*made)));
        all += Written(*made) + Written(*changed);
    }
    QFile file(FixturePath(QStringLiteral("controls/stored-texts.txt")));
    if (qEnvironmentVariableIntValue("KOV_WRITE_STORED_TEXTS") == 1) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(all.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n');
    const QStringList actual = all.split(u'\n');
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        ASSERT_EQ(actual.value(i).toStdString(), expected.value(i).toStdString()) << "line " << i + 1;
    }
}

}  // namespace
