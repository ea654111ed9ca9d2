#pragma once
// The base of the index panes docked at the book window's left edge: one flat list of rows that
// forms an outline through their levels, painted below the book style's logo strip, scrolled by
// two skinned bars, with a raised row under the mouse, branches opened and closed by a click,
// and a right edge that can be dragged. Subclasses say which rows exist, what a chosen row does
// and how the selection follows the page on screen.
#include "objects/ListIndex.h"
#include "platform/gdiplus/GdiPlusBrush.h"
#include "windows/WndPanel.h"

#include <memory>
#include <vector>

class TStyleBookIndex;
class TWndScrollBar;

// Width of every index pane: wide screens get the wide pane.
int IndexWidthForScreen(int screenWidth);

constexpr int kIndexRowHeight = 18;
constexpr int kIndexMinWidth = 160;
constexpr int kIndexMaxWidth = 512;

class TWndIndexer : public TWndPanel {
public:
    TWndIndexer();
    ~TWndIndexer() override;

    RECT Margins{};
    TWndScrollBar* VertBar = nullptr;  // owned; position: displayed rows scrolled away
    TWndScrollBar* HorzBar = nullptr;  // owned; position: horizontal offset in pixels
    TColor NormalColor = 0, SelectColor = 0, ShadowColor = 0;
    std::int32_t StartCode = 0;
    std::int32_t ReturnCode = 0;
    std::int32_t MinWidth = kIndexMinWidth;
    std::int32_t MaxWidth = kIndexMaxWidth;
    std::unique_ptr<TListObject> Rows;
    TIndexRow* HotRow = nullptr;
    TIndexRow* CurrentTopic = nullptr;
    TIndexRow* CurrentRow = nullptr;
    Gdiplus::SolidBrush NormalBrush, SelectBrush, ShadowBrush;
    Gdiplus::Image* LogoImage = nullptr;  // the book style's, not owned
    RECT LogoRect{};
    std::int32_t ShownNumber = 0;
    std::int32_t FirstShown = 0;
    std::int32_t DragWidth = 0;
    bool ShowAll = true;
    bool Resizing = false;

    // ---- TWndBase ----
    void Resize(int width, int height) override;
    void PaintControls(Gdiplus::Graphics* graphics) override;
    void HandleCreated() override;
    void MouseWheel(int keys, int delta, int screenX, int screenY) override;
    bool MouseMove(int x, int y) override;
    bool MouseDown(int x, int y) override;
    bool MouseUp(int x, int y) override;
    void AlignChildren() override;
    void HandleCommand(TWndCommand& command) override;

    // ---- the pane's own slots ----
    virtual void ActivateRow(TIndexRow* row);
    virtual void LoadRows(int param);
    // Marks the row at index and opens the branches above it; level is its Level − 1. Returns
    // its place among the displayed rows.
    virtual std::int32_t SelectRow(int index, int level, bool& opened);
    virtual TIndexRow* GetNextRow();
    virtual TIndexRow* GetPreviousRow();
    virtual const Gdiplus::Font* GetRowStyle(int index, TIndexRow* row);
    virtual void ApplyStyle(TStyleBookIndex& style);
    // Captions of the previous, next and current topic and the shown number; empty texts
    // without a current topic.
    virtual void GetTopicTexts(QString& previous, QString& next, QString& current, std::int32_t& number);
    virtual void UpdateRows();

    void SetMargins(const RECT& margins);
    void SetNormalColor(TColor color);
    void SetSelectColor(TColor color);
    void SetShadowColor(TColor color);
    // Rebuilds the rows; the hot, current and topic rows are forgotten with the old ones.
    void Reload(int param);
    // Empties the rows and forgets every row it pointed at, for a caller that fills them itself.
    void ClearRows();
    void MeasureRows();
    void Relayout();
    std::int32_t VisibleCount() const;
    std::int32_t VisibleIndexOf(const TIndexRow* row) const;
    TIndexRow* RowAt(int x, int y) const;
    bool GroupHasChildren(int index, int level) const;
    std::int32_t GetStartCode() const;
    std::int32_t GetReturnCode() const;
    void GoNextPage();
    void GoPreviousPage();
    void GoNextTopic() { GoToRow(GetNextRow()); }
    void GoPreviousTopic() { GoToRow(GetPreviousRow()); }
    void GoToRow(TIndexRow* row);
    std::int32_t FindCodeByNumber(std::int32_t number) const;
    TIndexRow* GetBookRow() const;

    TIndexRow* Row(int index) const { return static_cast<TIndexRow*>(Rows->GetItem(index)); }
    TIndexRow* RowOrNone(int index) const { return index >= 0 ? Row(index) : nullptr; }
    int RowCount() const { return Rows->Count(); }

protected:
    // The walk of the display rule: the list index after the row at index, a closed branch
    // behind it skipped.
    int NextInWalk(int index) const;
    bool IsDisplayed(const TIndexRow* row) const { return ShowAll || row->Code == 0; }
    void SetHotRow(TIndexRow* row);

private:
    // For every row, whether its sibling run holds a deeper row: GroupHasChildren for all rows
    // in one pass.
    std::vector<char> FindGroupsWithChildren() const;
    bool OnGrip(int x) const;
    bool PointIsOwn() const;
    // Hands the move that let the capture go to the window now under the pointer.
    void PassMoveOn() const;
    void PaintLogo(Gdiplus::Graphics* graphics);

    std::vector<char> GroupsWithChildren;  // filled while MeasureRows runs
};
