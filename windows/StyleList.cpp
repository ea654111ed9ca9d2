/*
 * Holds and loads one book style. ReadProperty and ReadChild route the style text's values and
 * nested blocks into the member styles, and SetDefaults gives every member its built-in look.
 * LoadFromFileList always starts from those defaults, reads the package entry over them, then
 * fetches the background and logo images the entry names. PaintBackground draws the book
 * background behind one window, either as a flat colour or as the part of a nine-grid, stretched
 * or tiled picture that lies under that window. Tiled results are cached in tiled_ by
 * TiledPicture. CreateStyleObject and RegisterStyleFactory make the style types known to the
 * object factory.
 */
#include "windows/StyleList.h"

#include "objects/GdiHelpers.h"
#include "objects/ObjectFactory.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"
#include "platform/gdiplus/GdiPlusBrushes2.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"

#include <algorithm>
#include <cmath>

namespace {

// This runs during static initialization, so RegisterStyleFactory is called as soon as this file's
// objects are set up.
const bool registered = (RegisterStyleFactory(), true);

struct TIndexDefault {
    const char16_t* Name;
    const char16_t* Image;
    int LeftTopWidth, RightBottomWidth;
    RECT ClientRect;
    TColor SelectColor;
};

// Fills the parts that all four index styles share; only the name, image, two corner widths,
// client rectangle and selection colour differ. Color is derived from the top-left width:
// MainIndex's 182 gives {190, 52}.
void SetIndexDefaults(TStyleBookIndex& index, const TIndexDefault& d)
{
    index.Name = QString::fromUtf16(d.Name);
    index.BackgndImage = QString::fromUtf16(d.Image);
    TBackInfo& info = index.BackInfo;
    info.SizeLT = {d.LeftTopWidth, 44};
    info.SizeLB = {24, 16};
    info.SizeRT = {8, 44};
    info.SizeRB = {d.RightBottomWidth, 16};
    info.StRect = {24, 44, 24, 16};
    info.BkRect = {12, 8, 12, 8};
    info.BkType = 0;
    info.Color = {d.LeftTopWidth + 8, 52};
    index.ClientRect = d.ClientRect;
    index.NormalColor = 0;
    index.SelectColor = d.SelectColor;
    index.ShadowColor = 0x808080;
}

// a × b / c rounded to the nearest integer, as the 64-bit product.
int MulDiv(int a, int b, int c) { return int(std::llround(double(std::int64_t(a) * b) / c)); }

// The remainder that is never negative, so windows left of or above the screen origin still
// continue the texture seamlessly.
int PositiveMod(int value, int divisor) { return ((value % divisor) + divisor) % divisor; }

}  // namespace

// BackInfo.Init runs before any property can be read into BackInfo.
TStyleList::TStyleList() { BackInfo.Init(); }

TStyleList::~TStyleList() = default;

QString TStyleList::GetTypeName() const { return QStringLiteral("TStyleList"); }

void TStyleList::ReadProperty(QStringView key, QStringView value)
{
    // Keys this class does not name are offered to BackInfo first, and they reach TBaseObject only
    // when BackInfo does not take them.
    if (key == u"BackgImage")
        BackgImage = UnescapeText(value);
    else if (key == u"BackgStyle")
        BackgStyle = ParseInteger(value);
    else if (key == u"ColorBackg")
        ColorBackg = ParseColor(value);
    else if (key == u"ColorTools")
        ColorTools = ParseColor(value);
    else if (key == u"ColorPages")
        ColorPages = ParseColor(value);
    else if (key == u"LogoZANImage")
        LogoZANImage = UnescapeText(value);
    else if (key == u"LogoZANRect")
        LogoZANRect = ParseRect(value);
    else if (!BackInfo.ReadProperty(key, value))
        TBaseObject::ReadProperty(key, value);
}

