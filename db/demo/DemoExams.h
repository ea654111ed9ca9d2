#pragma once
// The demo book's exam: three questions, each a page of its own with a question region over its
// answers.
class TIBSQL;

void FillDemoExams(TIBSQL& sql);
