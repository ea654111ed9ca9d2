#pragma once
// The rich-text paragraph: markup laid out into lines of nodes (runs, symbols, colour changes,
// tabs, indents, spaces, tool runs and inline buttons), painted with one shared drawing state,
// and searched for the active node under the mouse. Positions are floats in the pixels of the
// graphics laid out or painted on; conversions to integers cut towards zero.
#include "objects/ListObject.h"
#include "platform/gdiplus/GdiPlusFont.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusImage.h"
#include "windows/ParaCommand.h"
#include "windows/TextFont.h"

#include <QString>
#include <array>
#include <memory>

class TParaParser;

// The float cut towards zero, held inside the int range (NaN gives 0).
int TruncToInt(float value);

// The drawing state of one layout or paint pass.
struct TParaState {
    float X = 0;
    float Top = 0;
    float Origin = 0;
    float LineTop = 0;
    float Baseline = 0;
    float Height = 0;
    float SpaceStretch = 0;
    float RunAscent = 0;
    const Gdiplus::StringFormat* StringFormat = Gdiplus::StringFormat::GenericTypographic();
    TColor Color = 0;
};

enum TParaMouseEvent : int { pmPress = 1, pmRelease = 2, pmHover = 3 };

class TParaNode : public TObject {
public:
    explicit TParaNode(int index) : Index(index) {}

    int Index;
    TParaNode* Next = nullptr;
    TParaNode* Prev = nullptr;
    // Number of the node in its paragraph's layout (see TParaNodeRef).
    int Id = 0;

    virtual float GetWidth() const { return 0; }
    virtual int GetLength() const { return 0; }
    virtual void Paint(Gdiplus::Graphics* graphics, TParaState& state) {}
    virtual bool IsBeforeX(float x) { return false; }
    virtual bool ContainsIndex(int index) const { return index == Index; }
    virtual int IndexToX(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, int index)
    {
        return index;
    }
    virtual int XToIndex(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, float pixelX)
    {
        return 0;
    }
    virtual void Advance(TParaState& state) { state.X += GetWidth(); }
    virtual void Place(TParaState& state) { Advance(state); }
    virtual bool HitTest(float x, float y) { return false; }
    // True when the node took the event itself, so that no command is built.
    virtual bool MouseEvent(int kind) { return false; }
    // The record the node raises for a click (2) or a hover (3); the caller executes it. Nodes
    // are not objects of the object model: the sender is left for the owning control to fill.
    virtual std::unique_ptr<TWndCommand> CreateCommand(int kind) { return nullptr; }
    virtual int GetHoverDelay() const { return 0; }
};

class TParaColor : public TParaNode {
public:
    explicit TParaColor(TColor color) : TParaNode(-1), Color(color) {}
    TColor Color;
    void Paint(Gdiplus::Graphics* graphics, TParaState& state) override { state.Color = Color; }
};

class TParaIndent : public TParaNode {
public:
    explicit TParaIndent(float indent) : TParaNode(-1), Indent(indent) {}
    float Indent;
    float Start = 0;
    void Paint(Gdiplus::Graphics* graphics, TParaState& state) override { Advance(state); }
    void Advance(TParaState& state) override { state.X = Indent; }
    void Place(TParaState& state) override;
};

class TParaTab : public TParaNode {
public:
    TParaTab(int stop, int image, int index, int sourceLength)
        : TParaNode(index), Stop(stop), Image(image), SourceLength(sourceLength)
    {
    }
    float Start = 0;
    int Stop;
    int Image;  // bullet image 0-48; 49 hanging indent, -1 none: both draw nothing
    int SourceLength;

    void Paint(Gdiplus::Graphics* graphics, TParaState& state) override;
    bool IsBeforeX(float x) override { return x < Stop; }
    int IndexToX(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, int index) override;
    int XToIndex(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, float pixelX) override;
    void Advance(TParaState& state) override { state.X = float(Stop); }
    void Place(TParaState& state) override;
};

class TParaSpace : public TParaNode {
public:
    TParaSpace(int count, int index, float width) : TParaNode(index), Count(count), Width(width) {}
    int Count;
    float Width;
    float Start = 0;

