// The shared drawing resources: the program's own cursors and pictures, and the counted share of
// the language, the main style list and the current style.
#include "controls/base/SharedResources.h"
#include "platform/win32/WinTest.h"
#include "windows/Language.h"
#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

#include <gtest/gtest.h>

namespace {

class SharedStylesTest : public ::testing::Test {
protected:
    void SetUp() override { CreateSharedResources(); }
    void TearDown() override { FreeSharedResources(); }
};

TEST_F(SharedStylesTest, ProgramCursorsAndPicturesAreDrawn)
{
    struct TCase {
        HCURSOR Cursor;
        POINT HotSpot;
        QPoint Opaque;  // a pixel the picture covers
    };
    const TCase cases[] = {{Shared.LinkCursor, {11, 1}, {11, 5}},
                           {Shared.CrossCursor1, {15, 15}, {15, 15}},
                           {Shared.CrossCursor2, {15, 15}, {24, 24}},
                           {Shared.HandOpenCursor, {15, 15}, {15, 20}},
                           {Shared.HandClosedCursor, {15, 15}, {15, 20}}};
    for (const TCase& c : cases) {
        ASSERT_NE(c.Cursor, nullptr);
        POINT hotSpot;
        const QImage image = TestCursorImage(c.Cursor, &hotSpot);
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(hotSpot.x, c.HotSpot.x);
        EXPECT_EQ(hotSpot.y, c.HotSpot.y);
        EXPECT_GT(image.pixelColor(c.Opaque).alpha(), 200);
        EXPECT_EQ(image.pixelColor(31, 0).alpha(), 0);
    }
    EXPECT_NE(Shared.HandOpenCursor, Shared.HandClosedCursor);
    for (Gdiplus::Bitmap* picture : {Shared.PlaneImage1, Shared.PlaneImage2}) {
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetWidth(), 12u);
        EXPECT_EQ(picture->GetHeight(), 12u);
    }
}

TEST_F(SharedStylesTest, StartUpStyleThenCountedShareOfLanguageAndStyles)
{
    ASSERT_NE(CurrentStyle, nullptr);
    EXPECT_EQ(CurrentStyle->ColorBackg, 0);  // constructor defaults until a package loads
    EXPECT_EQ(ProgramLanguage, nullptr);
    AcquireSharedStyles();
    ASSERT_NE(ProgramLanguage, nullptr);
    ASSERT_NE(MainStyles, nullptr);
    EXPECT_EQ(ProgramLanguage->GetText(QStringLiteral("DialogOk")),
              QString());  // empty until the book's language loads
    EXPECT_NE(CurrentStyle, nullptr);
    TLanguage* language = ProgramLanguage;
    AcquireSharedStyles();
    ReleaseSharedStyles();
    EXPECT_EQ(ProgramLanguage, language);
    EXPECT_NE(MainStyles, nullptr);
    ReleaseSharedStyles();
    EXPECT_EQ(ProgramLanguage, nullptr);
    EXPECT_EQ(MainStyles, nullptr);
    EXPECT_NE(CurrentStyle, nullptr);
    ReleaseSharedStyles();  // more releases than shares do nothing
    EXPECT_EQ(SharedStyleUsers, 0);
}

}  // namespace
