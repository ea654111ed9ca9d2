#pragma once
// The program's own drawn list of text rows: one selection, a hover highlight, keyboard
// navigation and its own vertical scroll bar standing to its right. A window may draw the rows
// itself through OnDrawItem.
#include "controls/widgets/CtrlScrollBar.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "platform/gdiplus/GdiPlusTypes.h"

#include <QStringList>
#include <functional>
#include <memory>

class TTextFont;
namespace Gdiplus {
class Font;
}

// What OnDrawItem gets for one row.
struct TListBoxDrawItem {
    int Index = 0;
    bool Selected = false;
    QString Text;
    Gdiplus::Font* Font = nullptr;
    const Gdiplus::Brush* TextBrush = nullptr;
    Gdiplus::RectF Rect;
};

using TListBoxDrawEvent = std::function<void(Gdiplus::Graphics* graphics, const TListBoxDrawItem& item)>;
using TListBoxIndexEvent = std::function<void(int index)>;

class TCtrlListBox : public TCtrlObject {
public:
    TCtrlListBox();
    ~TCtrlListBox() override;

    bool Pressed = false;
    int HoverIndex = -1;
    int RowHeight = 0;  // learned at the first Paint
    int ItemIndex = -1;
    int TopIndex = 0;
    TListBoxDrawEvent OnDrawItem;
    TListBoxIndexEvent OnChange;
    TListBoxIndexEvent OnDblClick;

    // ---- TBaseObject ----
    QString GetTypeName() const override;

    // ---- TCtrlObject ----
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    bool HitTest(int x, int y) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    void DblClick(int x, int y) override;
    void KeyDown(WORD& key) override;

    void SetFont(const TTextFont& font);
    TTextFont* GetFont() const { return Font.get(); }
    void SetItems(const QStringList& items);
    const QStringList& GetItems() const { return Items; }
    // No event: the caller chose the row.
    void SetItemIndex(int index);
    int ItemAt(int x, int y) const;
    TCtrlScrollBar* GetScrollBar() const { return ScrollBar.get(); }
    // The default row painter: the text in the row's rectangle.
    static void DrawItem(Gdiplus::Graphics* graphics, const TListBoxDrawItem& item);

private:
    void ItemsChanged();
    bool KeyAction(WORD key);
    void NotifyChange();

    Gdiplus::SolidBrush SelectionBrush;
    Gdiplus::SolidBrush SelectedTextBrush;
    Gdiplus::SolidBrush HoverTextBrush;
    Gdiplus::SolidBrush PressedHoverTextBrush;
    std::unique_ptr<TTextFont> Font;
    QStringList Items;
    std::unique_ptr<TCtrlScrollBar> ScrollBar;
};
