#pragma once
// The module's page controls as the program knows them before the module loads. The placeholders
// the class registry holds until then and the head of each class's own descriptor are both made
// from these rows, so the two cannot differ.
#include "controls/base/ControlClass.h"

#include <QStringView>
#include <span>

struct TMediaClassRow {
    const char* Name;
    const char* Ancestor;  // empty: scripts do not see the class
    bool InFactory;
    TElementType Type;  // -1: none
};

std::span<const TMediaClassRow> MediaClassRows();
// The head of a module class's descriptor (name, ancestor, script and factory flags, element
// type) from its row; the general error for a name without a row.
TControlClass DescribeMediaClass(QStringView name);
