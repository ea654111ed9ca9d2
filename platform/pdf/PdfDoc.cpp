#include "platform/pdf/PdfDoc.h"

#include <QFont>
#include <algorithm>
#include <QFontMetricsF>
#include <stdexcept>

namespace pdf {

namespace {

// Ascent and descent of the Helvetica/Arial face, in ems.
constexpr double kAscent = 0.905;
constexpr double kDescent = 0.212;

QByteArray Number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// A literal string: the delimiters and the escape character are escaped.
QByteArray Literal(const QString& text)
{
    QByteArray out = "(";
    for (const char c : WinAnsi(text)) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ')';
}

const std::map<char16_t, unsigned char>& Cp1252Extras()
{
    static const std::map<char16_t, unsigned char> table = {
        {u'€', 0x80}, {u'‚', 0x82}, {u'ƒ', 0x83}, {u'„', 0x84}, {u'…', 0x85}, {u'†', 0x86}, {u'‡', 0x87},
        {u'ˆ', 0x88}, {u'‰', 0x89}, {u'Š', 0x8A}, {u'‹', 0x8B}, {u'Œ', 0x8C}, {u'Ž', 0x8E}, {u'‘', 0x91},
        {u'’', 0x92}, {u'“', 0x93}, {u'”', 0x94}, {u'•', 0x95}, {u'–', 0x96}, {u'—', 0x97}, {u'˜', 0x98},
        {u'™', 0x99}, {u'š', 0x9A}, {u'›', 0x9B}, {u'œ', 0x9C}, {u'ž', 0x9E}, {u'Ÿ', 0x9F}};
    return table;
}

}  // namespace

QByteArray WinAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            out += char(u);
        else if (auto it = Cp1252Extras().find(u); it != Cp1252Extras().end())
            out += char(it->second);
        else
            out += '?';
    }
    return out;
}

// ---- canvas ----

void TPdfCanvas::SetFont(const QString&, double size)
{
    Size_ = size;
    if (Fonts.empty())
        Fonts.push_back(QStringLiteral("F1"));
}

void TPdfCanvas::SetLineWidth(double width) { Content += Number(width) + " w\n"; }
void TPdfCanvas::MoveTo(double x, double y) { Content += Number(x) + ' ' + Number(y) + " m\n"; }
void TPdfCanvas::LineTo(double x, double y) { Content += Number(x) + ' ' + Number(y) + " l\n"; }
void TPdfCanvas::Stroke() { Content += "S\n"; }

double TPdfCanvas::TextWidth(const QString& text) const
{
    // Liberation Sans has Arial's and Helvetica's widths; measured large and unhinted, then scaled.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return QFontMetricsF(font).horizontalAdvance(text) * Size_ / 1000.0;
}

void TPdfCanvas::TextRect(const TPdfRect& rect, const QString& text, TTextAlign align)
{
    SetFont(QString(), Size_);
    const bool right = align == TTextAlign::TopRight || align == TTextAlign::BottomRight;
    const bool top = align == TTextAlign::TopLeft || align == TTextAlign::TopRight;
    const double x = right ? rect.Right - TextWidth(text) : rect.Left;
    const double y = top ? rect.Top - kAscent * Size_ : rect.Bottom + kDescent * Size_;
    Content += "BT /F1 " + Number(Size_) + " Tf " + Number(x) + ' ' + Number(y) + " Td " + Literal(text) +
               " Tj ET\n";
}

void TPdfCanvas::DrawImage(const QString& name, double x, double y, double width, double height)
{
    Content += "q " + Number(width) + " 0 0 " + Number(height) + ' ' + Number(x) + ' ' + Number(y) + " cm /" +
               name.toLatin1() + " Do Q\n";
    if (std::find(Images.begin(), Images.end(), name) == Images.end())
        Images.push_back(name);
}

// ---- document ----

TPdfDoc::TPdfDoc(int pageWidth, int pageHeight) : PageWidth(pageWidth), PageHeight(pageHeight) {}

TPdfDoc::~TPdfDoc() = default;

void TPdfDoc::AddPage() { Pages_.push_back(std::make_unique<TPdfCanvas>()); }

TPdfCanvas& TPdfDoc::Canvas()
{
    if (Pages_.empty())
        throw std::logic_error("PDF document without pages");
    return *Pages_.back();
}

void TPdfDoc::AddImage(const QString& name, TPdfImage image) { Images_[name] = std::move(image); }

const TPdfImage* TPdfDoc::GetImage(const QString& name) const
{
    const auto it = Images_.find(name);
    return it == Images_.end() ? nullptr : &it->second;
}

QByteArray TPdfDoc::Save() const
{
    // Objects: 1 catalog, 2 page tree, 3 font, then the images, then a page and its content for
    // each page.
    QByteArray file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.push_back(file.size());
        file += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    std::map<QString, int> imageObjects;
    int next = 4;
    for (const auto& [name, image] : Images_)
        imageObjects[name] = next++;
    const int firstPage = next;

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
        QByteArray resources = "/Font << /F1 3 0 R >>";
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
    const qsizetype xref = file.size();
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
    return stream.write(data) == data.size();
}

}  // namespace pdf
