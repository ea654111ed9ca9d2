#pragma once
// The exam window: the questions of one exam in an index, the chosen question's page in a page
// view, bars with the window's buttons, and the mark on a scale of 0 to 10 when the reader ends
// the exam. Nothing of the exam is stored.
#include "controls/records/Pagina.h"
#include "reader/indexes/WndIndexer.h"
#include "reader/page/LstContent.h"
#include "windows/WndBase.h"

#include <memory>
#include <vector>

class TWndContent;
class TWndPanel;

// One question's page: its controls and the question's worth.
class TQuestionPage : public TPagina {
public:
    int QuestionCode = 0;
    double Weight = 1.0;
    bool Started = false;  // its controls were attached once and stay so, answers and all
};

// The page view of the exam: it shows one question page at a time and keeps the others with
// their answers while the reader moves between them.
class TLstContentPregunta : public TLstContent {
public:
    explicit TLstContentPregunta(TObject* owner = nullptr);
    ~TLstContentPregunta() override;

    // The question pages in the exam's order; the shown one lives in Pagina meanwhile.
    std::vector<std::unique_ptr<TQuestionPage>> Questions;
    int CurrentQuestion = -1;

    TPagina* GetPagina() override;
    TCtrlObject* GetControl(int index) override;
    std::unique_ptr<TCtrlList> CreateToolList() override;
    // The page stays, answers and all, for when the reader comes back: its controls stay
    // attached and only their fields are hidden. Attaching again would reset the answers.
    void ClearPage() override;
    void StartControls() override;
    // Shows the question page at that index (a page code has no meaning here).
    void ShowBlock(int index, int viewParam) override;

    // A page for each question (code), with the controls placed on it.
    void LoadQuestions(const std::vector<int>& questionCodes);
    int QuestionCount() const { return int(Questions.size()); }
    TQuestionPage* Question(int index) const;
    int IndexOfCode(int questionCode) const;
    // The mark of every question (index below 0, never below 0) or of one question, out of 10.
    double GetMark(int index) const;
};

class TWndIdxPregunta : public TWndIndexer {
public:
    QString GetTypeName() const override;
    void ActivateRow(TIndexRow* row) override;
    // The exam's name as the heading, then its questions in their order (param: the exam code).
    void LoadRows(int examCode) override;
};

class TWndExamen : public TWndBase {
public:
    // Fills the form's window; the form owns the page view, and closing or minimising the exam
    // acts on the form's window.
    TWndExamen(TObject* form, HWND formWindow, int examCode);
    ~TWndExamen() override;

    TObject* Form;
    HWND FormWindow;
    int ExamCode;
    TWndContent* ContentWindow = nullptr;
    TWndIdxPregunta* QuestionIndex = nullptr;
    TWndPanel* BottomBar = nullptr;
    TWndPanel* RightBar = nullptr;
    TLstContentPregunta* PageView = nullptr;

    QString GetTypeName() const override;
    void Build();
    void SelectFirstQuestion();
    void HandleCommand(TWndCommand& command) override;
    // Asks whether to mark the exam and shows the mark: the button pressed (IDYES, IDNO, IDCANCEL
    // or, after the mark, that box's own).
    int ConfirmClose();

private:
    void ShowQuestion(int index);
    void BuildButtons();
};
