/*
 * Fills the window style objects from the style text and supplies their built-in defaults. Each
 * ReadProperty checks its own keys and passes any other key up to its parent class, or first to
 * the embedded BackInfo grid (whose ReadProperty reports whether it took the key) and then to
 * TStyleBase. Each ReadChild either reads a nested block into one member, mostly chosen by that
 * member's Name, or skips the block. Members therefore need their names before any block is read:
 * element members get them in the class definition, fonts in the constructors. SetDefaults writes
 * fixed layouts, images and fonts without reading anything.
 */
#include "windows/StyleWindow.h"

#include "objects/ProjectStream.h"
#include "objects/Bounds.h"
#include "windows/FileListItem.h"
#include "windows/MainStyleList.h"

#include <initializer_list>

namespace {

// Goes through the four setters, so a changed size or bold flag drops the font's cached drawing
// font, SetFace drops it in every case, and a changed colour rebuilds its brush.
void SetFont(TTextFont& font, const QString& face, float size, bool bold, TColor color)
{
    font.SetFace(face);
    font.SetSize(size);
    font.SetBold(bold);
    font.SetColor(color);
}

// Reads a block only when its type is TTextFont and a listed font carries its name; the first such
// font takes it. Any other block is skipped so the stream moves past it, and that includes a
// TTextFont block with a name none of the fonts carries. Example: a TTextFont block named TimeFont
// goes to TimeFont, while one named ClockFont is skipped.
void ReadFontChild(QIODevice& stream, const QString& typeName, const QString& name,
                   std::initializer_list<TTextFont*> fonts)
{
    if (typeName == u"TTextFont")
        for (TTextFont* font : fonts)
            if (font->Name == name) {
                font->ReadBlock(stream);
                return;
            }
    SkipBlock(stream);
}

// Gives each font the name ReadFontChild matches against; a font left unnamed never receives a
// block.
void NameFonts(std::initializer_list<std::pair<TTextFont*, const char16_t*>> fonts)
{
    for (const auto& [font, name] : fonts)
        font->Name = QString::fromUtf16(name);
}

// Reads the child block into the element of that name, whatever the block's type; any other
// block is skipped.
template <class Elements>
void ReadInto(QIODevice& stream, const QString& name, const Elements& elements)
{
    // The first element with a matching name wins, so if two listed elements share a name the
    // later one is never read.
    for (auto* element : elements)
        if (element->Name == name) {
            element->ReadBlock(stream);
            return;
        }
    SkipBlock(stream);
}

// Wraps ReadInto for a braced list of members of different types, which the template parameter
// cannot be deduced from on its own.
void ReadNamedElement(QIODevice& stream, const QString& name, std::initializer_list<TBaseObject*> elements)
{
    ReadInto(stream, name, elements);
}

}  // namespace

// ---- panes ----

TStyleBackground::TStyleBackground() { BackInfo.Init(); }

QString TStyleBackground::GetTypeName() const { return QStringLiteral("TStyleBackground"); }

// Image names are unescaped before they are stored. Any other key goes to BackInfo first, and
// reaches TStyleBase only if BackInfo does not take it.
void TStyleBackground::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"BackgndImage")
        BackgndImage = UnescapeText(value);
    else if (key == u"BackgPattern")
        BackgPattern = UnescapeText(value);
    else if (key == u"BackgPattAng")
        BackgPattAng = ClampToFloat(ParseFloat(value));
    else if (!BackInfo.ReadProperty(key, value))
        TStyleBase::ReadProperty(key, value);
}

TStyleWindBackgnd::TStyleWindBackgnd() = default;

QString TStyleWindBackgnd::GetTypeName() const { return QStringLiteral("TStyleWindBackgnd"); }

// Handles the scroll bar images, the drawing mode and the client margins, then defers to
// TStyleBackground, so a TStyleWindBackgnd also accepts every background and BackInfo key.
void TStyleWindBackgnd::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"HorzBarImage")
        HorzBarImage = UnescapeText(value);
    else if (key == u"VertBarImage")
        VertBarImage = UnescapeText(value);
    else if (key == u"BackMode")
        BackMode = ParseInteger(value);
    else if (key == u"ClientRect")
        ClientRect = ParseRect(value);
    else
        TStyleBackground::ReadProperty(key, value);
}

QString TStyleBookIndex::GetTypeName() const { return QStringLiteral("TStyleBookIndex"); }

