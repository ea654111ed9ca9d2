/*
 * Maps the script-visible element types 0 to 23 to their constant names through a table indexed
 * directly by the type value.
 */
#include "objects/ElementType.h"

#include <array>

namespace {

constexpr std::array<const char16_t*, kLastScriptElementType + 1> kScriptNames{
    u"etFile",      u"etImage",    u"etMovie",  u"etFlash",  u"etText",     u"etMetafile", u"etWebfile",  u"etLink",
    u"etPanel",     u"etShape",    u"etButton", u"etLabel",  u"etEdit",     u"etCheckBox", u"etComboBox", u"etListBox",
    u"etScrollBar", u"etTrackBar", u"etBlockA", u"etBlockB", u"etQuestion", u"etAudio",    u"etEquation", u"etTable",
};

}  // namespace

QString ElementTypeScriptName(TElementType type)
{
    // Types outside the table, such as etReference (24) or any negative value, get an empty
    // string.
    if (type < 0 || type > kLastScriptElementType)
        return QString();
    return QString::fromUtf16(kScriptNames[size_t(type)]);
}
