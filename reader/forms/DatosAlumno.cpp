/*
 * A modal dialog asks for a student's first name and two surnames. The answers are kept in one
 * static record that lasts for the whole program run. Once the name and first surname are known,
 * later dialogs open filled in with their fields disabled, until ForgetStudent empties the record.
 * An accept saves the trimmed fields and is refused while the name or first surname is empty.
 * GetStudentName formats the result as "surnames, name".
 */
#include "reader/forms/DatosAlumno.h"

#include "reader/forms/NamedWidget.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct TStudent {
    QString Nombre, Apellido1, Apellido2;
};

// The function-local static is made on first use, and every instance of the form shares it.
TStudent& Remembered()
{
    static TStudent student;
    return student;
}

QLabel* RightLabel(const QString& text, const QString& name)
{
    auto* label = Named(new QLabel(text), name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

TFormDatosAlumno::TFormDatosAlumno(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormDatosAlumno"));
    setWindowTitle(QStringLiteral("Evaluación del examen"));
    setModal(true);
    resize(317, 196);
    GroupBox1 = Named(new QGroupBox(QStringLiteral("Datos del alumno")), QStringLiteral("GroupBox1"));
    Label1 = RightLabel(QStringLiteral("Nombre"), QStringLiteral("Label1"));
    Label2 = RightLabel(QStringLiteral("1º Apellido"), QStringLiteral("Label2"));
    Label3 = RightLabel(QStringLiteral("2º Apellido"), QStringLiteral("Label3"));
    EditNombre = Named(new QLineEdit, QStringLiteral("EditNombre"));
    EditApellido1 = Named(new QLineEdit, QStringLiteral("EditApellido1"));
    EditApellido2 = Named(new QLineEdit, QStringLiteral("EditApellido2"));
    BtnOk = Named(new QPushButton(QStringLiteral("Aceptar")), QStringLiteral("BtnOk"));
    BitBtn2 = Named(new QPushButton(QStringLiteral("Cancelar")), QStringLiteral("BitBtn2"));
    BtnOk->setDefault(true);

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(EditNombre, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(EditApellido1, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(EditApellido2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    const TStudent& student = Remembered();
    EditNombre->setText(student.Nombre);
    EditApellido1->setText(student.Apellido1);
    EditApellido2->setText(student.Apellido2);
    // Both required fields must be known for the edits to be locked; a second surname alone
    // changes nothing.
    const bool known = !student.Nombre.isEmpty() && !student.Apellido1.isEmpty();
    for (QLineEdit* edit : {EditNombre, EditApellido1, EditApellido2})
        edit->setEnabled(!known);
}

QString TFormDatosAlumno::GetStudentName() const
{
    // The second surname is optional: without it no space stands before the comma.
    QString surnames = EditApellido1->text().trimmed();
    // Example: "Pérez", "" and "Ana" give "Pérez, Ana", and with "Gil" they give "Pérez Gil, Ana".
    if (const QString second = EditApellido2->text().trimmed(); !second.isEmpty())
        surnames += u' ' + second;
    return surnames + QStringLiteral(", ") + EditNombre->text().trimmed();
}

void TFormDatosAlumno::done(int result)
{
    if (result == QDialog::Accepted) {
        TStudent& student = Remembered();
        // The record is saved before the check below. A refused accept therefore still replaces
        // the remembered values with what was typed.
        student =
            TStudent{EditNombre->text().trimmed(), EditApellido1->text().trimmed(), EditApellido2->text().trimmed()};
        // Returning without QDialog::done keeps the dialog open; a cancel always closes it.
        if (student.Nombre.isEmpty() || student.Apellido1.isEmpty())
            return;
    }
    QDialog::done(result);
}

// Only forms created after this call start empty and editable; a form that is already open keeps
// its fields.
void TFormDatosAlumno::ForgetStudent() { Remembered() = TStudent{}; }