void TStyleList::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    TBaseObject* target = nullptr;
    // A child block is matched by its type name and, for shared types, by its object name.
    // DictionIndex accepts both a TStyleBookIndex named "DictionIndex" and a TStyleDictIndex under
    // any name.
    if (typeName == u"TStylePlayer")
        target = &VideoPlayer;
    else if (typeName == u"TStyleAudioPlayer")
        target = &AudioPlayer;
    else if (typeName == u"TStyleBookIndex") {
        if (name == u"MainIndex")
            target = &MainIndex;
        else if (name == u"MediaIndex")
            target = &MediaIndex;
        else if (name == u"AutoEvaIndex")
            target = &AutoEvaIndex;
        else if (name == u"DictionIndex")
            target = &DictionIndex;
    } else if (typeName == u"TStyleDictIndex")
        target = &DictionIndex;
    else if (typeName == u"TStyleWindBackgnd" && name == u"PageContent")
        target = &PageContent;
    else if (typeName == u"TStyleMainPanel" && name == u"BookMainPanel")
        target = &MainPanel;
    else if (typeName == u"TStyleToolPanel" && name == u"BookToolPanel")
        target = &ToolPanel;
    else if (typeName == u"TStyleToolBar") {
        if (name == u"BookToolFind")
            target = &ToolFind;
        else if (name == u"BookToolInsert")
            target = &ToolInsert;
        else if (name == u"BookToolZoom")
            target = &ToolZoom;
    } else if (typeName == u"TStyleToolSound")
        target = &ToolSound;
    else if (typeName == u"TStyleToolTips")
        target = &ToolTips;
    else if (typeName == u"TStyleClockMinim")
        target = &ClockMinim;
    else if (typeName == u"TStyleClockWindow")
        target = &ClockWindow;
    else if (typeName == u"TStyleInputDialog")
        target = &InputDialog;
    else if (typeName == u"TStyleShowPostit")
        target = &ShowPostit;
    else if (typeName == u"TStyleFindPostit")
        target = &FindPostit;
    // Unmatched blocks, including a TStyleBookIndex or TStyleToolBar with an unknown name, are
    // skipped whole, so the stream is left at the next block.
    if (target)
        target->ReadBlock(stream);
    else
        SkipBlock(stream);
}

void TStyleList::SetDefaults()
{
    // SetDefaults is called on these ten members only; the index, page and tool-bar styles are set
    // directly below.
    for (TStyleBase* style :
         std::initializer_list<TStyleBase*>{&AudioPlayer, &VideoPlayer, &MainPanel, &ToolPanel, &ToolTips, &ClockMinim,
                                            &ClockWindow, &InputDialog, &ShowPostit, &FindPostit})
        style->SetDefaults();
    // Both images are dropped, so a reload never keeps a picture from the previous style.
    BackgroundImage.reset();
    BackgImage = QStringLiteral("FondoTextura.png");
    BackgStyle = 0;
    LogoImage.reset();
    LogoZANImage.clear();
    LogoZANRect = {};
    ColorBackg = 0xD4D4D4;
    ColorTools = 0xE5EFEF;
    ColorPages = 0xF2E7C7;
    SetIndexDefaults(MainIndex, {u"MainIndex", u"IdxContenido.png", 182, 16, {16, 64, 8, 24}, 0x39E3D5});
    SetIndexDefaults(MediaIndex, {u"MediaIndex", u"IdxAnimac.png", 210, 24, {16, 64, 8, 24}, 0xEFE2A0});
    SetIndexDefaults(AutoEvaIndex, {u"AutoEvaIndex", u"IdxExamen.png", 226, 24, {16, 64, 8, 24}, 0x287FFD});
    SetIndexDefaults(DictionIndex, {u"DictionIndex", u"IdxDiccionario.png", 182, 24, {16, 128, 8, 24}, 0xFD1616});
    // The dictionary index adds panel and edit colours that the shared index defaults do not set.
    DictionIndex.PanelColor = 0xF87878;
    DictionIndex.PanelBorder = 0;
    DictionIndex.EditBorder = 0;
    DictionIndex.EditBackgn = clInfoBk;
    DictionIndex.EditColor = 0;
    DictionIndex.TextColor = 0xFFFFFF;
    DictionIndex.PanelBrdSize = 0;
    TBackInfo& page = PageContent.BackInfo;
    page.SizeLT = {16, 20};
    page.SizeLB = {16, 16};
    page.SizeRT = {27, 20};
    page.SizeRB = {27, 16};
    page.StRect = {16, 20, 34, 16};
    page.BkRect = {6, 6, 6, 10};
    page.BkType = 0;
    PageContent.Name = QStringLiteral("PageContent");
    PageContent.BackgndImage = QStringLiteral("Contenido.png");
    PageContent.ClientRect = {15, 19, 27, 14};
    // All four tool bars share one background rectangle and differ only in their image.
    const std::pair<TStyleToolBar*, const char16_t*> bars[] = {{&ToolFind, u"ToolFind.png"},
                                                               {&ToolInsert, u"ToolInsert.png"},
                                                               {&ToolZoom, u"ToolZoom.png"},
                                                               {&ToolSound, u"ToolSound.png"}};
    for (const auto& [bar, image] : bars) {
        bar->BackgRect = {9, 2, 52, 8};
        bar->BackgImage = QString::fromUtf16(image);
    }
}

