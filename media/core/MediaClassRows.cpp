#include "media/core/MediaClassRows.h"

#include "platform/vcl/SysUtils.h"

namespace {

constexpr TMediaClassRow kRows[] = {
    {"TCtrlDBVisor", "TCtrlDBField", false, -1},         {"TCtrlDBFlash", "TCtrlDBVisor", true, etFlash},
    {"TCtrlDBWebFile", "TCtrlDBVisor", true, etWebfile}, {"TCtrlDBAudio", "TCtrlDBField", true, etAudio},
    {"TCtrlDBMovie", "TCtrlDBField", true, etMovie},     {"TCtrlDBQuestFlash", "", true, etQuestFlash},
    {"TCtrlDBReference", "", true, etReference},
};

}  // namespace

std::span<const TMediaClassRow> MediaClassRows() { return kRows; }

TControlClass DescribeMediaClass(const TMediaClassRow& row)
{
    TControlClass cls;
    cls.Name = QString::fromLatin1(row.Name);
    cls.Ancestor = QString::fromLatin1(row.Ancestor);
    cls.Scripted = !cls.Ancestor.isEmpty();
    cls.InFactory = row.InFactory;
    if (row.Type >= 0)
        cls.ElementTypes = {row.Type};
    return cls;
}

TControlClass DescribeMediaClass(QStringView name)
{
    for (const TMediaClassRow& row : kRows)
        if (name == QLatin1String(row.Name))
            return DescribeMediaClass(row);
    throw Exception(QStringLiteral("%1: not a media class").arg(name));
}
