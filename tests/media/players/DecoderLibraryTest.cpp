// The decoder library beside the program is loaded by its absolute path, once; its creator is
// asked on every ASF graph.
#include "media/players/MediaGraph.h"
#include "objects/FileUtils.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace kovtest;

namespace {

TEST(DecoderLibrary, LoadedFromTheProgramFolderOnce)
{
    TempDir dir;
    UseProgramFolder(dir.Path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KOV_FAKE_DECODER), dir.File(QStringLiteral("libBrumolt.so"))));
    TComPtr<IFilterGraph> graph;
    QString error;
    // The current folder holds no library: only the program folder counts.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AddWMDecoderFilter(graph.Get()), S_OK);
    const QByteArray path = QFile::encodeName(dir.File(QStringLiteral("libBrumolt.so")));
    void* handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(*static_cast<int*>(dlsym(handle, "ZelkCreateCount")), 3);
    dlclose(handle);
    ReleaseDecoderLibraries();
    EXPECT_EQ(dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