// Adds the three text colours; any other key falls through the whole pane chain down to
// TStyleBase.
void TStyleBookIndex::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"NormalColor")
        NormalColor = ParseColor(value);
    else if (key == u"SelectColor")
        SelectColor = ParseColor(value);
    else if (key == u"ShadowColor")
        ShadowColor = ParseColor(value);
    else
        TStyleWindBackgnd::ReadProperty(key, value);
}

QString TStyleDictIndex::GetTypeName() const { return QStringLiteral("TStyleDictIndex"); }

// Keeps the six colour keys in a table that pairs each key with its field, and scans it after the
// border size. Example: key EditBackgn finds its pair and the parsed colour lands in EditBackgn;
// an unknown key reaches TStyleBookIndex and from there the rest of the chain.
void TStyleDictIndex::ReadProperty(QStringView key, QStringView value)
{
    const std::pair<const char16_t*, TColor*> colours[] = {{u"PanelColor", &PanelColor}, {u"PanelBorder", &PanelBorder},
                                                           {u"EditBorder", &EditBorder}, {u"EditBackgn", &EditBackgn},
                                                           {u"EditColor", &EditColor},   {u"TextColor", &TextColor}};
    // PanelBrdSize is handled apart from the table because it is parsed as an integer coordinate,
    // not a colour.
    if (key == u"PanelBrdSize") {
        PanelBrdSize = ClampCoordinate(ParseInteger(value));
        return;
    }
    for (const auto& [name, field] : colours)
        if (key == QStringView(name)) {
            *field = ParseColor(value);
            return;
        }
    TStyleBookIndex::ReadProperty(key, value);
}

// ---- book window panels ----

QString TStyleMainPanel::GetTypeName() const { return QStringLiteral("TStyleMainPanel"); }

// Lists the eight buttons so ReadChild can match a child block to a button by name.
std::array<TStyleButton*, 8> TStyleMainPanel::Buttons()
{
    return {&BtnBookIndex, &BtnBookMedia, &BtnBookDiction, &BtnBookAutoEva,
            &BtnHistPrev,  &BtnHistNext,  &BtnPagePrev,    &BtnPageNext};
}

void TStyleMainPanel::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"Height")
        Height = ClampCoordinate(ParseInteger(value));
    else if (key == u"Logotype")
        Logotype = UnescapeText(value);
    else
        TStyleBase::ReadProperty(key, value);
}

void TStyleMainPanel::ReadChild(QIODevice& stream, const QString&, const QString& name)
{
    ReadInto(stream, name, Buttons());
}

// Only the height and the logo are reset; the buttons keep whatever they already hold.
void TStyleMainPanel::SetDefaults()
{
    Height = 90;
    Logotype.clear();
}

QString TStyleToolPanel::GetTypeName() const { return QStringLiteral("TStyleToolPanel"); }

// SetDefaults pairs this order with its defaults table by index, so adding, removing or reordering
// a button must be matched there.
std::array<TStyleButton*, 11> TStyleToolPanel::Buttons()
{
    return {&BtnClose, &BtnMinim, &BtnEdit, &BtnClock, &BtnFind, &BtnInsert,
            &BtnZoom,  &BtnHelp,  &BtnHome, &BtnMail,  &BtnSound};
}

void TStyleToolPanel::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"Width")
        Width = ClampCoordinate(ParseInteger(value));
    else
        TStyleBase::ReadProperty(key, value);
}

void TStyleToolPanel::ReadChild(QIODevice& stream, const QString&, const QString& name)
{
    ReadInto(stream, name, Buttons());
}

