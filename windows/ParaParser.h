#pragma once
// The markup reader of paragraphs: one pass over the text builds the lines of nodes, measuring
// every run as it grows and breaking lines at the available width. Tags in angle brackets change
// the font, colour, size, alignment and spacing, insert tabs with bullets, named symbols and
// inline buttons, and mark runs as links, tool tips, tool images or dictionary words.
#include "windows/Paragraph.h"

#include <QHash>
#include <QString>
#include <array>
#include <memory>
#include <utility>
#include <vector>

struct TNamedSymbol {
    const char* Name;
    const char* Face;
    char16_t Code;
};

constexpr int kNamedSymbolCount = 98;
// Shared with the equation code's symbol operator.
extern const std::array<TNamedSymbol, kNamedSymbolCount> NamedSymbols;
// The row whose name equals the text exactly, searched from the last row; -1 when none.
int FindNamedSymbol(QStringView name);

class TParaParser : public TObject {
public:
    TParaParser(const QString& markup, TListObject* fonts, int width);
    ~TParaParser() override;

    void SetAlignment(int alignment) { Alignment = alignment; }
    // Builds every line; the caller owns the chain from the returned first line.
    TParaLine* Parse(Gdiplus::Graphics* graphics, TFontFormat* defaultFont);

    bool LFBreaks = false;

    // The cached run font equal to the font in size, style bits, lowered/raised mode and face;
    // colour and unit are not compared. None when the cache has no such font.
    static TFontFormat* FindFormat(TListObject* fonts, const TTextFont& font);
    static TFontFormat* FindOrAddFormat(TListObject* fonts, const TTextFont& font);

private:
    // What a character or tag asks the main loop to do beside adding a character.
    enum TCode : int {
        cdNone = -1,
        cdParaBreak = -13,
        cdTab = -9,
        cdSymbol = -2,
        cdEscape = -3,
        cdNoBreakSpace = -255,
    };

    int HandleTag();
    void AddChar(int code);
    void ForgetRunWidth();
    float CharAdvance(QChar c);
    void BreakLine();
    void FlushPending();
    void Flush(TFontFormat* font, TParaLine* line, int count);
    Gdiplus::SizeF MeasureRun(TFontFormat* font, TParaLine* line, const QString& chars);
    void AddTab(int image);
    void AddSymbol();
    void AddButton(int element, int number2, int number3);
    TParaLine* NewLine();
    void FinishLine();
    TParaNode* MakeRunNode(const QString& chars, int start, float width, float height, TFontFormat* font) const;
    void AddEscaped();

    void SkipSpaces();
    bool ReadInteger(int& value);
    bool ReadNumber(double& value);
    bool ReadToken(QString& token);
    bool ReadQuoted(QString& text);

    std::unique_ptr<Gdiplus::StringFormat> MeasureFormat;
    Gdiplus::Graphics* Graphics = nullptr;
    TFontFormat* DefaultFont = nullptr;
    std::unique_ptr<TFontFormat> WorkFont;
    std::unique_ptr<TFontFormat> RunFont;
    TParaLine* FirstLine = nullptr;
    TParaLine* LastLine = nullptr;
    TParaLine* Line = nullptr;
    QString TipText;
    QString UrlText;
    int TabWidth = 24;
    bool HasContent = false;
    int PendingTabImage = -1;
    int Indent = 0;
    int LinkBlock = 0;
    int ImgElement = 0;
    int ImgNumber2 = 0;
    int ImgNumber3 = 0;
    int ParagraphWidth;
    int BreakCount = 0;
    int BreakPos = 0;
    int TagStart = 0;
    int RunStart = 0;
    int SpaceStart = 0;
    int ItemStart = 0;
    int PendingSpaces = 0;
    int SymbolRow = -1;
    int LinkMode = 0;
    bool ToolTipOn = false;
    bool ToolImgOn = false;
    bool DictionaryOn = false;
    int AvailWidth = 0;
    QString RunChars;  // the pending run; grows as needed
    // Whether the run still fits is known without measuring it whole while the run's width
    // measured last plus the advances of the characters added since stays inside the line.
    qsizetype RunMeasuredLength = 0;
    float RunMeasuredWidth = 0;
    float RunPendingWidth = 0;
    QHash<char16_t, float> RunCharWidths;
    // Where the pending run's nodes split: an escaped character is a node of its own yet breaks
    // with the word it stands in. Each entry: offset in RunChars, markup position of that node.
    std::vector<std::pair<int, int>> RunSplits;
    bool SplitBeforeNext = false;
    int Alignment = paLeft;
    QString Text;
    int Length = 0;
    int Pos = 0;
    TListObject* Fonts;
    // Where the character or tag being read starts.
    int TokenStart = 0;
    // The character of a "<<>" or "<>>" tag.
    QChar Escaped;
    // Markup position after the last item the current line took for good (runs flushed, tabs,
    // symbols, buttons): a line break never resumes before it, so nothing is read twice.
    int LastCommit = 0;
};
