#pragma once
// One statement of the demo book's builders: parameters ":p0", ":p1", … take the values in order
// (texts, blobs as byte arrays, everything else as an integer).
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <initializer_list>

class TIBSQL;

void RunDemoStatement(TIBSQL& sql, const QString& text, std::initializer_list<QVariant> values);

// An object text as books store it: "KOV " and version "2010", the text length in UTF-16 units
// and the compressed size, little-endian, then the UTF-16 text compressed with zlib.
QByteArray DemoContainer(const QString& text);
