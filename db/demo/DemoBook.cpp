#include "db/demo/DemoBook.h"

#include "db/DatabaseBuilder.h"
#include "platform/ibx/IBDatabase.h"
#include "platform/ibx/IBSQL.h"
#include "platform/vcl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QVariant>
#include <initializer_list>

namespace {

const QString kUser = QStringLiteral("SYSDBA");
const QString kPassword = QStringLiteral("quillbent");

struct Section {
    int code;
    int book;
    int parent;
    int order;
    int numbering;  // numbering word: style in bits 0-7, 0x100 set counter, 0x200 no prefix
    const char* name;
};

struct Page {
    int code;
    int section;
    int order;
    const char* name;
    const char* alias;
};

// Book 1 numbers in decimal with small letters below and an unnumbered annex; book 2 in
// Roman numerals and capital letters, with a counter set by the word and a section that goes
// without its parent's number. Sections hold either subsections or pages.
const Section kSections[] = {
    {1, 1, 0, 1, 2, "Los seres vivos"},
    {2, 1, 1, 1, 2, "Las plantas"},
    {3, 1, 1, 2, 2, "Los animales"},
    {4, 1, 0, 2, 2, "La materia"},
    {5, 1, 4, 1, 4, "Mezclas"},
    {6, 1, 4, 2, 4, "Disoluciones"},
    {7, 1, 0, 3, 0, "Anexos"},
    {8, 2, 0, 1, 5, "Prehistoria"},
    {9, 2, 0, 2, 1, "Edad Antigua"},
    {10, 2, 9, 1, 3, "Egipto"},
    {11, 2, 9, 2, 3 | 0x200, "Grecia"},
    {12, 2, 0, 3, 3 | 0x100 | (10 << 16), "Edad Media"},
};

const Page kPages[] = {
    {102, 2, 2, "La fotosíntesis", "fotosintesis"},
    {101, 2, 1, "Raíz, tallo y hoja", "raiz"},
    {103, 3, 1, "Vertebrados", "vertebrados"},
    {104, 5, 1, "Mezclas homogéneas", "homogeneas"},
    {105, 5, 2, "Mezclas heterogéneas", "heterogeneas"},
    {106, 6, 1, "Solubilidad", "solubilidad"},
    {107, 7, 1, "Glosario", "glosario"},
    {108, 7, 2, "Créditos", "creditos"},
    {201, 8, 1, "El Paleolítico", "paleolitico"},
    {202, 8, 2, "El Neolítico", "neolitico"},
    {203, 10, 1, "Las pirámides", "piramides"},
    {204, 11, 1, "La polis", "polis"},
    {205, 12, 1, "El feudalismo", "feudalismo"},
};

void Run(TIBSQL& sql, const QString& text, std::initializer_list<QVariant> values)
{
    sql.SetSQL(text);
    int k = 0;
    for (const QVariant& value : values) {
        TIBXSQLVAR& param = sql.ParamByName(QStringLiteral("p%1").arg(k++));
        if (value.typeId() == QMetaType::QString)
            param.SetString(value.toString());
        else
            param.SetInteger(value.toInt());
    }
    sql.ExecQuery();
}

void ReplaceFile(const QString& built, const QString& target)
{
    if (QFile::exists(target) && !QFile::remove(target))
        throw EFCreateError(QStringLiteral("Cannot replace %1").arg(target));
    if (!QFile::rename(built, target))
        throw EFCreateError(QStringLiteral("Cannot create %1").arg(target));
}

}  // namespace

void FillDemoBook(TIBDatabase& database)
{
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    transaction.StartTransaction();
    TIBSQL sql(&database);
    sql.SetTransaction(&transaction);

    Run(sql, QStringLiteral("INSERT INTO libro (codigo, nombre, orden, pagina_inicio, pagina_volver) VALUES (:p0, :p1, :p2, :p3, :p4)"),
        {1, QStringLiteral("Ciencias de la naturaleza"), 1, 101, 0});
    Run(sql, QStringLiteral("INSERT INTO libro (codigo, nombre, orden, pagina_inicio, pagina_volver) VALUES (:p0, :p1, :p2, :p3, :p4)"),
        {2, QStringLiteral("Historia"), 2, 201, 0});
    for (const Section& s : kSections) {
        Run(sql, QStringLiteral("INSERT INTO seccion (codigo, libro, seccion, orden, numerar, nombre) VALUES (:p0, :p1, :p2, :p3, :p4, :p5)"),
            {s.code, s.book, s.parent, s.order, s.numbering, QString::fromUtf8(s.name)});
    }
    for (const Page& p : kPages) {
        // Each page shows a block of its own, named as the page.
        Run(sql, QStringLiteral("INSERT INTO bloque (codigo, nombre, descripcion) VALUES (:p0, :p1, :p2)"),
            {p.code, QString::fromUtf8(p.name), QString()});
        Run(sql, QStringLiteral("INSERT INTO pagina (codigo, bloque, seccion, orden, alias) VALUES (:p0, :p1, :p2, :p3, :p4)"),
            {p.code, p.code, p.section, p.order, QString::fromUtf8(p.alias)});
    }
    transaction.Commit();
}

void BuildDemoDatabases(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QDir dir(folder);
    const QString book = dir.absoluteFilePath(QStringLiteral("libro.fdb"));
    const QString users = dir.absoluteFilePath(QStringLiteral("usuarios.fdb"));
    const QString bookNew = book + QStringLiteral(".new");
    const QString usersNew = users + QStringLiteral(".new");
    QFile::remove(bookNew);
    QFile::remove(usersNew);

    CreateBookDatabase(bookNew, kUser, kPassword);
    {
        TIBDatabase database;
        database.SetDatabaseName(bookNew);
        database.SetParam(QStringLiteral("user_name"), kUser);
        database.SetParam(QStringLiteral("password"), kPassword);
        database.SetParam(QStringLiteral("lc_ctype"), QStringLiteral("UTF8"));
        database.Open();
        FillDemoBook(database);
        database.Close();
    }
    CreateUsersDatabase(usersNew, kUser, kPassword);
    ReplaceFile(bookNew, book);
    ReplaceFile(usersNew, users);
}