void TStyleToolPanel::SetDefaults()
{
    struct TButtonDefault {
        int Left, Top, Action;
        const char16_t* Image;
    };
    // Row i holds the position, action code and image for Buttons()[i]. Example: row 6, {3, 264,
    // 109, BtnHerZoom.png}, goes to BtnZoom.
    static const TButtonDefault defaults[11] = {
        {28, 3, 100, u"BtnHerCerrar.png"},  {5, 3, 101, u"BtnHerMinim.png"},   {28, 23, 102, u"BtnHerEditar.png"},
        {2, 64, 106, u"BtnHerReloj.png"},   {3, 168, 107, u"BtnHerLupa.png"},  {3, 216, 108, u"BtnHerLlave.png"},
        {3, 264, 109, u"BtnHerZoom.png"},   {3, 312, 110, u"BtnHerAyuda.png"}, {3, 410, 103, u"BtnHerCasa.png"},
        {3, 462, 104, u"BtnHerCorreo.png"}, {3, 514, 105, u"BtnHerSonido.png"}};
    Width = 60;
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        TStyleButton& button = *buttons[i];
        button.Left = defaults[i].Left;
        button.Top = defaults[i].Top;
        button.Action = defaults[i].Action;
        button.ImageFile = QString::fromUtf16(defaults[i].Image);
        // Index 4 is BtnFind, so BtnClose, BtnMinim, BtnEdit and BtnClock keep their own DrawBack
        // and Background values.
        if (i >= 4) {  // the buttons below the clock sit on a drawn background
            button.DrawBack = true;
            button.Background = 0xF1E8C6;
        }
    }
}

// ---- tool bars and tool tips ----

QString TStyleToolBar::GetTypeName() const { return QStringLiteral("TStyleToolBar"); }

// The tool bar derives from TBaseObject rather than TStyleBase, so any key it does not handle goes
// to TBaseObject.
void TStyleToolBar::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"BackgImage")
        BackgImage = UnescapeText(value);
    else if (key == u"BackgRect")
        BackgRect = ParseRect(value);
    else
        TBaseObject::ReadProperty(key, value);
}

// Adds only its own type name; it reads the same keys as TStyleToolBar.
QString TStyleToolSound::GetTypeName() const { return QStringLiteral("TStyleToolSound"); }

// The name given here is what TStyleToolTips::ReadChild matches a tip block against.
TStyleToolTip::TStyleToolTip(const QString& name)
{
    Name = name;
    BackInfo.Init();
}

QString TStyleToolTip::GetTypeName() const { return QStringLiteral("TStyleToolTip"); }

// Grid keys are taken by BackInfo before TStyleBase sees them.
void TStyleToolTip::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"BackgImage")
        BackgImage = UnescapeText(value);
    else if (key == u"HotPoint")
        HotPoint = ParsePoint(value);
    else if (!BackInfo.ReadProperty(key, value))
        TStyleBase::ReadProperty(key, value);
}

QString TStyleToolTips::GetTypeName() const { return QStringLiteral("TStyleToolTips"); }

void TStyleToolTips::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"AntiAlias")
        AntiAlias = ParseBool(value);
    else
        TStyleBase::ReadProperty(key, value);
}

// Tip blocks are matched by type and then by name, a TTextFont block goes to Font whatever its
// name, and every other block is skipped.
void TStyleToolTips::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    if (typeName == u"TStyleToolTip")
        ReadNamedElement(stream, name, {&LeftDown, &RightDown, &LeftTop, &RightTop});
    else if (typeName == u"TTextFont")
        Font.ReadBlock(stream);
    else
        SkipBlock(stream);
}

void TStyleToolTips::SetDefaults()
{
    // One grid is built once and copied into all four tips.
    const TBackInfo grid({20, 25}, {30, 54}, {30, 22}, {30, 54}, {20, 25, 30, 46}, {16, 16, 26, 46}, {16, 16, 26, 46},
                         {16, 16});
    for (TStyleToolTip* tip : {&LeftDown, &RightDown, &LeftTop, &RightTop})
        tip->BackInfo = grid;
    // Only the two downward tips get images here; LeftTop and RightTop keep whatever BackgImage
    // they already have.
    LeftDown.BackgImage = QStringLiteral("ToolTipA.png");
    LeftDown.HotPoint = {4, 0};
    RightDown.BackgImage = QStringLiteral("ToolTipB.png");
    RightDown.HotPoint = {11, 0};
    LeftTop.HotPoint = {4, 0};
    RightTop.HotPoint = {11, 0};
    // Only the face and size are set, so the style and colour of Font stay as they were.
    Font.SetFace(QStringLiteral("Arial narrow"));
    Font.SetSize(9);
    AntiAlias = false;
}

// ---- clocks ----

TStyleClockMinim::TStyleClockMinim()
{
    BackInfo.Init();
    // The names must be in place before any block is read, or ReadFontChild would skip both font
    // blocks.
    NameFonts({{&TextFont, u"TextFont"}, {&TimeFont, u"TimeFont"}});
}

