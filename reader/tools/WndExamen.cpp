/*
 * Runs an exam: a page view holding one TQuestionPage per question, an index listing the
 * questions, and the window that hosts both with its button bars. Build creates the view, bars,
 * index and content, then reloads the index and loads one page per question code in index order,
 * so question i of the view is the index's i-th question. Selecting a row or the next and previous
 * buttons arrive as commands at TWndExamen::HandleCommand, which turns a code into an index and
 * asks the content window to show that block. The view swaps pages in and out of Pagina, keeping
 * every page and its answers until ConfirmClose marks them with GetMark.
 */
#include "reader/tools/WndExamen.h"

#include "controls/answers/CtrlDBQuestion.h"
#include "controls/dialogs/WndDialogBox.h"
#include "controls/fields/CtrlDBField.h"
#include "controls/widgets/CtrlButton.h"
#include "controls/widgets/CtrlPanel.h"
#include "objects/BookRows.h"
#include "objects/ListIndex.h"
#include "platform/win32/WinUser.h"
#include "reader/settings/ReaderConfig.h"
#include "reader/page/ExamPdf.h"
#include "reader/page/WndContent.h"
#include "windows/Background.h"
#include "windows/CommandCodes.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"
#include "windows/WndPanel.h"

#include <QFile>
#include <cmath>

// ---- the question page view ----

TLstContentPregunta::TLstContentPregunta(TObject* owner) : TLstContent(owner) {}

TLstContentPregunta::~TLstContentPregunta() = default;

TQuestionPage* TLstContentPregunta::Question(int index) const
{
    if (index < 0 || index >= QuestionCount())
        return nullptr;
    // The shown question's page is held in Pagina, its slot in Questions being empty, so it is
    // read from there.
    return index == CurrentQuestion ? static_cast<TQuestionPage*>(Pagina.get()) : Questions[size_t(index)].get();
}

int TLstContentPregunta::IndexOfCode(int questionCode) const
{
    // A linear search; a code not in the exam gives -1, which ShowQuestion refuses.
    for (int i = 0; i < QuestionCount(); ++i)
        if (Question(i) && Question(i)->QuestionCode == questionCode)
            return i;
    return -1;
}

TPagina* TLstContentPregunta::GetPagina() { return Question(CurrentQuestion); }

TCtrlObject* TLstContentPregunta::GetControl(int index)
{
    TPagina* page = GetPagina();
    return page ? page->GetControl(index) : nullptr;
}

// The exam view has no tool list.
std::unique_ptr<TCtrlList> TLstContentPregunta::CreateToolList() { return nullptr; }

namespace {

void ShowFields(TPagina* page, bool show)
{
    // Hosted child windows are separate native windows, so switching questions has to hide and
    // show them explicitly.
    for (int i = 0; page && i < page->Count(); ++i)
        if (auto* field = dynamic_cast<TCtrlDBField*>(page->GetControl(i)); field && field->HostedChild)
            ShowWindow(field->HostedChild, show ? SW_SHOW : SW_HIDE);
}

}  // namespace

void TLstContentPregunta::ClearPage()
{
    // Hints and hover state belong to the outgoing page and are dropped before it is hidden.
    StopHintTimer();
    Hovered = nullptr;
    HintControl = nullptr;
    ShowFields(GetPagina(), false);
}

void TLstContentPregunta::StartControls()
{
    auto* page = static_cast<TQuestionPage*>(GetPagina());
    // A page seen before keeps its started controls; only its fields and animation timer are
    // brought back, so a revisited question is not started a second time.
    if (page && page->Started) {
        ShowFields(page, true);
        UpdateAnimationTimer();
        return;
    }
    TLstContent::StartControls();
    if (page)
        page->Started = true;
}

void TLstContentPregunta::ShowBlock(int index, int)
{
    // The second argument is ignored; out-of-range indexes and the shown question do nothing.
    if (index < 0 || index >= QuestionCount() || index == CurrentQuestion)
        return;
    // The shown page goes back into its own slot before SetPagina takes the new one, so its
    // answers are kept; with no question shown yet there is nothing to return.
    if (CurrentQuestion >= 0)
        Questions[size_t(CurrentQuestion)].reset(static_cast<TQuestionPage*>(Pagina.release()));
    SetPagina(std::move(Questions[size_t(index)]));
    CurrentQuestion = index;
    Pagina->SetAreaSize(BitmapWidth, BitmapHeight);
    LayoutControls();
    if (ParentHandle)
        InvalidateRect(ParentHandle, nullptr, 0);
    ComputeScale();
}

