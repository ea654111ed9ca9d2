#pragma once
// The exam result document of a page view: the view's page painted in strips into JPEG pictures
// and the file written with the student's header above each strip.
#include <QString>
#include <QStringList>

namespace Gdiplus {
class Bitmap;
}
namespace pdf {
class TPdfDoc;
}
class TLstContent;

class TExamResult {
public:
    explicit TExamResult(TLstContent& view) : View(view) {}

    // Writes the shown page with the student's header as a PDF under the exam folder and gives
    // the file's path. The folder must be absolute: a result never lands in the working folder.
    // The file is made new there (TSaveFolder): it replaces nothing and follows no link, and its
    // name is one nobody can foresee where others can write the folder.
    QString Write(const QString& title, const QString& student, double mark, const QString& folder);
    // Adds the page's picture strips (1024 page units each, three times their size) as JPEG
    // images named "Imagen_1", "Imagen_2"... until a strip paints nothing.
    void RenderPageImage(pdf::TPdfDoc& document, QStringList& names, Gdiplus::Bitmap& bitmap);

private:
    TLstContent& View;
};
