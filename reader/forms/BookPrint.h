#pragma once
// Page printing: the reader ticks pages in the book tree and chooses numbering, background,
// footer and margins (TFormBookPrint); a progress form then prints the chosen pages through a
// page view of its own on the printer chosen in the print dialog (TFormBookPrinting).
#include "reader/forms/BookTreeView.h"

#include <QDialog>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class TLstContent;

// What the print button says when no page is ticked.
extern const QString kNoPageTicked;

// One page to print and the number it is printed with.
struct TPrintPageEntry {
    std::int32_t PageCode = 0;
    int Number = 0;
    bool operator==(const TPrintPageEntry&) const = default;
};

// The print options the reader chose last, kept while the book is open.
struct TBookPrintOptions {
    bool PageNum = true;
    bool EnumPages = true;
    bool Description = true;
    bool Background = false;
    float MarginX = 28.0f;
    float MarginY = 15.0f;
};

class TFormBookPrinting : public QDialog {
    Q_OBJECT

public:
    explicit TFormBookPrinting(QWidget* owner = nullptr);

    // The printing run; the modal result is 2 when it was cancelled or failed, else 1.
    virtual int Print();
    void BtnCancelClick() { Cancelled = true; }

    QString Title, Description1, Description2;
    bool PrintBackground = false, PrintDescription = false, PrintPageNum = false;
    float MarginX = 28.0f, MarginY = 15.0f;
    std::vector<TPrintPageEntry> Pages;
    bool Cancelled = false;
    // The book's view on screen: the page it shows prints with the reader's answers.
    const TLstContent* ShownView = nullptr;

    QLabel* LabelPercent;
    QProgressBar* ProgressBar;
    QPushButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PrintPages(class TLstContent& view);
    void ShowProgress(size_t index);
};

class TFormBookPrint : public TFormSelectBasePages {
    Q_OBJECT

public:
    explicit TFormBookPrint(QWidget* owner = nullptr);

    // The form starts from these options and keeps in them what the reader prints with.
    void RememberOptions(TBookPrintOptions& options);
    void SetDescription1(const QString& text);
    void SetDescription2(const QString& text);
    QString GetDescription1() const;
    QString GetDescription2() const;

    void FormShow();
    void BtnPrintClick();
    void BtnCalcPageNumClick();
    void CheckPageNumClick();
    void CheckDescriptionClick();
    void EditPageNumChange();
    void VirtualTreeChecked();
    void VirtualTreeTreeViewMouseUp();

    // The pages to print, from the first ticked page on, numbered from first.
    std::vector<TPrintPageEntry> PageList(int first) const;
    // The document's name: the title of the first ticked page's parent when that parent has
    // more than one child not unticked (the same rule applied upwards), else the page's caption.
    QString DocumentTitle() const;
    // The running number, among all pages of the tree, of the first ticked page; 0 when none.
    int FirstTickedPageNumber() const;

    QCheckBox* CheckPageNum;
    QSpinBox* UpDnPageNum;  // its edit is EditPageNum
    QToolButton* BtnCalcPageNum;
    QCheckBox* CheckEnumPages;
    QCheckBox* CheckBackground;
    QCheckBox* CheckDescription;
    QLineEdit* EditDescrip1;
    QLineEdit* EditDescrip2;
    QLabel* LabelMarginX;
    QLineEdit* EditMarginX;
    QLabel* LabelMarginY;
    QLineEdit* EditMarginY;
    QPushButton* BtnPrint;
    QPushButton* BtnExit;

    bool PageNumEdited = false;
    bool TicksChanged = false;
    // Handed to the printing run.
    const TLstContent* ShownView = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filling_ = false;
    TBookPrintOptions* Remembered = nullptr;

    void ShowOptions(const TBookPrintOptions& options);
    // The first number becomes the first ticked page's running number.
    void CalcPageNum();
};
