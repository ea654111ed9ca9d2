/*
 * Provides a page control that shows a formula. Describe registers its script properties and the
 * font saved as a child block. The constructor gives the parser a default font and formula. Recalc
 * lets the parsed tree fill the visor and takes the formula's size as the control's box. Paint
 * draws the visor's glyphs with antialiased text.
 */
#include "equations/CtrlDBEquation.h"

#include "controls/base/ControlClass.h"
#include "controls/script/ScriptObjects.h"
#include "objects/AnsiText.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/script/ScriptError.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace {

TControlClass Describe()
{
    using E = TCtrlDBEquation;
    // Text is a stored property, and the font is published both as a script part and as a saved
    // child block.
    TControlClass cls =
        DescribeControl<TCtrlDBEquation, TCtrlDBLinkObj>("TCtrlDBEquation", "TCtrlDBLinkObj", {etEquation});
    TPropertyList<E> p(cls);
    p.Prop(
        "Text", "string", [](E& o) { return o.GetText(); },
        [](E& o, const TScriptValue& v) { o.SetText(v.ToString()); }, TPropertyText::Stored);
    // The font lives inside the parser: a script's reference to it goes with the control's.
    p.Part(
        "Font", "TTextFont", [](E& o, TScriptObjects& objects) { return objects.PartOf(&o.GetFont(), &o); },
        [](E& o, const TScriptValue& v) {
            // Any script value that is not a TTextFont is refused with a script error.
            auto* font = dynamic_cast<TTextFont*>(static_cast<TBaseObject*>(v.Instance()));
            if (!font)
                throw EScriptError(QStringLiteral("A font is needed"));
            o.SetFont(*font);
        });
    p.Child(
        "Font", "TTextFont",
        [](const E& o, TProjectStream& stream, const QString&) { stream.WriteObjectBlock(o.Parser->Font); },
        [](E& o, QIODevice& stream) {
            TTextFont font;
            font.ReadBlock(stream);
            o.SetFont(font);
        });
    return cls;
}

const QByteArray kNewEquation = QByteArrayLiteral("='a''0'");  // a = 0

// A formula's extent in whole pixels, kept to what a page can place.
int WholePixels(double extent)
{
    constexpr double kMaxExtent = 1 << 20;
    // Rounds to the nearest pixel. For example, 12.4 gives 12, 12.5 gives 13, negative extents
    // give 0, NaN and infinity give 0, and anything above 2^20 stops there.
    return std::isfinite(extent) ? int(std::trunc(std::clamp(extent + 0.5, 0.0, kMaxExtent))) : 0;
}

}  // namespace

const TControlClass TCtrlDBEquation::Descriptor = Describe();
// Descriptor is defined above this line in the same file, so it is built before it is registered.
[[maybe_unused]] static const bool registered = RegisterControlClass(TCtrlDBEquation::Descriptor);

TCtrlDBEquation::TCtrlDBEquation()
    : TCtrlDBLinkObj(etEquation), Parser(std::make_unique<TEquaParser>()), Visor(std::make_unique<TEquaVisor>())
{
    LayerMask = kLayerMiddle;
    // The font is set before the text so that the first parse already uses it.
    Parser->Font.SetSize(10);
    Parser->Font.SetFace(QStringLiteral("Arial"));
    Parser->SetText(kNewEquation);
}

TCtrlDBEquation::~TCtrlDBEquation() = default;

void TCtrlDBEquation::ReadElement(const TElementRow& row)
{
    ReadContent(row);
    TCtrlDBLinkObj::ReadElement(row);
}

void TCtrlDBEquation::SetText(const QString& text)
{
    // The code is stored as ANSI bytes, and GetText converts back the same way.
    Parser->SetText(TextToAnsi(text));
    SetDirty(true);
}

QString TCtrlDBEquation::GetText() const { return AnsiToText(Parser->Code); }

void TCtrlDBEquation::SetFont(const TTextFont& font)
{
    Parser->SetFont(font);
    SetDirty(true);
}

void TCtrlDBEquation::Recalc(Gdiplus::Graphics* graphics)
{
    Visor->Clear();
    // With no tree, the visor stays empty and the box keeps its last size.
    if (ECPObject* tree = Parser->GetTree()) {
        tree->Emit(*Visor);
        double width = 0, height = 0;
        tree->GetSize(width, height);
        // Set directly: the box follows the formula without marking the control changed.
        Width = WholePixels(width);
        Height = WholePixels(height);
    }
    TCtrlDBLinkObj::Recalc(graphics);
}

void TCtrlDBEquation::Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int)
{
    const Gdiplus::TextRenderingHint hint = Gdiplus::GetTextRenderingHint(graphics);
    // The guard puts back the caller's hint even if painting throws.
    const auto restore = qScopeGuard([&] { Gdiplus::SetTextRenderingHint(graphics, hint); });
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Visor->Paint(graphics, offsetX - Left, offsetY - Top);
}
