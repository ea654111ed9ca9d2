#pragma once
// Marking: the shown page's mark on the scale of 0 to 10 in the styled message box, with the
// result document written for the student who answered when the settings ask for it; and the
// exam form an exams index entry opens over the main form.
#include "reader/book/BookFeature.h"

class TEvaluationFeature : public TBookFeature {
public:
    void Register(TBookHost& host) override;

private:
    TBookHost* Host = nullptr;

    void EvaluatePage();
    void OpenExam(int examCode);
};
