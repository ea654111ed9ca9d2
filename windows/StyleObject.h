#pragma once
// Element styles: where a button or a bar of a window sits, which image strip it shows and
// which command it sends. They are read from the style text and never written.
#include "objects/ListObject.h"
#include "platform/vcl/Classes.h"

#include <QString>

// The widgets an element style dresses live in the controls library, above this one: the
// operations that touch them are defined there (controls/widgets/StyleWidgets.cpp), so only
// programs that have the widgets call them.
class TCtrlButton;
class TCtrlObject;
class TCtrlTrackBar;
class TWndBase;

class TStyleBase : public TBaseObject {
public:
    // The look a style has when its text does not say otherwise; most element styles keep
    // their constructor values.
    virtual void SetDefaults() {}
};

// Alignments of an element inside its parent area.
constexpr int kStyleHorzCentre = 2;
constexpr int kStyleHorzRight = 4;
constexpr int kStyleVertCentre = 32;
constexpr int kStyleVertBottom = 64;

class TStyleObject : public TStyleBase {
public:
    explicit TStyleObject(const QString& name = QString());

    int Left = 0;
    int Top = 0;
    int VertAlign = 1;   // 32 centred, 64 from the bottom, else from the top
    int HorzAlign = 16;  // 2 centred, 4 from the right, else from the left

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    // The element's position in a parent area of that size; its own size is not subtracted.
    virtual void CalcPosition(int& x, int& y, int width, int height) const;
    // Moves the control to the element's position in a parent area of that size.
    void PlaceControl(TCtrlObject* control, int width, int height) const;
};

class TStyleControl : public TStyleObject {
public:
    using TStyleObject::TStyleObject;

    int Width = 0;
    int Height = 0;
    QString ImageFile;  // an image of the style package

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};

class TStyleButton : public TStyleControl {
public:
    using TStyleControl::TStyleControl;

    int Action = 0;         // the command the button sends
    bool DrawBack = false;  // fill Background behind the image while hovered or pressed
    TColor Background = 0;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    // The interface-language text under the style's name; empty when there is none.
    QString GetHint() const;
    void ApplyImage(TCtrlButton* button) const;
    // A new button of the style, at Left and Top as they stand, shown (and owned) by the window.
    TCtrlButton* CreateButton(TWndBase* window) const;
};

class TStyleTrackBar : public TStyleControl {
public:
    using TStyleControl::TStyleControl;

    QString ThumbFile;
    int MinSize = 0;  // width of the track's first end, drawn unstretched
    int MaxSize = 0;  // width of its last end
    int NumGlyphs = 1;
    bool HorzBar = false;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    // Frames, orientation, caps and the images of the current style package; a positive Width
    // or Height overrides the size the images gave.
    void ApplyTo(TCtrlTrackBar* bar) const;
};

class TStyleButtonBar : public TStyleBase {
public:
    QString ImageFile;
    int Action = 0;
    bool DrawBack = false;
    TColor Background = 0;

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
};