void TLstContentPregunta::LoadQuestions(const std::vector<int>& questionCodes)
{
    for (const int code : questionCodes) {
        auto page = std::make_unique<TQuestionPage>();
        page->QuestionCode = code;
        page->PageBackground->SetBackMode(bmSolid);
        page->PageBackground->SetBackColor(0xFFFFFF);
        const TBlockRow row;
        // Loaded with an empty block row and the question's element rows.
        page->LoadFromRows(code, &row, ReadQuestionElementRows(code));
        // The regions claim their answers now: a question never shown is still marked whole.
        for (int i = 0; i < page->Count(); ++i)
            if (auto* region = dynamic_cast<TCtrlDBQuestion*>(page->GetControl(i)))
                region->LinkControls();
        Questions.push_back(std::move(page));
    }
}

double TLstContentPregunta::GetMark(int index) const
{
    double possible = 0, obtained = 0;
    // A negative index marks the whole exam, any other one question; an index past the end yields
    // an empty range and 0.
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? QuestionCount() : std::min(index + 1, QuestionCount());
    for (int q = first; q < last; ++q) {
        const TQuestionPage* page = Question(q);
        if (!page)
            continue;
        // maximum and earned are shared by all the page's controls, not reset per control; a page
        // counts only when some control evaluates.
        double maximum = 0, earned = 0;
        bool counts = false;
        for (int i = 0; i < page->Count(); ++i)
            if (TCtrlObject* control = page->GetControl(i); control && control->Evaluate(maximum, earned))
                counts = true;
        if (!counts)
            continue;
        // A page with no maximum still adds its weight to possible but nothing to obtained.
        if (std::fabs(maximum) > 0.0001)
            obtained += page->Weight * earned / maximum;
        possible += page->Weight;
    }
    // For the whole exam a negative or not-a-number total is raised to 0.
    if (index < 0 && !(obtained >= 0))
        obtained = 0;
    // Scaled to ten: weights 1 and 1 with 3 of 4 and 0 of 2 give 0.75 · 10 / 2 = 3.75.
    return std::fabs(possible) > 0.0001 ? obtained * 10 / possible : 0;
}

// ---- the question index ----

QString TWndIdxPregunta::GetTypeName() const { return QStringLiteral("TWndIdxPregunta"); }

void TWndIdxPregunta::ActivateRow(TIndexRow* row)
{
    // The exam's title row has code 0 and is never sent.
    if (row && row->Code > 0 && Owner)
        ExecuteCommand(Owner, std::make_unique<TWndCommand>(this, cmSelectQuestion, row->Code));
}

void TWndIdxPregunta::LoadRows(int examCode)
{
    StartCode = 0;
    auto add = [this](int level, int code, const QString& number, const QString& caption) {
        auto* row = new TIndexRow;
        row->SetData(code, level, number, caption);
        Rows->Add(row);
    };
    // Row 0 is the exam's name at level 0 with code 0; the questions follow at level 1, numbered
    // from 1.
    add(0, 0, QString(), ReadExamName(examCode));
    int number = 0;
    for (const TNamedRow& question : ReadExamQuestionRows(examCode)) {
        add(1, question.Code, QString::number(++number), question.Name);
        // StartCode is the first question's code, or 0 for an exam without questions.
        if (number == 1)
            StartCode = question.Code;
    }
    ReturnCode = StartCode;
}

// ---- the exam window ----

namespace {

struct TButtonRow {
    const char16_t* Image;
    const char16_t* Hint;
    int Code;
};

void PaintBar(TWndPanel& bar, bool styledBackground)
{
    bar.Background->SetBackMode(styledBackground ? bmNone : bmSolid);
    bar.Background->SetBackColor(styledBackground ? 0x1FFFFFFF : 0xD4D4D4);
}

}  // namespace

