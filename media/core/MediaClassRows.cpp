/*
 * Holds the fixed table of media kinds and derives views of it: the rows that have a class name,
 * each type's inline press, and class descriptor heads.
 */
#include "media/core/MediaClassRows.h"

#include "platform/vcl/SysUtils.h"

#include <vector>

namespace {

using enum TInlinePress;

// The first row, type -1, is the viewers' base class, and the image row has no class.
constexpr TMediaKindRow kKinds[] = {
    {-1, "TCtrlDBVisor", "TCtrlDBField", false, false, Open},
    {etFlash, "TCtrlDBFlash", "TCtrlDBVisor", true, true, FlashTool},
    {etWebfile, "TCtrlDBWebFile", "TCtrlDBVisor", true, true, Open},
    {etAudio, "TCtrlDBAudio", "TCtrlDBField", true, true, Open},
    {etMovie, "TCtrlDBMovie", "TCtrlDBField", true, true, Open},
    {etQuestFlash, "TCtrlDBQuestFlash", "", true, false, Open},
    {etReference, "TCtrlDBReference", "", true, false, Open},
    {etImage, "", "", false, true, ImageAt},
};

}  // namespace

std::span<const TMediaKindRow> MediaKinds() { return kKinds; }

std::span<const TMediaKindRow> MediaClassRows()
{
    static const std::vector<TMediaKindRow> rows = [] {
        std::vector<TMediaKindRow> withClass;
        for (const TMediaKindRow& kind : kKinds)
            if (*kind.Name)
                withClass.push_back(kind);
        return withClass;
    }();
    return rows;
}

TInlinePress MediaInlinePress(TElementType type)
{
    for (const TMediaKindRow& kind : kKinds)
        if (kind.Type == type)
            return kind.Inline;
    // Example: etFlash gives FlashTool, and a type with no row falls back to Open.
    return Open;
}

TControlClass DescribeMediaClass(const TMediaKindRow& row)
{
    return DescribeRowClass(row.Name, row.Ancestor, row.InFactory, row.Type);
}

TControlClass DescribeMediaClass(QStringView name)
{
    for (const TMediaKindRow& row : MediaClassRows())
        if (name == QLatin1String(row.Name))
            return DescribeMediaClass(row);
    // An empty name also throws, because the image row is not among the class rows.
    throw Exception(QStringLiteral("%1: not a media class").arg(name));
}
