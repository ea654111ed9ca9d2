// The lines of a stored answers text: "[" name "]:[" value "]", and the choice in a group of
// option buttons, "#RadGrp#" and the group number, with "]-[" and the caption in its value.
#include "reader/page/ReaderSession.h"

#include <gtest/gtest.h>

namespace {

// One expected outcome per answer line: when parsed is false, name and value are not checked.
struct AnswerLineCase {
    const char* what;
    QString line;
    bool parsed;
    QString name;
    QString value;
};

TEST(StoredAnswerLines, ANameAndAValueBetweenTheirBrackets)
{
    // The cases show that the value runs to the last "]" of the line: "[E]:[a]b]" keeps "a]b",
    // "[E]:[7] fin" keeps "7". A line with no closing "]" still parses, with an empty value, and
    // an empty name is accepted.
    const AnswerLineCase cases[] = {
        {"a number", QStringLiteral("[Edit1]:[42]"), true, QStringLiteral("Edit1"), QStringLiteral("42")},
        {"nothing between the brackets", QStringLiteral("[Edit1]:[]"), true, QStringLiteral("Edit1"), QString()},
        {"no closing bracket", QStringLiteral("[Edit1]:[42"), true, QStringLiteral("Edit1"), QString()},
        {"brackets inside the value", QStringLiteral("[E]:[a]b]"), true, QStringLiteral("E"), QStringLiteral("a]b")},
        {"text after the closing bracket", QStringLiteral("[E]:[7] fin"), true, QStringLiteral("E"),
         QStringLiteral("7")},
        {"accents and spaces", QStringLiteral("[Número pi]:[3,14]"), true, QStringLiteral("Número pi"),
         QStringLiteral("3,14")},
        // Without a "[" of its own, the first "[" is the value's: no name opens before "]:[".
        {"no opening bracket", QStringLiteral("Edit1]:[5]"), false, QString(), QString()},
        {"no \"]:[\"", QStringLiteral("[Edit1]=[5]"), false, QString(), QString()},
        {"\"]:[\" first of all", QStringLiteral("]:[5]"), false, QString(), QString()},
        {"an empty line", QString(), false, QString(), QString()},
        {"an empty name", QStringLiteral("[]:[5]"), true, QString(), QStringLiteral("5")},
    };
    for (const AnswerLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TStoredAnswer> answer = ParseAnswerLine(c.line);
        // A wrong parsed flag stops the whole test here, so later cases are not run. For lines
        // expected to fail, continue skips the field checks.
        ASSERT_EQ(answer.has_value(), c.parsed);
        if (!answer)
            continue;
        EXPECT_EQ(answer->Name, c.name);
        EXPECT_EQ(answer->Value, c.value);
    }
}

TEST(StoredAnswerLines, AGroupChoiceNamesItsGroupAndTheCaption)
{
    // Here group is the number after the prefix in the name, and caption is what follows "]-[" in
    // the value.
    const struct {
        const char* what;
        QString line;
        bool parsed;
        int group;
        QString caption;
    } cases[] = {
        {"group 3", QStringLiteral("[#RadGrp#3]:[1]-[Seis patas]"), true, 3, QStringLiteral("Seis patas")},
        {"an empty caption", QStringLiteral("[#RadGrp#12]:[x]-[]"), true, 12, QString()},
        {"a group that is no number", QStringLiteral("[#RadGrp#tres]:[1]-[Seis]"), false, 0, QString()},
        {"no group number", QStringLiteral("[#RadGrp#]:[1]-[Seis]"), false, 0, QString()},
        {"no caption part", QStringLiteral("[#RadGrp#3]:[Seis patas]"), false, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TStoredAnswer> answer = ParseAnswerLine(c.line);
        // Every case here is a well-formed answer line, so failures come only from
        // ParseGroupChoice and not from the line parser.
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->Name.startsWith(kGroupAnswerPrefix));
        // A choice needs a numeric group after the prefix and a "]-[" in the value. The part
        // before "]-[" need not be a number, as the "x" case shows.
        const std::optional<TGroupChoice> choice = ParseGroupChoice(*answer);
        ASSERT_EQ(choice.has_value(), c.parsed);
        if (!choice)
            continue;
        EXPECT_EQ(choice->Group, c.group);
        EXPECT_EQ(choice->Caption, c.caption);
    }
}

}  // namespace
