#pragma once
// What a stored blob holds: text in UTF-16LE, or an object's text. Below the row layers and the
// SQL handle, which both read blobs through these.
#include <QByteArray>
#include <QString>

class TBaseObject;

// A blob as UTF-16LE text; an odd last byte is dropped.
QString BlobText(const QByteArray& bytes);
// Reads the object from its stored object text.
void LoadObjectFromBytes(TBaseObject& object, const QByteArray& bytes);