TWndExamen::TWndExamen(TObject* form, HWND formWindow, int examCode)
    : TWndBase(formWindow), Form(form), FormWindow(formWindow), ExamCode(examCode)
{
}

TWndExamen::~TWndExamen() = default;

QString TWndExamen::GetTypeName() const { return QStringLiteral("TWndExamen"); }

void TWndExamen::Build()
{
    auto view = std::make_unique<TLstContentPregunta>(Form);
    view->SetCentred(true);
    view->SetStretchMode(ReaderSettings.PageStretch);
    PageView = view.get();
    auto content = std::make_unique<TWndContent>(view.release());
    ContentWindow = content.get();
    // With a style background image the bars draw no background of their own.
    const bool styledBackground = CurrentStyle && CurrentStyle->BackgroundImage;
    BottomBar = new TWndPanel;
    BottomBar->SetOwner(this);
    BottomBar->SetAlign(alBottom);
    BottomBar->SetHeight(90);
    PaintBar(*BottomBar, styledBackground);
    RightBar = new TWndPanel;
    RightBar->SetOwner(this);
    RightBar->SetAlign(alRight);
    RightBar->SetWidth(60);
    PaintBar(*RightBar, styledBackground);
    QuestionIndex = new TWndIdxPregunta;
    if (CurrentStyle)
        QuestionIndex->ApplyStyle(CurrentStyle->AutoEvaIndex);
    // The index width follows the screen width but never goes below 254 pixels.
    QuestionIndex->SetWidth(IndexWidthForScreen(GetSystemMetrics(SM_CXSCREEN)));
    QuestionIndex->MinWidth = 254;
    QuestionIndex->SetAlign(alLeft);
    QuestionIndex->Visible = !ReaderSettings.HideContent;
    QuestionIndex->SetOwner(this);
    if (CurrentStyle)
        ContentWindow->ApplyStyle(CurrentStyle->PageContent);
    ContentWindow->SetAlign(alClient);
    ContentWindow->SetOwner(this);
    content.release();
    // The buttons come after both bars, since their places depend on the bars' height and width.
    BuildButtons();
    QuestionIndex->Reload(ExamCode);
    std::vector<int> codes;
    // Only rows with a positive code are questions, so the title row is skipped and view indexes
    // follow the index's numbering.
    for (int i = 0; i < QuestionIndex->RowCount(); ++i)
        if (QuestionIndex->Row(i)->Code > 0)
            codes.push_back(QuestionIndex->Row(i)->Code);
    PageView->LoadQuestions(codes);
}

