/*
 * Declares the style classes and the order in which their members are listed. The pane styles form
 * one chain, from TStyleBackground down to TStyleDictIndex, where each class adds keys and passes
 * the rest to its parent. Element members are built with the names the style text uses for their
 * child blocks. Buttons and Elements return pointers to those members in a fixed order that
 * ReadChild and SetDefaults walk. The clock and dialog classes name their fonts in their
 * constructors instead of here.
 */
#pragma once
// Window styles: one object per kind of window the reader draws (panes, panels, tool bars,
// tool tips, clocks, dialogs, post-its, players), naming the images, colours, fonts and element
// styles the window is drawn from. They are read from the style text and never written.
#include "windows/Background.h"
#include "windows/StyleObject.h"
#include "windows/TextFont.h"

#include <array>
#include <memory>

// Base of the pane chain: a nine-grid background with an optional tiled pattern. Its ReadProperty
// is the last step before TStyleBase for every pane class.
class TStyleBackground : public TStyleBase {
public:
    TStyleBackground();

    QString BackgndImage;  // nine-grid image
    QString BackgPattern;  // mask image tiled in the centre
    float BackgPattAng = 0;
    // The grid margins for the nine-grid image; it reads its own keys and reports which ones it
    // took.
    TBackInfo BackInfo;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

class TStyleWindBackgnd : public TStyleBackground {
public:
    TStyleWindBackgnd();

    // The bar images and the drawing mode start with these values and change only when the style
    // text names them.
    QString HorzBarImage = QStringLiteral("HorzBar01.bmp");
    QString VertBarImage = QStringLiteral("VertBar01.bmp");
    int BackMode = bmNineGrid;
    RECT ClientRect;  // margins of the scrolled content inside the pane

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

class TStyleBookIndex : public TStyleWindBackgnd {
public:
    TColor NormalColor = 0, SelectColor = 0, ShadowColor = 0;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

class TStyleDictIndex : public TStyleBookIndex {
public:
    int PanelBrdSize = 0;
    TColor PanelColor = 0, PanelBorder = 0, EditBorder = 0, EditBackgn = 0, EditColor = 0, TextColor = 0;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

class TStyleMainPanel : public TStyleBase {
public:
    // Each string passed here is the child block name ReadChild matches, so changing the string
    // changes which block the button reads.
    TStyleButton BtnBookIndex{QStringLiteral("BtnBookIndex")}, BtnBookMedia{QStringLiteral("BtnBookMedia")},
        BtnBookDiction{QStringLiteral("BtnBookDiction")}, BtnBookAutoEva{QStringLiteral("BtnBookAutoEva")},
        BtnHistPrev{QStringLiteral("BtnHistPrev")}, BtnHistNext{QStringLiteral("BtnHistNext")},
        BtnPagePrev{QStringLiteral("BtnPagePrev")}, BtnPageNext{QStringLiteral("BtnPageNext")};
    QString Logotype;
    int Height = 0;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void SetDefaults() override;
    std::array<TStyleButton*, 8> Buttons();
};

class TStyleToolPanel : public TStyleBase {
public:
    TStyleButton BtnClose{QStringLiteral("BtnClose")}, BtnMinim{QStringLiteral("BtnMinim")},
        BtnEdit{QStringLiteral("BtnEdit")}, BtnClock{QStringLiteral("BtnClock")}, BtnFind{QStringLiteral("BtnFind")},
        BtnInsert{QStringLiteral("BtnInsert")}, BtnZoom{QStringLiteral("BtnZoom")}, BtnHelp{QStringLiteral("BtnHelp")},
        BtnHome{QStringLiteral("BtnHome")}, BtnMail{QStringLiteral("BtnMail")}, BtnSound{QStringLiteral("BtnSound")};
    // Width of the tool panel; SetDefaults sets it to 60.
    int Width = 0;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void SetDefaults() override;
    // This order pairs by index with the defaults table in SetDefaults.
    std::array<TStyleButton*, 11> Buttons();
};

// Unlike the other window styles here, the tool bar is not a TStyleBase.
class TStyleToolBar : public TBaseObject {
public:
    RECT BackgRect;  // margins of the buttons inside the bar's image
    QString BackgImage;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

// Reads the same keys as the tool bar, under its own type name.
class TStyleToolSound : public TStyleToolBar {
public:
    QString GetTypeName() const override;
};

class TStyleToolTip : public TStyleBase {
public:
    // The name is empty by default; TStyleToolTips passes the name its child blocks carry.
    explicit TStyleToolTip(const QString& name = QString());

