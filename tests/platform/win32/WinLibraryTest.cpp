/*
 * Checks the library loader with a path that does not exist, whose error text must name the file,
 * and with null handles. It then loads the zlib shared object, finds one of its exports but not an
 * unknown name, and frees the library.
 */
#include "platform/win32/WinLibrary.h"

#include <gtest/gtest.h>

TEST(WinLibrary, LoadsBindsAndFreesALibraryAndSaysWhyOneCannotLoad)
{
    EXPECT_EQ(LoadLibrary(QStringLiteral("/nonexistent/libNoSuch.so")), nullptr);
    EXPECT_TRUE(LibraryLoadError().contains(u"libNoSuch.so")) << LibraryLoadError().toStdString();
    EXPECT_EQ(GetProcAddress(nullptr, "zlibVersion"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));

    const HMODULE zlib = LoadLibrary(QStringLiteral("libz.so.1"));
    ASSERT_NE(zlib, nullptr) << LibraryLoadError().toStdString();
    EXPECT_NE(GetProcAddress(zlib, "zlibVersion"), nullptr);
    EXPECT_EQ(GetProcAddress(zlib, "NoSuchExport"), nullptr);
    EXPECT_TRUE(FreeLibrary(zlib));
}
