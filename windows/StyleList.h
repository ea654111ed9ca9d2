#pragma once
// One book style: the look of every window of the reader, read from the "Estilos.prj" entry of
// a style package, and the painter of the book background behind any window.
#include "windows/StyleWindow.h"

class TFileList;

// How the book background is painted.
enum TBackgStyle : int { bsNothing = 1, bsNineGrid = 3, bsStretched = 4, bsTiled = 5 };

class TStyleList : public TBaseObject {
public:
    TStyleList();
    ~TStyleList() override;

    TStyleVideoPlayer VideoPlayer;
    TStyleAudioPlayer AudioPlayer;
    TStyleBookIndex MainIndex, MediaIndex, AutoEvaIndex;
    TStyleDictIndex DictionIndex;
    TStyleWindBackgnd PageContent;
    TStyleMainPanel MainPanel;
    TStyleToolPanel ToolPanel;
    TStyleToolBar ToolFind, ToolInsert, ToolZoom;
    TStyleToolSound ToolSound;
    TStyleToolTips ToolTips;
    TStyleClockMinim ClockMinim;
    TStyleClockWindow ClockWindow;
    TStyleInputDialog InputDialog;
    TStyleShowPostit ShowPostit;
    TStyleFindPostit FindPostit;
    std::unique_ptr<Gdiplus::Bitmap> BackgroundImage;
    std::unique_ptr<Gdiplus::Bitmap> LogoImage;
    QString LogoZANImage;
    RECT LogoZANRect;
    QString BackgImage;
    int BackgStyle = 0;  // 1 nothing, 3 nine-grid, 4 stretched, 5 tiled, else ColorBackg
    TColor ColorBackg = 0, ColorTools = 0, ColorPages = 0;
    TBackInfo BackInfo;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;

    void SetDefaults();
    // Reads the style from the package's entry; a missing or damaged entry leaves the defaults.
    // Always true.
    bool LoadFromFileList(TFileList* package, const QString& entryName);
    // The same on the current style package.
    bool LoadFromPackage(const QString& entryName);
    // The book background for one window, as the part of the common background that lies
    // under it; the offset shifts a tiled texture.
    void PaintBackground(Gdiplus::Graphics* graphics, HWND window, int offsetX, int offsetY);

private:
    // A window's tiled background, filled once per picture, window size and texture shift:
    // filling through the texture costs far more than copying the result on every paint.
    struct TTiled {
        qint64 image = 0;  // the picture's pixels key, which changes whenever its pixels do
        int width = 0, height = 0, shiftX = 0, shiftY = 0;
        std::unique_ptr<Gdiplus::Bitmap> picture;
    };
    std::vector<TTiled> tiled_;  // most recently used first

    Gdiplus::Bitmap* TiledPicture(int width, int height, int shiftX, int shiftY);
};

// A new style object of that type name with an empty name, owned by the caller; none for a
// type the styles do not know.
TBaseObject* CreateStyleObject(const QString& typeName);
// Puts CreateStyleObject among the object factories (after the control factory).
void RegisterStyleFactory();