    float GetWidth() const override { return Width; }
    void Paint(Gdiplus::Graphics* graphics, TParaState& state) override { Advance(state); }
    bool IsBeforeX(float x) override { return x < Start + Width; }
    bool ContainsIndex(int index) const override { return index < Index + Count; }
    int IndexToX(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, int index) override;
    int XToIndex(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, float pixelX) override;
    void Place(TParaState& state) override;
};

class TParaText : public TParaNode {
public:
    TParaText(const QString& text, int index, float width, float height, TFontFormat* font);

    TFontFormat* Font;  // borrowed from the paragraph's font cache
    float PosX = 0;
    float PosY = 0;
    float Width;
    float Height;
    float Start = 0;
    float Baseline;
    int CharCount;
    QString Text;

    float GetWidth() const override { return Width; }
    int GetLength() const override { return CharCount; }
    void Paint(Gdiplus::Graphics* graphics, TParaState& state) override;
    bool IsBeforeX(float x) override { return Start + Width > x; }
    bool ContainsIndex(int index) const override { return index <= Index + CharCount; }
    int IndexToX(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, int index) override;
    int XToIndex(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, float pixelX) override;
    void Place(TParaState& state) override;

protected:
    float MeasurePrefix(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, int count) const;
};

class TParaSymbol : public TParaText {
public:
    TParaSymbol(QChar symbol, int index, int sourceLength, float width, float height, TFontFormat* font)
        : TParaText(QString(symbol), index, width, height, font), SourceLength(sourceLength)
    {
    }
    int SourceLength;
    int XToIndex(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, float pixelX) override;
};

// Base of the runs that answer the mouse: links, tool tips, tool images, dictionary words.
class TParaTool : public TParaText {
public:
    TParaTool(const QString& text, int index, float width, float height, TFontFormat* font, TColor runColor)
        : TParaText(text, index, width, height, font), RunColor(runColor)
    {
    }
    TColor RunColor;

    void Paint(Gdiplus::Graphics* graphics, TParaState& state) override;
    bool HitTest(float x, float y) override;
    // Where the run was painted, joined with the neighbouring runs of the same kind and the
    // spaces between them, so that a phrase split by justified spaces reports one rectangle.
    RECT GetRunRect() const;
};

class TParaLinkTxt : public TParaTool {
public:
    TParaLinkTxt(const QString& text, int index, float width, float height, TFontFormat* font, int block)
        : TParaTool(text, index, width, height, font, TextSettings.ColorLink), Block(block)
    {
    }
    int Block;
    std::unique_ptr<TWndCommand> CreateCommand(int kind) override;
};

class TParaLinkUrl : public TParaTool {
public:
    TParaLinkUrl(const QString& text, int index, float width, float height, TFontFormat* font, const QString& url)
        : TParaTool(text, index, width, height, font, TextSettings.ColorLink), Url(url)
    {
    }
    QString Url;
    std::unique_ptr<TWndCommand> CreateCommand(int kind) override;
};

class TParaToolTip : public TParaTool {
public:
    TParaToolTip(const QString& text, int index, float width, float height, TFontFormat* font, const QString& tip)
        : TParaTool(text, index, width, height, font, TextSettings.ColorToolTip), Tip(tip)
    {
    }
    QString Tip;
    std::unique_ptr<TWndCommand> CreateCommand(int kind) override;
};

class TParaToolImg : public TParaTool {
public:
    TParaToolImg(const QString& text, int index, float width, float height, TFontFormat* font, int element, int number2,
                 int number3)
        : TParaTool(text, index, width, height, font, TextSettings.ColorToolImg), Element(element), Number2(number2),
          Number3(number3)
    {
    }
    int Element;
    int Number2;
    int Number3;
    std::unique_ptr<TWndCommand> CreateCommand(int kind) override;
    int GetHoverDelay() const override { return 200; }
};

class TParaDiccion : public TParaTool {
public:
    TParaDiccion(const QString& text, int index, float width, float height, TFontFormat* font, const QString& word)
        : TParaTool(text, index, width, height, font, TextSettings.ColorDiction), Word(word)
    {
    }
    QString Word;
    std::unique_ptr<TWndCommand> CreateCommand(int kind) override;
};

enum TParaButtonState : int { pbNormal = 0, pbHot = 1, pbPressed = 2 };

class TParaButton : public TParaNode {
public:
    TParaButton(int element, int number2, int number3, bool flag, int index);
    int Element;
    int Number2;
    int Number3;
    bool Flag;
    int State = pbNormal;
    float Start = 0;
    float PosX = 0;
    float PosY = 0;
    float Width = 10;
    float Height = 10;