QString TStyleClockMinim::GetTypeName() const { return QStringLiteral("TStyleClockMinim"); }

// Size is read as a width and height pair, and the two positions as points. Unknown keys go to
// BackInfo, then to TStyleBase.
void TStyleClockMinim::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"BackgImage")
        BackgImage = UnescapeText(value);
    else if (key == u"PaintText")
        PaintText = ParseBool(value);
    else if (key == u"Size")
        Size = ParseSize(value);
    else if (key == u"ElapsedPos")
        ElapsedPos = ParsePoint(value);
    else if (key == u"FinishPos")
        FinishPos = ParsePoint(value);
    else if (!BackInfo.ReadProperty(key, value))
        TStyleBase::ReadProperty(key, value);
}

void TStyleClockMinim::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    ReadFontChild(stream, typeName, name, {&TextFont, &TimeFont});
}

// Sets up TimeFont only; TextFont keeps its current settings.
void TStyleClockMinim::SetDefaults()
{
    BackgImage = QStringLiteral("DlgRelojMinim.png");
    PaintText = false;
    BackInfo = TBackInfo({88, 38}, {12, 11}, {74, 38}, {12, 11}, {8, 38, 8, 11}, {8, 4, 8, 12}, {8, 4, 8, 11}, {0, 0});
    SetFont(TimeFont, QStringLiteral("Arial narrow"), 22, true, 0x00AEFF);
    Size = {180, 78};
    ElapsedPos = {12, 36};
    FinishPos = {88, 36};
}

QString TStyleClockWindow::GetTypeName() const { return QStringLiteral("TStyleClockWindow"); }

// Adds the two points and the arrow colour, then accepts every TStyleClockMinim key; child blocks
// are handled by the inherited ReadChild.
void TStyleClockWindow::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"HotPoint")
        HotPoint = ParsePoint(value);
    else if (key == u"OrgPoint")
        OrgPoint = ParsePoint(value);
    else if (key == u"ArrowColor")
        ArrowColor = ParseColor(value);
    else
        TStyleClockMinim::ReadProperty(key, value);
}

// Does not call TStyleClockMinim::SetDefaults: it sets every field the base sets again with its
// own values, adds HotPoint, OrgPoint and ArrowColor, and again leaves TextFont alone.
void TStyleClockWindow::SetDefaults()
{
    BackgImage = QStringLiteral("DlgRelojFondo.png");
    PaintText = false;
    BackInfo =
        TBackInfo({16, 96}, {16, 16}, {132, 96}, {16, 16}, {16, 96, 16, 16}, {8, 4, 8, 12}, {8, 4, 8, 5}, {0, 0});
    SetFont(TimeFont, QStringLiteral("Arial narrow"), 22, true, 0x00AEFF);
    Size = {307, 198};
    HotPoint = {208, 63};
    OrgPoint = {56, 44};
    ElapsedPos = {184, 100};
    FinishPos = {216, 131};
    ArrowColor = 0;
}

// ---- dialogs and post-its ----

namespace {

// One font's size, bold flag and colour; ApplyDialogDefaults always uses the face Arial.
struct TDialogFont {
    float Size;
    bool Bold;
    TColor Color;
};

// The whole default look of one dialog; SetsColors decides whether the four text colours are also
// reset.
struct TDialogDefaults {
    const char16_t* Image;
    TBackInfo Grid;
    POINT TitlePos;
    TDialogFont Title, Label, Edit;
    bool SetsColors;
};

// Applies a TDialogDefaults to a TStyleInputDialog or any subclass. When SetsColors is false the
// four colour fields keep their current values. Example: TStyleShowPostit passes false, so its
// NormalColor is left as it was.
void ApplyDialogDefaults(TStyleInputDialog& style, const TDialogDefaults& d)
{
    style.BackgImage = QString::fromUtf16(d.Image);
    style.BackInfo = d.Grid;
    style.TitlePos = d.TitlePos;
    SetFont(style.TitleFont, QStringLiteral("Arial"), d.Title.Size, d.Title.Bold, d.Title.Color);
    SetFont(style.LabelFont, QStringLiteral("Arial"), d.Label.Size, d.Label.Bold, d.Label.Color);
    SetFont(style.EditFont, QStringLiteral("Arial"), d.Edit.Size, d.Edit.Bold, d.Edit.Color);
    if (!d.SetsColors)
        return;
    style.NormalColor = 0;
    style.DisablColor = clGrayText;
    style.SelectColor = clHighlightText;
    style.SelBckColor = clHighlight;
}

constexpr TColor kWhite = 0xFFFFFF;

}  // namespace