bool TStyleList::LoadFromFileList(TFileList* package, const QString& entryName)
{
    // The defaults come first, so any property the entry leaves out keeps its built-in value. A
    // null package yields the defaults alone.
    SetDefaults();
    if (!package)
        return true;
    try {
        std::unique_ptr<QBuffer> stream = package->ExtractStream(entryName);
        LoadFromStream(*stream);
    } catch (const Exception&) {
        // A damaged style text gives the default look, never half of one.
        SetDefaults();
    }
    // Styles 0 and bsNothing need no picture. When the named image loads, ColorBackg becomes
    // clNone. When it does not, the style falls back to 0, a plain fill with the ColorBackg the
    // text gave.
    if (BackgStyle != 0 && BackgStyle != bsNothing) {
        BackgroundImage = package->GetImage(BackgImage);
        if (BackgroundImage)
            ColorBackg = clNone;
        else
            BackgStyle = 0;
    }
    // The logo is fetched only when the style names one; otherwise LogoImage stays reset from
    // SetDefaults.
    if (!LogoZANImage.isEmpty())
        LogoImage = package->GetImage(LogoZANImage);
    return true;
}

bool TStyleList::LoadFromPackage(const QString& entryName) { return LoadFromFileList(StylePackage, entryName); }

void TStyleList::PaintBackground(Gdiplus::Graphics* graphics, HWND window, int offsetX, int offsetY)
{
    // bsNothing leaves the window untouched, and a null graphics draws nothing.
    if (!graphics || BackgStyle == bsNothing)
        return;
    const bool imageStyle = BackgStyle == bsNineGrid || BackgStyle == bsStretched || BackgStyle == bsTiled;
    // Any style outside the three picture styles, 0 included, is a solid fill with ColorBackg at
    // full alpha.
    if (!imageStyle) {
        graphics->Clear(Gdiplus::Color(ColorToGdiColor(ColorBackg, 255)));
        return;
    }
    // A picture style with no loaded picture paints nothing; LoadFromFileList turns such a style
    // into 0 when its image fails to load.
    if (!BackgroundImage)
        return;
    RECT w{}, p{};
    GetWindowRect(window, &w);
    // The common background spans the parent's client area, or the whole screen for a window that
    // has no parent.
    if (HWND parent = GetParent(window))
        GetClientRect(parent, &p);
    else
        p = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int pw = p.right - p.left, ph = p.bottom - p.top;
    const int ww = w.right - w.left, wh = w.bottom - w.top;
    const int iw = int(BackgroundImage->GetWidth()), ih = int(BackgroundImage->GetHeight());
    if (BackgStyle == bsNineGrid) {
        // The grid is prepared for the parent's width and height, offset by the window's negated
        // position, so the window draws the part of it that lies under it.
        BackInfo.Prepare(BackgroundImage.get(), -w.left, -w.top, pw, ph);
        BackInfo.DrawCentre(graphics, BackgroundImage.get());
        BackInfo.DrawBorder(graphics, BackgroundImage.get());
    } else if (BackgStyle == bsStretched) {
        if (pw <= 0 || ph <= 0)
            return;
        // The source rectangle scales the window's position and size by the ratio of picture size
        // to parent size. Example: with a parent 1000 wide, a picture 500 wide and a window 400
        // wide at 200, the source x is 100 and its width 199.
        graphics->DrawImage(BackgroundImage.get(), Gdiplus::Rect(0, 0, ww, wh), MulDiv(w.left, iw, pw),
                            MulDiv(w.top, ih, ph), MulDiv(ww, iw, pw) - 1, MulDiv(wh, ih, ph) - 1, Gdiplus::UnitPixel);
    } else {
        // A picture of zero size has no texture to repeat.
        if (iw <= 0 || ih <= 0)
            return;
        Gdiplus::Bitmap* picture =
            TiledPicture(ww, wh, PositiveMod(w.left + offsetX, iw), PositiveMod(w.top + offsetY, ih));
        if (!picture)
            return;
        // Pixel for pixel, smoothing changes nothing but keeps the copy off the fast path.
        const Gdiplus::InterpolationMode smoothing = graphics->GetInterpolationMode();
        // The caller's mode is restored straight after the copy.
        graphics->SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
        graphics->DrawImage(picture, 0, 0);
        graphics->SetInterpolationMode(smoothing);
    }
}

