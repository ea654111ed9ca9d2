// A program that links the media code in has the module's classes and openers registered, as the
// module has them once it starts, without starting the module.
#include "controls/base/ControlClass.h"
#include "media/core/MediaClassRows.h"
#include "media/core/MediaOpeners.h"

#include <gtest/gtest.h>

TEST(LinkedMedia, TheModulesClassesAndOpenersAreRegisteredOnceTheApplicationExists)
{
    for (const TMediaKindRow& row : MediaClassRows()) {
        SCOPED_TRACE(row.Name);
        const TControlClass* cls = FindControlClass(QString::fromLatin1(row.Name));
        ASSERT_NE(cls, nullptr);
        EXPECT_FALSE(cls->Pending);
        EXPECT_EQ(cls->InFactory, row.InFactory);
    }
    for (const TElementType type : MediaElementTypes())
        EXPECT_NO_THROW(MediaOpener(type)) << type;
}
