// The classes that book rows, object texts and scripts name but that the program has no code
// for: names, element types and script ancestors only. A family with its own files describes
// itself there, and its rows leave this list. A name that has no class at all (list boxes,
// scroll and track bars, tables, 2D plots, graphs, crosswords) keeps only its element type: such
// rows find no class and are skipped like any other unknown name.
#include "controls/base/ControlClass.h"

#include <deque>

namespace {

constexpr TElementType kNone = -1;

struct TPendingRow {
    const char* Name;
    const char* Ancestor;  // empty: scripts do not see the class
    bool InFactory;
    TElementType Type;
};

constexpr TPendingRow kPending[] = {
    // names that have no class at all
    {"TCtrlDBListBox", "", false, etListBox},     {"TCtrlDBScrollBar", "", false, etScrollBar},
    {"TCtrlDBTrackBar", "", false, etTrackBar},   {"TCtrlDBTable", "", false, etTable},
    {"TCtrlDBFunc2D", "", false, etFunc2D},       {"TCtrlDBGraph", "", false, etGraph},
    {"TCtrlDBCrossWord", "", false, etCrossWord},
};

TControlClass Describe(const TPendingRow& row)
{
    TControlClass cls = DescribeRowClass(row.Name, row.Ancestor, row.InFactory, row.Type);
    cls.Pending = true;
    return cls;
}

// A deque keeps the descriptors where the registry points while it grows.
bool RegisterPending()
{
    static std::deque<TControlClass> descriptors;
    for (const TPendingRow& row : kPending)
        RegisterControlClass(descriptors.emplace_back(Describe(row)));
    return true;
}

const bool registered = RegisterPending();

}  // namespace
