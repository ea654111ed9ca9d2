#pragma once
// The record of one block: its "bloque" row and its element rows ("bloque_elemento" joined with
// "elemento") in their order, each turned into a page control through the element-type table and
// the control factory. As a control list it then paints, hit-tests and animates them.
#include "controls/base/CtrlList.h"

#include <QString>
#include <vector>

struct TElementRow;
class TBackground;
class TCtrlObject;

// The maker's notice over pages and pictures of the book.
const QString& CopyrightNotice();

struct TBlockRow;
class TBloque : public TCtrlList {
public:
    TBloque();
    ~TBloque() override;

    int BlockType = 0;
    int BlockCode = 0;
    int BandX = 0, BandY = 0;
    int BlockOptions = 0;
    QString BlockName;
    QString BlockDescription;
    bool HasUnmarkedControls = false;
    bool HasMarkedControls = false;

    QString GetTypeName() const override;
    void Clear(bool freeChildren) override;

    virtual int GetCode() const { return BlockCode; }
    virtual TBackground* GetBackground() { return nullptr; }
    // Replaces the whole content by the block of that code (empty when the code is 0 or less or
    // there is no such row). Errors of the database itself raise.
    virtual void LoadFromDatabase(int blockCode);
    // The same from rows already read; no row: no such block.
    void LoadFromRows(int blockCode, const TBlockRow* row, const std::vector<TElementRow>& elements);

    void LoadControls(int blockCode);
    // The control of the current element row, or none when its type makes no control or its
    // element data cannot be read (then the row's error is shown and the row skipped).
    TCtrlObject* CreateControl(const TElementRow& row);
    bool HasCopyrightOption() const { return (BlockOptions & 0x100) != 0; }
    void UpdateCopyrightFlags();
    // The maker's notice of the block; empty when it carries none.
    QString CopyrightText() const;
    void PaintCopyright(Gdiplus::Graphics* graphics, int bottomY) const;
    // Each answerable control takes the answer of the other list's control of its class made
    // from the same element row; a control a script made has no row and takes nothing.
    void CopyAnswers(const TBloque& from);

private:
    void SetBlockRow(int blockCode, const TBlockRow& row);
};
