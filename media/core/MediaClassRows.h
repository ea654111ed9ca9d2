#pragma once
// The media kinds, one row each: the module's page control that shows the kind on a page, whether
// the module opens its elements, and how an inline button shows one. The program knows these
// before the module loads: the placeholders the class registry holds until then and the head of
// each class's own descriptor are both made from these rows, so the two cannot differ, and the
// module's element openers are accepted only for the types a row opens.
#include "controls/base/ControlClass.h"

#include <QStringView>
#include <span>
#include <type_traits>

// How an inline button shows an element of the kind.
enum class TInlinePress {
    Open,       // as the book window opens any element
    FlashTool,  // in the small Flash form beside the cursor
    ImageAt,    // in the image window at the cursor
};

struct TMediaKindRow {
    TElementType Type;     // -1: the viewers' base class, which has no element of its own
    const char* Name;      // the page control's class; empty: none
    const char* Ancestor;  // empty: scripts do not see the class
    bool InFactory;
    bool Opens;  // the module opens elements of the type (its element opener)
    TInlinePress Inline;
};

// Every media kind.
std::span<const TMediaKindRow> MediaKinds();
// The kinds whose page control the module carries, in the order of the class registry.
std::span<const TMediaKindRow> MediaClassRows();
// How an inline button shows an element of the type; Open for a type of no media kind.
TInlinePress MediaInlinePress(TElementType type);
// The head of a module class's descriptor (name, ancestor, script and factory flags, element
// type) from its row.
TControlClass DescribeMediaClass(const TMediaKindRow& row);
// The same from the row of that name; the general error for a name without a row.
TControlClass DescribeMediaClass(QStringView name);

// The whole head of the descriptor of T, derived in code from TBase: its row, where its objects
// are recognised, and how the factories make one when its row puts it in them.
template <class T, class TBase>
TControlClass DescribeMediaControl(QStringView name)
{
    static_assert(std::is_base_of_v<TBase, T>);
    TControlClass cls = DescribeMediaClass(name);
    cls.IsClass = IsObjectOf<T>;
    cls.Base = &TBase::Descriptor;
    if constexpr (std::is_default_constructible_v<T>)
        if (cls.InFactory)
            cls.Create = NewControl<T>;
    return cls;
}