TStyleInputDialog::TStyleInputDialog()
{
    BackInfo.Init();
    // Naming the three fonts here is what lets ReadChild route the TitleFont, LabelFont and
    // EditFont blocks.
    NameFonts({{&TitleFont, u"TitleFont"}, {&LabelFont, u"LabelFont"}, {&EditFont, u"EditFont"}});
}

QString TStyleInputDialog::GetTypeName() const { return QStringLiteral("TStyleInputDialog"); }

// Grid keys go to BackInfo before TStyleBase, the same order the other window styles use.
void TStyleInputDialog::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"BackgImage")
        BackgImage = UnescapeText(value);
    else if (key == u"NormalColor")
        NormalColor = ParseColor(value);
    else if (key == u"DisablColor")
        DisablColor = ParseColor(value);
    else if (key == u"SelectColor")
        SelectColor = ParseColor(value);
    else if (key == u"SelBckColor")
        SelBckColor = ParseColor(value);
    else if (key == u"TitlePos")
        TitlePos = ParsePoint(value);
    else if (!BackInfo.ReadProperty(key, value))
        TStyleBase::ReadProperty(key, value);
}

void TStyleInputDialog::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    ReadFontChild(stream, typeName, name, {&TitleFont, &LabelFont, &EditFont});
}

// Example: the title is Arial 11 bold in kWhite at (16, 6), the labels are Arial 11 bold, the edit
// text is Arial 12 bold, and all four colours are reset.
void TStyleInputDialog::SetDefaults()
{
    ApplyDialogDefaults(
        *this, {u"DialogoE.png",
                {{12, 32}, {12, 16}, {12, 32}, {12, 16}, {8, 32, 8, 16}, {16, 36, 16, 20}, {8, 4, 8, 12}, {16, 32}},
                {16, 6},
                {11, true, kWhite},
                {11, true, 0},
                {12, true, 0},
                true});
}

QString TStyleShowPostit::GetTypeName() const { return QStringLiteral("TStyleShowPostit"); }

// Differs from the input dialog in image, grid, title position and fonts, and leaves the four
// colours untouched.
void TStyleShowPostit::SetDefaults()
{
    ApplyDialogDefaults(*this, {u"PostitFondo.png",
                                {{2, 3}, {2, 9}, {6, 3}, {6, 9}, {2, 3, 6, 9}, {2, 36, 6, 40}, {2, 2, 6, 9}, {0, 0}},
                                {72, 8},
                                {10, true, 0},
                                {10, true, 0},
                                {11, false, 0},
                                false});
}

QString TStyleFindPostit::GetTypeName() const { return QStringLiteral("TStyleFindPostit"); }

void TStyleFindPostit::SetDefaults()
{
    ApplyDialogDefaults(*this, {u"PostitFind.png",
                                {{2, 30}, {2, 9}, {6, 30}, {6, 9}, {2, 30, 6, 9}, {2, 36, 6, 40}, {2, 2, 6, 9}, {0, 0}},
                                {16, 6},
                                {11, true, kWhite},
                                {11, true, 0},
                                {10, true, 0},
                                true});
}

// ---- players ----

QString TStyleVideoPlayer::GetTypeName() const { return QStringLiteral("TStylePlayer"); }

// Holds track bars, buttons and plain objects as TStyleObject pointers, so a single name lookup
// covers all twenty.
std::array<TStyleObject*, 20> TStyleVideoPlayer::Elements()
{
    return {&BarPosition, &BarSound, &BtnClose, &BtnPopup, &BtnMaximize, &BtnRestore, &BtnArrange,
            &BtnStretch,  &BtnOpen,  &BtnBack,  &BtnPrev,  &BtnPlay,     &BtnStop,    &BtnPause,
            &BtnNext,     &BtnForw,  &BtnTimes, &Title,    &ClockPos,    &ClockLen};
}

