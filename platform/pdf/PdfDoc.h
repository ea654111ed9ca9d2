#pragma once
// A PDF document built page by page: each page has a canvas for lines, texts placed in
// rectangles and pictures. Pictures are JPEG image objects registered once under a name and
// drawn by that name on any page. Coordinates are PDF points with the origin at the bottom left;
// a number that is not finite has no form in a PDF file and is refused (std::invalid_argument).
#include "platform/pdf/PdfFonts.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace pdf {

enum class TTextAlign { TopLeft, TopRight, BottomLeft, BottomRight };

struct TPdfRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;  // top above bottom
};

// A JPEG picture as the document stores it: its stream and its pixel size.
struct TPdfImage {
    QByteArray Jpeg;
    int Width = 0, Height = 0;
};

class TPdfCanvas {
public:
    // A canvas of its own; a document's pages share the document's fonts.
    TPdfCanvas();
    explicit TPdfCanvas(std::shared_ptr<TPdfFontSet> fonts);

    // The standard face stands in for Arial (the same widths); characters it lacks come from
    // the embedded faces.
    void SetFont(const QString& face, double size);
    void SetLineWidth(double width);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Stroke();
    // Width of the text in the current font, in points.
    double TextWidth(const QString& text) const;
    void TextRect(const TPdfRect& rect, const QString& text, TTextAlign align);
    void DrawImage(const QString& name, double x, double y, double width, double height);

    QByteArray Content;
    std::vector<QString> Images;  // names drawn on this page
    std::vector<QString> Fonts;   // resource names of the fonts used

private:
    void UseFont(const QByteArray& name);

    double Size_ = 11;
    std::shared_ptr<TPdfFontSet> FontSet_;
};

class TPdfDoc {
public:
    TPdfDoc(int pageWidth = 596, int pageHeight = 842);
    ~TPdfDoc();

    int PageWidth, PageHeight;

    void AddPage();
    int PageCount() const { return int(Pages_.size()); }
    // The canvas of the last page; there must be one.
    TPdfCanvas& Canvas();
    void AddImage(const QString& name, TPdfImage image);
    const TPdfImage* GetImage(const QString& name) const;
    // The whole file: header, objects, cross-reference table and trailer.
    QByteArray Save() const;
    bool SaveToStream(QIODevice& stream) const;

private:
    std::vector<std::unique_ptr<TPdfCanvas>> Pages_;
    std::map<QString, TPdfImage> Images_;
    std::shared_ptr<TPdfFontSet> Fonts_;
};

}  // namespace pdf
