#pragma once
// Dictionary printing: the book's dictionary as a tree of words grouped by initial letter, with
// check boxes; the ticked words are printed with their definitions under their letters, each
// word in a grey band over its definition in a framed box, page after page.
#include <QDialog>
#include <memory>

namespace Gdiplus {
class Graphics;
class Pen;
}
class QPushButton;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;
class TPrintJob;

class TFormPrintDictionary : public QDialog {
    Q_OBJECT

public:
    explicit TFormPrintDictionary(QWidget* owner = nullptr);
    ~TFormPrintDictionary() override;

    void FormShow();
    void FillWords();
    void BtnPrintClick();

    bool BeginPrint();
    void EndPrint();
    void StartPrintPage();
    void EndPrintPage();
    void PrintFooter(int pageNumber);

    QTreeWidget* TreeView;
    QPushButton* BtnPrint;
    QPushButton* BtnExit;
    QTreeWidgetItem* Root = nullptr;

    // The printable area of a page in 1/96 inch and the position on it, from 0.
    float PrintLeft = 0, PrintTop = 0, PrintWidth = 0, PrintHeight = 0;
    int Position = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PrintWords();
    // The letter with a rule under it, at the current position, which it moves on.
    void PrintLetter(const QString& letter, const Gdiplus::Pen& pen);

    std::unique_ptr<TPrintJob> Job;
    std::unique_ptr<Gdiplus::Graphics> Graphics;
};
