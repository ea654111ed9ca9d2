/*
 * Writes PDF drawing operators into per-page canvases and assembles the pages into a complete
 * file. Each canvas appends operator text to Content and records the font resources and image
 * names that it uses. A document's pages share one font set, which splits text into runs per font,
 * measures them and writes the embedded fonts. Save numbers every object before writing any, in
 * the order catalog, page tree, Helvetica, images, page and content pairs, then embedded fonts.
 * References can therefore point to objects written later, and the cross-reference table is built
 * from offsets recorded during writing.
 */
#include "platform/pdf/PdfDoc.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pdf {

namespace {

// Ascent and descent of the Helvetica/Arial face, in ems.
constexpr double kAscent = 0.905;
constexpr double kDescent = 0.212;

QByteArray Number(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("A PDF number must be finite");
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

}  // namespace

// ---- canvas ----

TPdfCanvas::TPdfCanvas() : TPdfCanvas(std::make_shared<TPdfFontSet>()) {}

TPdfCanvas::TPdfCanvas(std::shared_ptr<TPdfFontSet> fonts) : FontSet_(std::move(fonts)) {}

void TPdfCanvas::UseFont(const QByteArray& name)
{
    const QString resource = QString::fromLatin1(name);
    if (std::find(Fonts.begin(), Fonts.end(), resource) == Fonts.end())
        Fonts.push_back(resource);
}

void TPdfCanvas::SetFont(const QString&, double size)
{
    Number(size);  // refused here already when it is not finite
    Size_ = size;
    // The face argument is ignored; only font 0's resource is recorded for this page.
    UseFont(TPdfFontSet::ResourceName(0));
}

void TPdfCanvas::SetLineWidth(double width) { Content += Number(width) + " w\n"; }
void TPdfCanvas::MoveTo(double x, double y) { Content += Number(x) + ' ' + Number(y) + " m\n"; }
void TPdfCanvas::LineTo(double x, double y) { Content += Number(x) + ' ' + Number(y) + " l\n"; }
void TPdfCanvas::Stroke() { Content += "S\n"; }

double TPdfCanvas::TextWidth(const QString& text) const
{
    double width = 0;
    // The width is the sum, over the font set's runs of the text, of each run's width at the
    // current size.
    for (const TPdfRun& run : FontSet_->Runs(text))
        width += FontSet_->Width(run, Size_);
    return width;
}

void TPdfCanvas::TextRect(const TPdfRect& rect, const QString& text, TTextAlign align)
{
    // Records font 0 on this page even when SetFont was never called on it.
    SetFont(QString(), Size_);
    const bool right = align == TTextAlign::TopRight || align == TTextAlign::BottomRight;
    const bool top = align == TTextAlign::TopLeft || align == TTextAlign::TopRight;
    const double x = right ? rect.Right - TextWidth(text) : rect.Left;
    // Top alignment puts the baseline one ascent below Top, and bottom alignment puts it one
    // descent above Bottom. With size 10 and Top 800 the baseline is at 790.95; with Bottom 100 it
    // is at 102.12.
    const double y = top ? rect.Top - kAscent * Size_ : rect.Bottom + kDescent * Size_;
    std::vector<TPdfRun> runs = FontSet_->Runs(text);
    // Empty text still gets one default run, so the block keeps a Tf and a Td.
    if (runs.empty())
        runs.push_back({});
    // Each run shows in its own font; the text position moves on by what the one before showed.
    QByteArray shown = "BT";
    for (size_t i = 0; i < runs.size(); ++i) {
        shown += " /" + TPdfFontSet::ResourceName(runs[i].Font) + ' ' + Number(Size_) + " Tf ";
        // Only the first run positions the text; each later Tj continues from where the previous
        // run ended.
        if (i == 0)
            shown += Number(x) + ' ' + Number(y) + " Td ";
        shown += FontSet_->Operand(runs[i]) + " Tj";
    }
    for (const TPdfRun& run : runs)
        UseFont(TPdfFontSet::ResourceName(run.Font));
    Content += shown + " ET\n";
}

void TPdfCanvas::DrawImage(const QString& name, double x, double y, double width, double height)
{
    // The cm matrix scales the image's unit square to width by height and moves it to x, y; q and
    // Q confine that change to this image.
    Content += "q " + Number(width) + " 0 0 " + Number(height) + ' ' + Number(x) + ' ' + Number(y) + " cm /" +
               name.toLatin1() + " Do Q\n";
    // Each name is listed once per page; Save leaves out names that were never given to AddImage.
    if (std::find(Images.begin(), Images.end(), name) == Images.end())
        Images.push_back(name);
}

// ---- document ----

TPdfDoc::TPdfDoc(int pageWidth, int pageHeight)
    : PageWidth(pageWidth), PageHeight(pageHeight), Fonts_(std::make_shared<TPdfFontSet>())
{
}

TPdfDoc::~TPdfDoc() = default;

void TPdfDoc::AddPage() { Pages_.push_back(std::make_unique<TPdfCanvas>(Fonts_)); }

TPdfCanvas& TPdfDoc::Canvas()
{
    if (Pages_.empty())
        throw std::logic_error("PDF document without pages");
    return *Pages_.back();
}

// A second image under the same name replaces the first.
void TPdfDoc::AddImage(const QString& name, TPdfImage image) { Images_[name] = std::move(image); }

const TPdfImage* TPdfDoc::GetImage(const QString& name) const
{
    const auto it = Images_.find(name);
    return it == Images_.end() ? nullptr : &it->second;
}

QByteArray TPdfDoc::Save() const
{
    // Objects: 1 catalog, 2 page tree, 3 the standard font, then the images, then a page and its
    // content for each page, then five for each embedded font.
    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // The lambda numbers objects by how often it has been called, so offsets[k] belongs to object
    // k+1. The writing order must therefore match the numbering worked out below.
    std::vector<qsizetype> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.push_back(file.size());
        file += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::map<QString, int> imageObjects;
    // With 2 images and 3 pages, the images are 4 and 5 and the pages are 6, 8 and 10, with
    // contents 7, 9 and 11. The fonts start at 12.
    int next = 4;
    for (const auto& [name, image] : Images_)
        imageObjects[name] = next++;
    const int firstPage = next;
    std::map<int, int> fontObjects;
    // Five numbers are reserved for each font the set reports as used, so WriteFont has to write
    // exactly that many objects.
    next = firstPage + 2 * PageCount();
    for (const int font : Fonts_->UsedFonts()) {
        fontObjects[font] = next;
        next += 5;
    }

    object("<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (int i = 0; i < PageCount(); ++i)
        kids += QByteArray::number(firstPage + 2 * i) + " 0 R ";
    object("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(PageCount()) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (const auto& [name, image] : Images_)
        object("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.Width) + " /Height " +
               QByteArray::number(image.Height) +
               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter [/DCTDecode] /Length " +
               QByteArray::number(image.Jpeg.size()) + " >>\nstream\n" + image.Jpeg + "\nendstream");
    for (int i = 0; i < PageCount(); ++i) {
        const TPdfCanvas& page = *Pages_[size_t(i)];
        // Helvetica (object 3) is in every page's resources; an embedded font is listed only on
        // pages that recorded its resource name.
        QByteArray fonts = "/F1 3 0 R";
        for (const auto& [font, number] : fontObjects)
            if (std::count(page.Fonts.begin(), page.Fonts.end(), QString::fromLatin1(TPdfFontSet::ResourceName(font))))
                fonts += " /" + TPdfFontSet::ResourceName(font) + ' ' + QByteArray::number(number) + " 0 R";
        QByteArray resources = "/Font << " + fonts + " >>";
        QByteArray xobjects;
        for (const QString& name : page.Images)
            if (imageObjects.count(name))
                xobjects += '/' + name.toLatin1() + ' ' + QByteArray::number(imageObjects[name]) + " 0 R ";
        if (!xobjects.isEmpty())
            resources += " /XObject << " + xobjects + ">>";
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(PageWidth) + ' ' +
               QByteArray::number(PageHeight) + "] /Resources << " + resources + " >> /Contents " +
               QByteArray::number(firstPage + 2 * i + 1) + " 0 R >>");
        object("<< /Length " + QByteArray::number(page.Content.size()) + " >>\nstream\n" + page.Content +
               "\nendstream");
    }
    for (const auto& [font, number] : fontObjects)
        Fonts_->WriteFont(font, number, object);
    const qsizetype xref = file.size();
    // The count includes free entry 0; every entry is 20 bytes, a ten-digit offset, a generation
    // and a flag.
    file += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype at : offsets)
        file += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            QByteArray::number(xref) + "\n%%EOF\n";
    return file;
}

bool TPdfDoc::SaveToStream(QIODevice& stream) const
{
    const QByteArray data = Save();
    // A failed or short write gives false.
    return stream.write(data) == data.size();
}

}  // namespace pdf
