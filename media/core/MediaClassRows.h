#pragma once
// The module's page controls as the program knows them before the module loads. The placeholders
// the class registry holds until then and the head of each class's own descriptor are both made
// from these rows, so the two cannot differ.
#include "controls/base/ControlClass.h"

#include <QStringView>
#include <span>
#include <type_traits>

struct TMediaClassRow {
    const char* Name;
    const char* Ancestor;  // empty: scripts do not see the class
    bool InFactory;
    TElementType Type;  // -1: none
};

std::span<const TMediaClassRow> MediaClassRows();
// The head of a module class's descriptor (name, ancestor, script and factory flags, element
// type) from its row.
TControlClass DescribeMediaClass(const TMediaClassRow& row);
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
