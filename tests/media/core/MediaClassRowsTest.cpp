// The rows of the media kinds, which the program reads before the module loads.
#include "media/core/MediaClassRows.h"
#include "media/core/MediaOpeners.h"
#include "platform/vcl/SysUtils.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

bool Opened(TElementType type) { return std::ranges::find(MediaElementTypes(), type) != MediaElementTypes().end(); }

}  // namespace

// Each element type has its way of showing from an inline button, its opener and its page control
// from one row; a type of no media kind opens as any element.
TEST(MediaClassRows, EachTypeShowsFromItsRow)
{
    const struct {
        TElementType type;
        TInlinePress press;
        bool opened;
        const char* control;
    } cases[] = {
        {etImage, TInlinePress::ImageAt, true, ""},
        {etFlash, TInlinePress::FlashTool, true, "TCtrlDBFlash"},
        {etMovie, TInlinePress::Open, true, "TCtrlDBMovie"},
        {etWebfile, TInlinePress::Open, true, "TCtrlDBWebFile"},
        {etAudio, TInlinePress::Open, true, "TCtrlDBAudio"},
        {etQuestFlash, TInlinePress::Open, false, "TCtrlDBQuestFlash"},
        {etReference, TInlinePress::Open, false, "TCtrlDBReference"},
        {etText, TInlinePress::Open, false, ""},
        {etScript, TInlinePress::Open, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(MediaInlinePress(c.type), c.press);
        EXPECT_EQ(Opened(c.type), c.opened);
        const auto row = std::ranges::find(MediaClassRows(), c.type, &TMediaKindRow::Type);
        EXPECT_EQ(row == MediaClassRows().end() ? "" : row->Name, std::string(c.control));
    }
    EXPECT_EQ(MediaElementTypes().size(), 5u);
}

// The placeholders of the class registry come from the rows that name a class; the viewers' base
// class is one of them, with no element type of its own.
TEST(MediaClassRows, OnlyRowsThatNameAClassDescribeOne)
{
    EXPECT_EQ(MediaClassRows().size(), 7u);
    for (const TMediaKindRow& row : MediaClassRows()) {
        SCOPED_TRACE(row.Name);
        const TControlClass cls = DescribeMediaClass(QString::fromLatin1(row.Name));
        EXPECT_EQ(cls.Name, QLatin1String(row.Name));
        EXPECT_EQ(cls.ElementTypes.empty(), row.Type < 0);
    }
    EXPECT_EQ(DescribeMediaClass(u"TCtrlDBVisor").ElementTypes, std::vector<TElementType>{});
    EXPECT_THROW(DescribeMediaClass(u""), Exception);
    EXPECT_THROW(DescribeMediaClass(u"TCtrlDBImage"), Exception);
}
