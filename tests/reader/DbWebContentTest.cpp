// The main form keeps the internal URL protocol and the file cache from its start to its close.
#include "media/PlugProtocol.h"
#include "objects/FileCache.h"
#include "tests/reader/ReaderFixture.h"

#include <QFileInfo>

using readertest::ReaderFixture;

namespace {

TEST_F(ReaderFixture, MainFormRegistersTheProtocolAndTheFileCacheUntilItCloses)
{
    ASSERT_NE(PlugProtocolFactory(), nullptr);
    EXPECT_EQ(FileCacheId(), 1000);
    const QString folder = FileCacheFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());

    form->FormClose();
    EXPECT_EQ(PlugProtocolFactory(), nullptr);
    EXPECT_EQ(FileCacheId(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

}  // namespace
