#pragma once
// The book's page view: the reader (user 1) sees their reading points and post-its on each
// page, places new ones with a click in insert mode, and has each page shown for 25 seconds
// recorded as visited; the page read last in an earlier run is found from those records.
// Aliases of pages and elements are resolved here, and stored answers are put back.
#include "reader/LstContent.h"

#include <optional>

class TFormLibroPrincipal;

// One line of an answers text: "[" name "]:[" value "]".
struct TStoredAnswer {
    QString Name;
    QString Value;
};
// None when the line is not one.
std::optional<TStoredAnswer> ParseAnswerLine(const QString& line);
// An answer whose name starts with this is the choice in a group of option buttons: the group
// number follows it, and the value ends with "]-[" and the chosen button's caption.
inline const QString kGroupAnswerPrefix = QStringLiteral("#RadGrp#");
struct TGroupChoice {
    int Group = 0;
    QString Caption;
};
// None when the group number is no integer or the value holds no caption.
std::optional<TGroupChoice> ParseGroupChoice(const TStoredAnswer& answer);

class TLstPagina : public TLstContent {
public:
    explicit TLstPagina(TObject* owner = nullptr);
    // The main form holds the book's view; the view needs nothing of it.
    explicit TLstPagina(TFormLibroPrincipal* form);
    ~TLstPagina() override;

    double StartTime = 0;  // when this run of the reader began
    int LastVisited = 0;   // FindPreviousVisited, once computed

    void TimerTick(UINT_PTR id) override;
    void LoadReaderMarks(int block) override;
    int FindPageByAlias(const QString& alias) override;
    int FindElementByAlias(const QString& alias) override;
    void LoadAnswers(const QString& text) override;
    int FindPreviousVisited() override;

    // Insert mode puts its own handling in front of the base view's.
    bool MouseDown(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseUp(int x, int y) override;

private:
    bool Inserting() const;
    void RecordVisit();
    void PlaceMark(int mode, int x, int y);
    void ApplyAnswer(const TStoredAnswer& answer);
};