void TWndExamen::BuildButtons()
{
    auto add = [](TWndBase* bar, const TButtonRow& b, int x, int y, bool enabled, bool drawBack) {
        auto* button = new TCtrlButton;
        button->SetImageName(QString::fromUtf16(b.Image));
        button->SetAction(b.Code);
        if (b.Hint) {
            button->Hint = QString::fromUtf16(b.Hint);
            button->ShowHint = true;
        }
        if (drawBack) {
            button->SetDrawBack(true);
            button->Background = 0xF1E8C6;
        }
        button->MoveTo(x, y);
        button->SetEnabled(enabled);
        button->SetOwnerWindow(bar);
        return button;
    };
    // The lower group is placed from the screen height: on a 768-pixel screen lower is 768 - 90 -
    // 264 = 414, so its buttons stand at 424, 476 and 528.
    const int upper = 160, lower = GetSystemMetrics(SM_CYSCREEN) - BottomBar->Height - 264;
    add(RightBar, {u"BtnHerLupa.png", u"Buscar", cmFindTool}, 3, upper + 10, false, true);
    add(RightBar, {u"BtnHerLlave.png", u"Herramientas", cmInsertTool}, 3, upper + 62, false, true);
    // Help is enabled only when the help file exists, mail only when an address is set.
    add(RightBar, {u"BtnHerAyuda.png", u"Ayuda", cmHelp}, 3, upper + 114, QFile::exists(GetHelpFilePath()), true);
    add(RightBar, {u"BtnHerCasa.png", u"Inicio", cmHome}, 3, lower + 10, true, true);
    add(RightBar, {u"BtnHerCorreo.png", u"Enviar correo", cmMail}, 3, lower + 62, !ReaderSettings.MailTo.isEmpty(),
        true);
    add(RightBar, {u"BtnHerSonido.png", u"Sonido", cmSoundTool}, 3, lower + 114, true, true);
    add(BottomBar, {u"BtnIdxMateria.png", nullptr, cmSubjectsIndex}, 20, 18, false, false);
    if (ReaderSettings.ShowElements)
        add(BottomBar, {u"BtnIdxAnimac.png", nullptr, cmAnimationsIndex}, 82, 18, false, false);
    if (ReaderSettings.ShowDictionary)
        add(BottomBar, {u"BtnIdxDiccion.png", nullptr, cmDictionaryIndex}, 158, 18, false, false);
    add(BottomBar, {u"BtnIdxAutoeva.png", u"Lista de preguntas", cmExamsIndex}, 210, 18, true, false);
    add(RightBar, {u"BtnHerCerrar.png", nullptr, cmClose}, RightBar->Width - 32, 3, true, false);
    add(RightBar, {u"BtnHerMinim.png", nullptr, cmMinimize}, RightBar->Width - 55, 3, true, false);
    TCtrlButton* previous =
        add(BottomBar, {u"BtnAnterior1.png", u"Pregunta anterior", cmPreviousPage}, 0, 0, true, false);
    TCtrlButton* next = add(BottomBar, {u"BtnSiguiente1.png", u"Pregunta siguiente", cmNextPage}, 0, 0, true, false);
    // Previous and next stand side by side at the window's right, centred in the bar: a 40-pixel
    // button in the 90-pixel bar gives y = 10 + 30 / 2 = 25.
    const int x = Width - (previous->Width + next->Width) - 10;
    const int y = 10 + (BottomBar->Height - 20 - previous->Height) / 2;
    previous->MoveTo(x, y);
    next->MoveTo(x + previous->Width, y);
}

void TWndExamen::SelectFirstQuestion()
{
    // Goes through the command path, so selecting the first question works as clicking its index
    // row does.
    if (QuestionIndex)
        ExecuteCommand(this, std::make_unique<TWndCommand>(this, cmSelectQuestion, QuestionIndex->GetStartCode()));
}

void TWndExamen::ShowQuestion(int index)
{
    // Next at the last question and previous at the first do nothing.
    if (!PageView || index < 0 || index >= PageView->QuestionCount() || index == PageView->CurrentQuestion)
        return;
    // Shown through the content window so it redraws around the new page.
    ContentWindow->ShowBlock(index, 0);
}

void TWndExamen::HandleCommand(TWndCommand& command)
{
    switch (command.Code) {
    case cmSelectQuestion:
        if (PageView)
            ShowQuestion(PageView->IndexOfCode(int(command.Value)));
        break;
    case cmNextPage:
    case cmPreviousPage:
        if (PageView)
            ShowQuestion(PageView->CurrentQuestion + (command.Code == cmNextPage ? 1 : -1));
        break;
    case cmClose:
        // Posted: the form frees this window when it closes, and the button is still in its click.
        PostMessageW(FormWindow, WM_CLOSE, 0, 0);
        break;
    case cmMinimize: ShowWindow(FormWindow, SW_MINIMIZE); break;
    case cmExamsIndex:
        if (QuestionIndex) {
            QuestionIndex->SetVisible(!QuestionIndex->Visible);
            // Toggling the index changes the space left for the content, so the children are
            // aligned again.
            AlignChildren();
        }
        break;
    default: break;  // the book's own tools have no part in an exam
    }
}

int TWndExamen::ConfirmClose()
{
    const int answer = ShowMessageBox(GetHandle(), QStringLiteral("¿Desea corregir el examen?"),
                                      QStringLiteral("Terminar examen"), 0, MB_YESNOCANCEL);
    // No or Cancel goes back to the caller unchanged; only Yes marks the exam.
    if (answer != IDYES)
        return answer;
    // Marks every question, including those never shown, since each page's regions linked their
    // answers at load.
    const double mark = PageView ? PageView->GetMark(-1) : 0;
    return ShowMessageBox(GetHandle(), QStringLiteral("La nota obtenida en el examen es <B>") + MarkText(mark),
                          QStringLiteral("Resultado del examen"), 0, MB_OK);
}
