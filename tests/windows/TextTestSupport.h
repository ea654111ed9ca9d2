#pragma once
// Shared pieces of the text model tests: a surface to lay out on, the exact fake measurer with
// the settings pinned, and a compact description of laid-out lines.
#include "platform/win32/WinTest.h"
#include "tests/fixtures/FakeTextMeasurer.h"
#include "windows/Paragraph.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kovtest {

// Describes one node: 'text'@index for runs, with a prefix naming the kind of the others.
inline QString DescribeNode(const TParaNode* node)
{
    auto run = [](const TParaText* text) {
        return QStringLiteral("'%1'@%2").arg(text->Text.left(text->CharCount)).arg(text->Index);
    };
    if (auto* n = dynamic_cast<const TParaColor*>(node))
        return QStringLiteral("C%1").arg(quint32(n->Color), 0, 16);
    if (auto* n = dynamic_cast<const TParaIndent*>(node))
        return QStringLiteral("I%1").arg(double(n->Indent));
    if (auto* n = dynamic_cast<const TParaTab*>(node))
        return QStringLiteral("Tab(%1,%2,%3,%4)").arg(n->Stop).arg(n->Image).arg(n->Index).arg(n->SourceLength);
    if (auto* n = dynamic_cast<const TParaSpace*>(node))
        return QStringLiteral("Sp(%1)@%2").arg(n->Count).arg(n->Index);
    if (auto* n = dynamic_cast<const TParaSymbol*>(node))
        return QStringLiteral("G%1@%2+%3").arg(n->Text.at(0).unicode(), 0, 16).arg(n->Index).arg(n->SourceLength);
    if (auto* n = dynamic_cast<const TParaLinkTxt*>(node))
        return QStringLiteral("L%1").arg(n->Block) + run(n);
    if (auto* n = dynamic_cast<const TParaLinkUrl*>(node))
        return QStringLiteral("N<%1>").arg(n->Url) + run(n);
    if (auto* n = dynamic_cast<const TParaToolTip*>(node))
        return QStringLiteral("M<%1>").arg(n->Tip) + run(n);
    if (auto* n = dynamic_cast<const TParaToolImg*>(node))
        return QStringLiteral("W<%1,%2,%3>").arg(n->Element).arg(n->Number2).arg(n->Number3) + run(n);
    if (auto* n = dynamic_cast<const TParaDiccion*>(node))
        return QStringLiteral("D<%1>").arg(n->Word) + run(n);
    if (auto* n = dynamic_cast<const TParaText*>(node))
        return run(n);
    if (auto* n = dynamic_cast<const TParaButton*>(node))
        return QStringLiteral("E(%1,%2,%3)@%4").arg(n->Element).arg(n->Number2).arg(n->Number3).arg(n->Index);
    return QStringLiteral("?");
}

// Lines separated by " | ", nodes by spaces; colour nodes left out unless asked.
inline QString DescribeLines(const TParaLine* first, bool withColors = false)
{
    QStringList lines;
    for (const TParaLine* line = first; line; line = line->Next) {
        QStringList nodes;
        for (const TParaNode* node = line->First; node; node = node->Next) {
            if (withColors || !dynamic_cast<const TParaColor*>(node))
                nodes << DescribeNode(node);
        }
        lines << nodes.join(u' ');
    }
    return lines.join(QStringLiteral(" | "));
}

inline int CountLines(const TParaLine* first)
{
    int count = 0;
    for (; first; first = first->Next)
        ++count;
    return count;
}

// A paragraph laid out against the fake measurer: default font "Verdana" 10 (5 pixels a
// character, lines 12 high, ascent 8, descent 2, so runs sit 9 below their top).
class TTextFixture {
public:
    TTextFixture() : surface_(400, 300, QImage::Format_ARGB32_Premultiplied), graphics_(&surface_)
    {
        TestSetScreenPixelsPerInch(96);
        TextSettings.DefFontFace = QStringLiteral("Verdana");
        TextSettings.DefFontsize = 10;
    }
    ~TTextFixture() { TestSetScreenPixelsPerInch(0); }

    Gdiplus::Graphics* Graphics() { return &graphics_; }

    std::unique_ptr<TParagraph> LayOut(const QString& markup, int width, int alignment = paLeft, bool lfBreaks = false)
    {
        auto paragraph = std::make_unique<TParagraph>();
        paragraph->SetWidth(width);
        paragraph->SetAlignment(alignment);
        paragraph->LFBreaks = lfBreaks;
        paragraph->SetText(markup);
        paragraph->Layout(&graphics_);
        return paragraph;
    }

    TFakeTextMeasurer Measurer;

private:
    QImage surface_;
    Gdiplus::Graphics graphics_;
};

}  // namespace kovtest
