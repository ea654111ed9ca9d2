#pragma once
// One statement of the demo book's builders: parameters ":p0", ":p1", … take the values in order
// (texts, blobs as byte arrays, everything else as an integer).
#include <QString>
#include <QVariant>
#include <initializer_list>

class TIBSQL;

void RunDemoStatement(TIBSQL& sql, const QString& text, std::initializer_list<QVariant> values);
