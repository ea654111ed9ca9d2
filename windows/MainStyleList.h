#pragma once
// The style packages the reader knows and the one it shows: package 0 is the file beside the
// program, the others come from the book's table `estilo`. Loading a package builds the current
// style from it and takes out the images that many parts of the program share.
#include "objects/ListObject.h"
#include "objects/MsgUtils.h"
#include "platform/gdiplus/GdiPlusImage.h"

#include <array>
#include <memory>

class TFileList;
class TStyleList;

constexpr int kTabImageCount = 49;

// Images of the loaded package that many parts of the program draw; each is none when the
// package lacks it.
struct TStyleImages {
    std::unique_ptr<Gdiplus::Bitmap> ParaButton;  // inline buttons of rich text
    std::unique_ptr<Gdiplus::Bitmap> CheckBox, RadioButton;
    std::array<std::unique_ptr<Gdiplus::Bitmap>, kTabImageCount> TabImages;                 // tab bullets
    std::unique_ptr<Gdiplus::Bitmap> PointA, PointB;                                        // reading-point markers
    std::unique_ptr<Gdiplus::Bitmap> PostitA, PostitB;                                      // post-it markers
    std::unique_ptr<Gdiplus::Bitmap> FlashMinim, FlashMaxim, FlashMin, FlashWnd, FlashMax;  // viewers
};

class TMainStyleObject : public TBaseObject {
public:
    ~TMainStyleObject() override;

    int Code = 0;
    QString FileName;
    bool Temporary = false;  // written from the database, deleted with the entry
};

class TMainStyleList : public TListObject {
public:
    // Adds package 0 when the file exists.
    explicit TMainStyleList(const QString& defaultPackage = DefaultPackagePath());
    ~TMainStyleList() override;

    int CurrentCode = -1;

    // The package beside the program: its path with the extension ".dat".
    static QString DefaultPackagePath();

    // True only when the style with that code became current; any failure keeps the style
    // that was loaded.
    bool SelectStyle(int code);
    TMainStyleObject* FindByCode(int code) const;
    // The book's style of that code written to a temporary package; none without a row.
    TMainStyleObject* LoadFromDatabase(int code);
    // Builds the package, the style and the shared images aside and puts them in place only
    // when the package could be opened.
    bool LoadStyle(TMainStyleObject* entry);
    // Back to no package: the default look and no shared images.
    void UnloadStyle();
    void Clear(bool freeChildren) override;
};

// The process-wide style state, on the GUI thread only.
extern TMainStyleList* MainStyles;
extern TFileList* StylePackage;
extern TStyleList* CurrentStyle;
extern TStyleImages StyleImages;
// The styled message box that a loaded style puts behind MessageBoxHook; it lives with the
// dialogs of the controls library, which fill this in. Null: messages keep the default box.
extern TMessageBoxFunc StyledMessageBox;