    float GetWidth() const override { return Width; }
    void Paint(Gdiplus::Graphics* graphics, TParaState& state) override;
    bool IsBeforeX(float x) override;
    int IndexToX(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, int index) override;
    int XToIndex(Gdiplus::Graphics* graphics, const Gdiplus::StringFormat* format, float& x, float pixelX) override;
    void Place(TParaState& state) override;
    bool HitTest(float x, float y) override;
    bool MouseEvent(int kind) override;
    std::unique_ptr<TWndCommand> CreateCommand(int kind) override;
    RECT GetButtonRect() const;
};

enum TParaAlignment : int { paLeft = 0, paCenter = 1, paRight = 2, paJustify = 3 };

class TParaLine : public TObject {
public:
    TParaLine() = default;
    ~TParaLine() override;

    TParaNode* First = nullptr;  // owned, with the nodes after it
    TParaNode* Last = nullptr;
    float Width = 0;
    float UsedWidth = 0;
    float Height = 0;
    float SpaceWidth = 0;
    float Ascent = 0;
    float ParaSpacing = 0;
    int SpaceCount = 0;
    int Alignment = paLeft;
    bool EndsParagraph = false;
    TParaLine* Next = nullptr;
    TParaLine* Prev = nullptr;
    float OriginX = 0;
    float RightX = 0;
    float TopY = 0;
    int StartIndex = 0;

    void AddNode(TParaNode* node);
    void BeginLine(TParaState& state, float paragraphWidth) const;
    void PlaceLine(TParaState& state, float paragraphWidth);
    void PaintLine(Gdiplus::Graphics* graphics, TParaState& state, float paragraphWidth);
    TParaNode* NodeAt(float x, float y) const;
};

// Names a node across layouts: it finds the node only while the layout it came from stands.
struct TParaNodeRef {
    unsigned Generation = 0;
    int Id = 0;
    bool operator==(const TParaNodeRef&) const = default;
    bool IsNone() const { return Id == 0; }
};

class TParagraph : public TObject {
public:
    TParagraph();
    ~TParagraph() override;

    virtual void BeforeParse(TParaParser& parser) {}
    virtual void AfterParse(TParaParser& parser) {}
    virtual void SetText(const QString& text);
    virtual QString GetText() const { return Text; }

    void SetFont(const TTextFont& font);
    void SetWidth(int width);
    void SetAlignment(int alignment);
    void SetLineSpacing(int lineSpacing);
    void SetAntiAlias(bool value);

    void Layout(Gdiplus::Graphics* graphics);
    void LayoutOnScreen();
    void UpdateLayout(Gdiplus::Graphics* graphics);
    void Paint(Gdiplus::Graphics* graphics, int x, int y);
    // The link, tool run or inline button under the point, in the coordinates of the last Paint;
    // valid until the next layout.
    TParaNode* FindNodeAt(int x, int y) const;
    void ClearLines();
    bool NeedsLayout() const;

    TParaNodeRef NodeRef(const TParaNode* node) const;
    // The node a reference names, or none once the paragraph has been laid out again.
    TParaNode* FindNode(const TParaNodeRef& ref) const;

    TParaLine* GetLines() const { return Lines; }
    TFontFormat* GetDefaultFont() const { return DefaultFont.get(); }
    TListObject* GetFonts() const { return Fonts.get(); }
    int GetWidth() const { return Width; }
    int GetAlignment() const { return Alignment; }
    int GetLineSpacing() const { return LineSpacing; }
    bool GetAntiAlias() const { return AntiAlias; }
    int GetHeight() const { return Height; }
    int GetUsedWidth() const { return UsedWidth; }
    unsigned GetGeneration() const { return Generation; }

    bool LFBreaks = false;

protected:
    TParaLine* Lines = nullptr;
    std::unique_ptr<TListObject> Fonts;
    bool Stale = true;
    std::unique_ptr<TFontFormat> DefaultFont;
    QString Text;
    int Alignment = paJustify;
    int LineSpacing = 1;
    int Width = 0;
    int Height = 0;
    int UsedWidth = 0;
    bool AntiAlias = false;
    unsigned Generation = 0;

private:
    void NumberNodes();
};
