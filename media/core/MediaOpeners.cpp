/*
 * Keeps the element openers the media module registers, one per type. An opener is accepted only
 * for a type whose kind row opens elements.
 */
#include "media/core/MediaOpeners.h"

#include "media/core/MediaClassRows.h"
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

std::map<TElementType, TMediaOpener>& Openers()
{
    static std::map<TElementType, TMediaOpener> openers;
    return openers;
}

}  // namespace

std::span<const TElementType> MediaElementTypes()
{
    static const std::vector<TElementType> types = [] {
        std::vector<TElementType> opened;
        for (const TMediaKindRow& kind : MediaKinds())
            if (kind.Opens)
                opened.push_back(kind.Type);
        return opened;
    }();
    return types;
}

bool RegisterMediaOpener(TElementType type, TMediaOpener opener)
{
    const std::span<const TElementType> types = MediaElementTypes();
    if (std::ranges::find(types, type) == types.end())
        throw Exception(QStringLiteral("%1: not a media element type").arg(type));
    // A second registration for the same type replaces the first.
    Openers()[type] = opener;
    return true;
}

TMediaOpener MediaOpener(TElementType type)
{
    const auto opener = Openers().find(type);
    // Also throws for an accepted type that the module has not registered yet.
    if (opener == Openers().end())
        throw Exception(QStringLiteral("%1: no media opener").arg(type));
    return opener->second;
}
