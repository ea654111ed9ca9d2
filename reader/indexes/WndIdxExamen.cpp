/*
 * Fills the exam pane with one code-0 heading row and a numbered level-1 row per exam, and turns a
 * chosen exam row into an exam command for the owning window.
 */
#include "reader/indexes/WndIdxExamen.h"

#include "objects/BookRows.h"
#include "objects/ListIndex.h"
#include "windows/CommandCodes.h"

TWndIdxExamen::TWndIdxExamen() = default;

QString TWndIdxExamen::GetTypeName() const { return QStringLiteral("TWndIdxExamen"); }

void TWndIdxExamen::ActivateRow(TIndexRow* row)
{
    // The heading's code 0 keeps it from sending a command.
    if (row && row->Code > 0 && Owner)
        ExecuteCommand(Owner, std::make_unique<TWndCommand>(this, cmExam, row->Code));
}

void TWndIdxExamen::LoadRows(int)
{
    const std::vector<TNamedRow> exams = ReadExamRows();
    if (exams.empty())
        return;
    auto add = [this](int level, int code, const QString& caption, const QString& number) {
        auto* row = new TIndexRow;
        row->SetData(code, level, number, caption);
        Rows->Add(row);
    };
    add(0, 0, QStringLiteral("EXÁMENES"), QString());
    // Numbers count from 1 in the order the exams are read.
    int number = 0;
    for (const TNamedRow& exam : exams)
        add(1, exam.Code, exam.Name, QString::number(++number));
}