Gdiplus::Bitmap* TStyleList::TiledPicture(int width, int height, int shiftX, int shiftY)
{
    // Panels, tool bars and the page each keep their own, within a budget of pixels; the
    // newest is kept whatever its size.
    constexpr size_t kKept = 6;
    constexpr qint64 kBudgetPixels = qint64(8) * 1024 * 1024;
    // A window with no area gets no picture, and PaintBackground then draws nothing.
    if (width <= 0 || height <= 0)
        return nullptr;
    // An entry matches only when the picture's pixels key, the size and both shifts all agree.
    const qint64 image = BackgroundImage->GetPixelsKey();
    const auto same = [&](const TTiled& t) {
        return t.image == image && t.width == width && t.height == height && t.shiftX == shiftX && t.shiftY == shiftY;
    };
    auto found = std::find_if(tiled_.begin(), tiled_.end(), same);
    if (found == tiled_.end()) {
        // An opaque picture is kept without alpha, so painting it is a plain copy.
        const Gdiplus::PixelFormat format = BackgroundImage->GetPixelFormat();
        const bool opaque = format == Gdiplus::PixelFormat24bppRGB || format == Gdiplus::PixelFormat32bppRGB;
        // Source formats other than the two opaque ones get premultiplied alpha.
        auto picture = std::make_unique<Gdiplus::Bitmap>(
            width, height, opaque ? Gdiplus::PixelFormat32bppRGB : Gdiplus::PixelFormat32bppPARGB);
        // A bitmap that cannot be created gives null and leaves the cache unchanged.
        if (picture->GetLastStatus() != Gdiplus::Ok)
            return nullptr;
        Gdiplus::Graphics fill(picture.get());
        Gdiplus::TextureBrush brush(BackgroundImage.get());
        // Moving the brush by the negated shift puts the picture's pixel (shiftX, shiftY) at the
        // top-left corner.
        brush.TranslateTransform(-shiftX, -shiftY);
        fill.FillRectangle(&brush, 0, 0, width, height);
        // The new entry goes first, and the cache is then cut back to at most six entries. After
        // the first entry, entries stop where the running pixel count passes the budget. Example:
        // entries of 4, 3 and 2 million pixels keep only the first two, since 9 million exceeds
        // the budget of 8×1024×1024.
        tiled_.insert(tiled_.begin(), {image, width, height, shiftX, shiftY, std::move(picture)});
        qint64 pixels = 0;
        size_t keep = 0;
        for (; keep < tiled_.size() && keep < kKept; ++keep) {
            pixels += qint64(tiled_[keep].width) * tiled_[keep].height;
            if (keep > 0 && pixels > kBudgetPixels)
                break;
        }
        tiled_.erase(tiled_.begin() + std::ptrdiff_t(keep), tiled_.end());
    } else if (found != tiled_.begin()) {
        // A hit moves its entry to the front, and the others keep their order.
        std::rotate(tiled_.begin(), found, found + 1);
    }
    // The bitmap stays owned by tiled_ and remains valid until a later call evicts it.
    return tiled_.front().picture.get();
}

TBaseObject* CreateStyleObject(const QString& typeName)
{
    // Each type name listed here gives a new object; any other name gives null.
    if (typeName == u"TStyleButton")
        return new TStyleButton;
    if (typeName == u"TStyleTrackBar")
        return new TStyleTrackBar;
    if (typeName == u"TStyleObject")
        return new TStyleObject;
    if (typeName == u"TStyleControl")
        return new TStyleControl;
    // The tool-tip set's name stands for one tool-tip shape here.
    if (typeName == u"TStyleToolTips")
        return new TStyleToolTip;
    if (typeName == u"TStylePlayer")
        return new TStyleVideoPlayer;
    if (typeName == u"TStyleAudioPlayer")
        return new TStyleAudioPlayer;
    if (typeName == u"TStyleBackground")
        return new TStyleBackground;
    if (typeName == u"TStyleWindBackgnd")
        return new TStyleWindBackgnd;
    if (typeName == u"TStyleBookIndex")
        return new TStyleBookIndex;
    if (typeName == u"TStyleMainPanel")
        return new TStyleMainPanel;
    if (typeName == u"TStyleToolPanel")
        return new TStyleToolPanel;
    if (typeName == u"TStyleToolBar")
        return new TStyleToolBar;
    if (typeName == u"TStyleButtonBar")
        return new TStyleButtonBar;
    if (typeName == u"TStyleList")
        return new TStyleList;
    return nullptr;
}

void RegisterStyleFactory()
{
    (void)registered;
    // The object factory receives this file's creator under kStyleFactoryRank.
    RegisterObjectFactory(kStyleFactoryRank, CreateStyleObject);
}
