#pragma once
// The student form asked before an exam result is written. The names given stay for the rest of
// the run: once a first name and a first surname were given, later results keep that student.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormDatosAlumno : public QDialog {
    Q_OBJECT

public:
    explicit TFormDatosAlumno(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* EditNombre;
    QLineEdit* EditApellido1;
    QLineEdit* EditApellido2;
    QPushButton* BtnOk;
    QPushButton* BitBtn2;

    // "Apellido1 Apellido2, Nombre", each part trimmed.
    QString GetStudentName() const;
    // Remembers the names on OK; stays open while the first name or the first surname is empty.
    void done(int result) override;

    // The names remembered for the run; tests start from an empty student.
    static void ForgetStudent();
};
