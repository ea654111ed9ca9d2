// The process-wide file cache: made on first use, emptied by a new identifier, removed when freed.
#include "objects/FileCache.h"
#include "objects/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Put(const QString& folder, const QString& name)
{
    QDir().mkpath(QFileInfo(folder + "/" + name).path());
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(FileCacheTest, LivesFromItsFirstIdentifierUntilFreed)
{
    // Starting from a freed cache keeps state left by earlier tests out of the checks. Identifier
    // 0 with an empty folder is what no cache looks like.
    FreeFileCache();
    EXPECT_EQ(FileCacheId(), 0);
    EXPECT_TRUE(FileCacheFolder().isEmpty());

    SetFileCacheId(1000);
    const QString folder = FileCacheFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(PrivateTempFolder() + "/"));
    EXPECT_EQ(FileCacheId(), 1000);
    // The cache folder must give no read permission to group or others.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    Put(folder, "a.htm");

    // The same identifier keeps the files; another one empties the folder.
    SetFileCacheId(1000);
    EXPECT_TRUE(QFileInfo::exists(folder + "/a.htm"));
    Put(folder, "sub/b.png");
    // Moving from 1000 to 1001 must remove a.htm and the nested sub/b.png, hidden entries
    // included, while the folder itself stays.
    SetFileCacheId(1001);
    EXPECT_EQ(FileCacheId(), 1001);
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    Put(folder, "c.txt");
    FreeFileCache();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(FileCacheId(), 0);
    // Freeing a cache that is already freed must be harmless.
    FreeFileCache();
}

TEST(FileCacheTest, EmptyingNeverFollowsALinkOutOfTheFolder)
{
    QTemporaryDir outside;
    Put(outside.path(), "keep.txt");
    SetFileCacheId(7);
    // The link inside the cache points to a folder outside it; emptying must delete the link
    // itself and leave keep.txt in place.
    QFile::link(outside.path(), FileCacheFolder() + "/enlace");
    SetFileCacheId(8);
    EXPECT_TRUE(QFileInfo::exists(outside.path() + "/keep.txt"));
    EXPECT_FALSE(QFileInfo(FileCacheFolder() + "/enlace").isSymLink());
    FreeFileCache();
    EXPECT_TRUE(QFileInfo::exists(outside.path() + "/keep.txt"));
}

}  // namespace
