#pragma once
// A column of image buttons with per-button hints and radio groups of toggles: pressing one
// toggle of a group releases the others. The bar hands every button's event on to its own.
#include "controls/base/CtrlList.h"
#include "controls/widgets/CtrlButton.h"

class TCtrlButtonBar : public TCtrlObject {
public:
    TCtrlButtonBar();
    ~TCtrlButtonBar() override;

    TCtrlList Buttons;
    TCtrlCommandEvent OnCommand;

    // ---- TBaseObject ----
    QString GetTypeName() const override;

    // ---- TCtrlObject ----
    QString GetHint() const override;
    bool GetShowHint() const override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool Attach(TObject* ownerComponent, HWND hostWindow) override;
    void Detach() override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    // The buttons size the bar.
    void SetSize(int width, int height) override;
    void SetViewport(int scrollX, int scrollY, float zoom) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;

    void SetOnCommand(TCtrlCommandEvent event) { OnCommand = std::move(event); }
    // A new button at the end of the column; the caller gives it its hint.
    TCtrlButton* AddButton(int code, int kind, const QString& imageName, int group);
    void SetLastGap(int gap);
    TCtrlButton* FindButton(int code) const;
    bool AnyPressed() const;

private:
    TCtrlButton* Button(int index) const;
    void ButtonCommand(TCtrlObject* sender, int code, std::intptr_t value1, std::intptr_t value2);
};
