#include "media/core/MediaOpeners.h"

#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <map>

namespace {

constexpr TElementType kMediaTypes[] = {etImage, etMovie, etFlash, etWebfile, etAudio};

std::map<TElementType, TMediaOpener>& Openers()
{
    static std::map<TElementType, TMediaOpener> openers;
    return openers;
}

}  // namespace

std::span<const TElementType> MediaElementTypes() { return kMediaTypes; }

bool RegisterMediaOpener(TElementType type, TMediaOpener opener)
{
    if (std::ranges::find(kMediaTypes, type) == std::end(kMediaTypes))
        throw Exception(QStringLiteral("%1: not a media element type").arg(type));
    Openers()[type] = opener;
    return true;
}

TMediaOpener MediaOpener(TElementType type)
{
    const auto opener = Openers().find(type);
    if (opener == Openers().end())
        throw Exception(QStringLiteral("%1: no media opener").arg(type));
    return opener->second;
}
