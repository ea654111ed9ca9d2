/*
 * Fills the demo book's exam tables. It writes one exam row, then for each of three questions a
 * pregunta row and a pregunta_examen link carrying its orden. Each element of a question gets an
 * elemento row holding its content and a pregunta_elemento row placing it. ControlText and Markup
 * build all the contents while the question table is built, before any statement runs, and
 * RunDemoStatement binds them by position. Element and placement codes come from counters shared
 * by all questions, so the order of the table decides every code.
 */
#include "db/demo/DemoExams.h"

#include "db/demo/DemoSql.h"
#include "objects/Container.h"
#include "platform/ibx/IBSQL.h"

#include <QBuffer>
#include <QStringList>
#include <QtEndian>

namespace {

// The exam's code, used for its own row and for each pregunta_examen link.
constexpr int kExam = 1;
constexpr auto Run = RunDemoStatement;

// A control's property text: its type, its name and its keys.
QByteArray ControlText(const QString& type, const QString& name, const QStringList& keys)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto save = TProjectSave::CreateForStream(&buffer, false);
    save->WriteHeader(type, name);
    save->IncIndent();
    for (const QString& key : keys)
        save->WriteLine(key);
    save->Unindent();
    save->WriteLine(u"[End]");
    save->Save();
    // The buffer is read only after Save(), the writer's last call.
    return buffer.data();
}

// A text element's content: its markup as UTF-16.
QByteArray Markup(const QString& text)
{
    // Two bytes per UTF-16 unit, low byte first: "¿En" becomes six bytes, and a character outside
    // the basic plane is two units and so four bytes.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// One element of a question: its tipo_elem code, its name, its stored content and the rectangle
// written to pregunta_elemento.
struct TElement {
    int type;
    QString name;
    QByteArray content;
    int x, y, width, height;
};

struct TQuestion {
    int code;
    QString name;
    std::vector<TElement> elements;
};

}  // namespace

void FillDemoExams(TIBSQL& sql)
{
    // The caption doubles as the control's name. Correct=1 is written only for right answers. The
    // planet question's three boxes share Group=1 with only "La Tierra" correct, while the water
    // question's boxes use group 0 with one of the two correct.
    const auto box = [](const char* caption, int group, bool correct) {
        QStringList keys{QStringLiteral("Caption=") + QString::fromUtf8(caption),
                         QStringLiteral("Group=%1").arg(group)};
        if (correct)
            keys << QStringLiteral("Correct=1");
        return ControlText(QStringLiteral("TCtrlDBCheckBox"), QString::fromUtf8(caption), keys);
    };
    const auto prompt = [](const char16_t* text) {
        return Markup(QStringLiteral("<A L><B>") + QString::fromUtf16(text));
    };
    // The region's worth goes into SuccessVal: 2 for the planet question, 1 for the other two.
    const auto region = [](int worth) {
        return ControlText(QStringLiteral("TCtrlDBQuestion"), QStringLiteral("Pregunta"),
                           {QStringLiteral("SuccessVal=%1").arg(worth)});
    };
    // Element types as stored: 4 for prompts, 13 for check boxes, 12 for the edit box and 20 for
    // regions; each question lists its region last.
    const TQuestion questions[] = {
        {350,
         QStringLiteral("El planeta en que vivimos"),
         {{4, "Enunciado del planeta", prompt(u"¿En qué planeta vivimos?"), 40, 40, 500, 30},
          {13, "Marte", box("Marte", 1, false), 40, 90, 120, 24},
          {13, "La Tierra", box("La Tierra", 1, true), 180, 90, 120, 24},
          {13, "Venus", box("Venus", 1, false), 320, 90, 120, 24},
          {20, "Región del planeta", region(2), 30, 80, 430, 44}}},
        {351,
         QStringLiteral("El agua"),
         {{4, "Enunciado del agua", prompt(u"Marca lo que es cierto del agua:"), 40, 40, 500, 30},
          {13, "Hierve a 100 grados", box("Hierve a 100 grados", 0, true), 40, 90, 240, 24},
          {13, "Es un metal", box("Es un metal", 0, false), 40, 130, 240, 24},
          {20, "Región del agua", region(1), 30, 80, 300, 84}}},
        {352,
         QStringLiteral("La capital de España"),
         {{4, "Enunciado de la capital", prompt(u"Escribe la capital de España:"), 40, 40, 500, 30},
          {12, "Capital de España",
           ControlText(QStringLiteral("TCtrlDBEdit"), QStringLiteral("Capital"),
                       {QStringLiteral("Value=Madrid"), QStringLiteral("Tildes=0")}),
           40, 90, 160, 25},
          {20, "Región de la capital", region(1), 30, 80, 200, 44}}},
    };
    Run(sql, QStringLiteral("INSERT INTO examen (codigo, nombre) VALUES (:p0, :p1)"),
        {kExam, QStringLiteral("Examen de repaso")});
    // Both counters are pre-incremented, so the twelve elements get 35001–35012 and their
    // placements 35501–35512. The planet's five take 35001–35005, the water's four 35006–35009 and
    // the capital's three 35010–35012.
    int element = 35000, placement = 35500, order = 0;
    for (const TQuestion& q : questions) {
        // orden runs 1, 2, 3. The link code q.code + 10 - 2·order then gives 358, 357 and 356, so
        // the codes fall while orden rises.
        ++order;
        Run(sql, QStringLiteral("INSERT INTO pregunta (codigo, nombre) VALUES (:p0, :p1)"), {q.code, q.name});
        // Stored out of order: the exam shows its questions by "orden".
        Run(sql,
            QStringLiteral("INSERT INTO pregunta_examen (codigo, examen, pregunta, orden) VALUES (:p0, :p1, :p2, :p3)"),
            {q.code + 10 - 2 * order, kExam, q.code, order});
        // Each question numbers its elements from 1 again. The placement's flags are fixed at 2 in
        // the statement, the value the other builders name kVisible.
        int elementOrder = 0;
        for (const TElement& e : q.elements) {
            ++element;
            Run(sql,
                QStringLiteral(
                    "INSERT INTO elemento (codigo, tipo_elem, nombre, contenido) VALUES (:p0, :p1, :p2, :p3)"),
                {element, e.type, e.name, e.content});
            Run(sql,
                QStringLiteral("INSERT INTO pregunta_elemento (codigo, pregunta, elemento, orden, coorx, coory, "
                               "ancho, altura, flags) VALUES (:p0, :p1, :p2, :p3, :p4, :p5, :p6, :p7, 2)"),
                {++placement, q.code, element, ++elementOrder, e.x, e.y, e.width, e.height});
        }
    }
}
