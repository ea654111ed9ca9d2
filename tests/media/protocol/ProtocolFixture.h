#pragma once
// A program folder of its own for each test, with a data folder beside it, and a MIME table
// whose availability the test decides.
#include "media/protocol/ElementUrl.h"
#include "media/protocol/MimeTable.h"
#include "objects/BaseDatos.h"
#include "objects/FileUtils.h"
#include "tests/fixtures/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace kovtest {

class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder_ = ProgramFolder();
        UseProgramFolder(dir.Path());
        previousSettings_ = DataSettings;
        DataSettings.DataFolder = QStringLiteral("datos");
        QDir(dir.Path()).mkpath(QStringLiteral("datos"));
        Available({});
    }
    void TearDown() override
    {
        SetMimeAvailability({});
        LoadMimeTable();
        DataSettings = previousSettings_;
        UseProgramFolder(previousFolder_);
    }

    // Only the listed types of the first two groups can be shown.
    static void Available(const QSet<QString>& types)
    {
        SetMimeAvailability([types](const QString&, const QString& mimeType) { return types.contains(mimeType); });
        LoadMimeTable();
    }

    QString Write(const QString& relative, const QByteArray& content)
    {
        const QString path = dir.File(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QFileInfo(path).canonicalFilePath();
    }

    TempDir dir;
    TempDir outside;

private:
    QString previousFolder_;
    TDataSettings previousSettings_;
};

}  // namespace kovtest
