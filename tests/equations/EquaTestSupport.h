#pragma once
// Shared pieces of the equation tests: a parser over the exact fake measurer (every character
// half the font size wide, "M" and "W" a whole one; lines 1.2 × the size high) with its messages
// captured, and the tree of a code.
#include "equations/EquaLargeOperators.h"
#include "equations/EquaOperators.h"
#include "equations/EquaParser.h"
#include "equations/EquaVisor.h"
#include "objects/AnsiText.h"
#include "tests/fixtures/FakeTextMeasurer.h"
#include "tests/fixtures/MessageBoxes.h"

#include <gtest/gtest.h>

namespace equatest {

// A code written in the test's source (UTF-8) as the stored 8-bit code.
inline QByteArray AnsiText(const char* utf8) { return TextToAnsi(QString::fromUtf8(utf8)); }

class EquaTest : public ::testing::Test {
protected:
    // The tree of the code in the parser's font (Arial 10); none for a faulty code.
    ECPObject* Tree(const char* code)
    {
        parser.SetText(QByteArray(code));
        return parser.GetTree();
    }
    std::vector<kovtest::ShownBox>& Boxes() { return kovtest::ScriptedMessageBox::Boxes(); }

    kovtest::TFakeTextMeasurer measurer;
    kovtest::ScriptedMessageBox boxes;
    TEquaParser parser;
};

}  // namespace equatest