// Frame sizes arrive under keys named after BackInfo fields, but they are stored in FrameSizes by
// TPlayerFrame index. Example: BackInfo.TopRight stores its clamped integer in
// FrameSizes[pfTopRight], index 6. The table maps each name to its enum value, so its order need
// not follow the enum.
void TStyleVideoPlayer::ReadProperty(QStringView key, QStringView value)
{
    static const std::pair<const char16_t*, TPlayerFrame> frames[] = {
        {u"BackInfo.Left", pfLeft},       {u"BackInfo.Top", pfTop},          {u"BackInfo.Right", pfRight},
        {u"BackInfo.Bottom", pfBottom},   {u"BackInfo.TopLeft", pfTopLeft},  {u"BackInfo.TopRight", pfTopRight},
        {u"BackInfo.BotLeft", pfBotLeft}, {u"BackInfo.BotRight", pfBotRight}};
    for (const auto& [name, index] : frames)
        if (key == QStringView(name)) {
            FrameSizes[index] = ClampCoordinate(ParseInteger(value));
            return;
        }
    if (key == u"BackgImage")
        BackgImage = UnescapeText(value);
    else if (key == u"InactImage")
        InactImage = UnescapeText(value);
    else if (key == u"BMaskImage")
        BMaskImage = UnescapeText(value);
    else if (key == u"TitleColor")
        TitleColor = ParseColor(value);
    else if (key == u"ClockColor")
        ClockColor = ParseColor(value);
    else if (key == u"BackgColor")
        BackgColor = ParseColor(value);
    else
        TStyleBase::ReadProperty(key, value);
}

void TStyleVideoPlayer::ReadChild(QIODevice& stream, const QString&, const QString& name)
{
    ReadInto(stream, name, Elements());
}

std::unique_ptr<Gdiplus::Bitmap> TStyleVideoPlayer::GetMaskImage() const
{
    // With no style package there is nothing to load, and the result is empty.
    return StylePackage ? StylePackage->GetImage(BMaskImage) : nullptr;
}

QString TStyleAudioPlayer::GetTypeName() const { return QStringLiteral("TStyleAudioPlayer"); }

void TStyleAudioPlayer::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"BackgImage")
        BackgImage = UnescapeText(value);
    else
        TStyleBase::ReadProperty(key, value);
}

// The audio player reads only these six elements; blocks with any other name are skipped.
void TStyleAudioPlayer::ReadChild(QIODevice& stream, const QString&, const QString& name)
{
    ReadNamedElement(stream, name, {&BarPosition, &BarSound, &BtnPlay, &BtnStop, &BtnPause, &BtnClose});
}

// Play, stop and pause are centred, with left offsets -64, -36 and -8, at top 10; close is
// right-aligned at left 53 and top 4. Example: i = 1 gives BtnStop with AudioStop.png, centred,
// left -36, top 10.
void TStyleAudioPlayer::SetDefaults()
{
    BackgImage = QStringLiteral("AudioBackgImage.png");
    LeftCap = 14;
    RightCap = 42;
    const std::pair<TStyleButton*, const char16_t*> buttons[] = {{&BtnPlay, u"AudioPlay.png"},
                                                                 {&BtnStop, u"AudioStop.png"},
                                                                 {&BtnPause, u"AudioPause.png"},
                                                                 {&BtnClose, u"AudioClose.png"}};
    const int lefts[] = {-64, -36, -8, 53};
    for (int i = 0; i < 4; ++i) {
        TStyleButton& button = *buttons[i].first;
        button.ImageFile = QString::fromUtf16(buttons[i].second);
        button.HorzAlign = i < 3 ? kStyleHorzCentre : kStyleHorzRight;
        button.Left = lefts[i];
        button.Top = i < 3 ? 10 : 4;
    }
    // Both bars draw only their thumbs, because their track images are cleared.
    BarSound.ImageFile.clear();
    BarSound.ThumbFile = QStringLiteral("AudioSoundThumb.png");
    // The sound bar is vertical, right-aligned and 52 high, with four glyphs in its thumb image
    // setting.
    BarSound.HorzBar = false;
    BarSound.HorzAlign = kStyleHorzRight;
    BarSound.Left = 24;
    BarSound.Top = 6;
    BarSound.Height = 52;
    BarSound.NumGlyphs = 4;
    BarPosition.ImageFile.clear();
    BarPosition.ThumbFile = QStringLiteral("AudioPosThumb.png");
    BarPosition.HorzBar = true;
    BarPosition.HorzAlign = 1;
    BarPosition.Left = 4;
    BarPosition.Top = 38;
    BarPosition.NumGlyphs = 4;
}
