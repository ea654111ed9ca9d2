// The main form keeps the file cache from its start to its close, and the internal URL protocol
// from the media's start (when a page or a command first needs them) to its close.
#include "media/core/MediaModule.h"
#include "media/protocol/PlugProtocol.h"
#include "objects/FileCache.h"
#include "tests/reader/ReaderFixture.h"

#include <QFileInfo>

using readertest::ReaderFixture;

namespace {

TEST_F(ReaderFixture, MainFormKeepsTheFileCacheAndTheProtocolOnceTheMediaStartUntilItCloses)
{
    Media();
    ASSERT_NE(PlugProtocolFactory(), nullptr);
    EXPECT_EQ(FileCacheId(), 1000);
    const QString folder = FileCacheFolder();
    EXPECT_TRUE(QFileInfo(folder).isDir());

    form->FormClose();
    EXPECT_EQ(PlugProtocolFactory(), nullptr);
    EXPECT_EQ(FileCacheId(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The media start once per process: a later main form of the same process serves its book
// through the protocol too, and takes it away again as it closes.
TEST_F(ReaderFixture, MainFormMadeAfterAnEarlierOneClosedHasTheProtocolUntilItCloses)
{
    Media();
    form.reset();
    ASSERT_EQ(PlugProtocolFactory(), nullptr);

    form = std::make_unique<TFormLibroPrincipal>();
    EXPECT_NE(PlugProtocolFactory(), nullptr);
    form->FormClose();
    EXPECT_EQ(PlugProtocolFactory(), nullptr);
}

}  // namespace