    TBackInfo BackInfo;
    QString BackgImage;
    POINT HotPoint;  // the tip of the pointer inside the image

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

class TStyleToolTips : public TStyleBase {
public:
    // Which corner the pointer comes from.
    TStyleToolTip LeftDown{QStringLiteral("LeftDown")}, RightDown{QStringLiteral("RightDown")},
        LeftTop{QStringLiteral("LeftTop")}, RightTop{QStringLiteral("RightTop")};
    // Receives any TTextFont child block, whatever that block's name.
    TTextFont Font;
    bool AntiAlias = false;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void SetDefaults() override;
};

class TStyleClockMinim : public TStyleBase {
public:
    TStyleClockMinim();

    TBackInfo BackInfo;
    SIZE Size;
    POINT ElapsedPos;  // where the elapsed time is written
    POINT FinishPos;   // where the remaining time is written
    // Left unnamed here; the constructor names them TextFont and TimeFont for ReadChild.
    TTextFont TextFont, TimeFont;
    QString BackgImage;
    bool PaintText = false;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void SetDefaults() override;
};

class TStyleClockWindow : public TStyleClockMinim {
public:
    POINT HotPoint, OrgPoint;
    TColor ArrowColor = 0;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void SetDefaults() override;
};

class TStyleInputDialog : public TStyleBase {
public:
    TStyleInputDialog();

    QString BackgImage;
    TTextFont TitleFont, LabelFont, EditFont;
    POINT TitlePos;
    TColor SelBckColor = 0, NormalColor = 0, DisablColor = 0, SelectColor = 0;
    TBackInfo BackInfo;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void SetDefaults() override;
};

// The post-it styles reuse every dialog key and font and change only the defaults.
class TStyleShowPostit : public TStyleInputDialog {
public:
    QString GetTypeName() const override;
    void SetDefaults() override;
};

class TStyleFindPostit : public TStyleInputDialog {
public:
    QString GetTypeName() const override;
    void SetDefaults() override;
};

// Frame sizes of the video player, in the order they are kept.
enum TPlayerFrame : int { pfLeft, pfTop, pfRight, pfBottom, pfTopLeft, pfBotLeft, pfTopRight, pfBotRight, pfCount };

class TStyleVideoPlayer : public TStyleBase {
public:
    TStyleTrackBar BarPosition{QStringLiteral("BarPosition")}, BarSound{QStringLiteral("BarSound")};
    TStyleButton BtnClose{QStringLiteral("BtnClose")}, BtnPopup{QStringLiteral("BtnPopup")},
        BtnMaximize{QStringLiteral("BtnMaximize")}, BtnRestore{QStringLiteral("BtnRestore")},
        BtnArrange{QStringLiteral("BtnArrange")}, BtnStretch{QStringLiteral("BtnStretch")},
        BtnOpen{QStringLiteral("BtnOpen")}, BtnBack{QStringLiteral("BtnBack")}, BtnPrev{QStringLiteral("BtnPrev")},
        BtnPlay{QStringLiteral("BtnPlay")}, BtnStop{QStringLiteral("BtnStop")}, BtnPause{QStringLiteral("BtnPause")},
        BtnNext{QStringLiteral("BtnNext")}, BtnForw{QStringLiteral("BtnForw")}, BtnTimes{QStringLiteral("BtnTimes")};
    TStyleObject Title{QStringLiteral("Title")}, ClockPos{QStringLiteral("ClockPos")},
        ClockLen{QStringLiteral("ClockLen")};
    TColor TitleColor = 0, ClockColor = 0, BackgColor = 0;
    // Indexed by TPlayerFrame and zero until a BackInfo.* key sets an entry.
    std::array<int, pfCount> FrameSizes{};
    QString BackgImage, InactImage, BMaskImage;  // active frame, inactive frame, window mask

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    // Puts all twenty elements in one array, so one name lookup in ReadChild serves buttons, bars
    // and plain objects.
    std::array<TStyleObject*, 20> Elements();
    // The window's mask from the current style package, owned by the caller; none when missing.
    std::unique_ptr<Gdiplus::Bitmap> GetMaskImage() const;
};

class TStyleAudioPlayer : public TStyleBase {
public:
    int LeftCap = 0, RightCap = 0;  // ends of the strip image, drawn unstretched
    TStyleTrackBar BarPosition{QStringLiteral("BarPosition")}, BarSound{QStringLiteral("BarSound")};
    TStyleButton BtnPlay{QStringLiteral("BtnPlay")}, BtnStop{QStringLiteral("BtnStop")},
        BtnPause{QStringLiteral("BtnPause")}, BtnClose{QStringLiteral("BtnClose")};
    QString BackgImage;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void SetDefaults() override;
};
