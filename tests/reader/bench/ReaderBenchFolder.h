#pragma once
// A temporary folder holding a copy of the built reader with what it loads beside it (style
// package, media module, decoder library) and a freshly built demo book with the reader's
// configuration, for the benchmarks that start the real reader.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

namespace benchreader {

inline bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A folder's files and subfolders copied under another folder; a folder that is not there is
// nothing to copy.
inline bool CopyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    for (QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const QString copy = QDir(to).filePath(source.relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(file, copy))
            return false;
    }
    return true;
}

struct TReaderFolder {
    QTemporaryDir Folder;
    QString Reader;  // the reader's copy, in the "run" folder
    QString Book;    // the demo book's database

    // False, with the reason printed, when something could not be written.
    bool Prepare()
    {
        const QDir dir(Folder.path());
        dir.mkpath(QStringLiteral("run"));
        const QDir run(dir.filePath(QStringLiteral("run")));
        Reader = run.filePath(QStringLiteral("Libro"));
        Book = dir.filePath(QStringLiteral("libro.fdb"));
        // The reader lets one copy run per user, found through the runtime folder: with a
        // private one the measured reader starts even while another reader runs.
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        dir.mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const QDir built = QFileInfo(QStringLiteral(LIBRO_EXE)).dir();
        const auto besideReader = [&](const char* name, bool needed) {
            const QString from = built.filePath(QString::fromLatin1(name));
            return (!needed && !QFile::exists(from)) || QFile::copy(from, run.filePath(QString::fromLatin1(name)));
        };
        // The web players the reader serves to its Flash and 3D viewers, so that their pages run
        // them as they do beside the installed reader.
        const auto playerBesideReader = [&](const char* name) {
            return CopyFolder(built.filePath(QString::fromLatin1(name)), run.filePath(QString::fromLatin1(name)));
        };
        if (!QFile::copy(QStringLiteral(LIBRO_EXE), Reader) || !besideReader("Libro.dat", true) ||
            !besideReader("libLibroMedia.so", true) || !besideReader("libBrumolt.so", false) ||
            !besideReader("LibroWeb", true) ||
            !QFile::setPermissions(run.filePath(QStringLiteral("LibroWeb")),
                                   QFile::permissions(built.filePath(QStringLiteral("LibroWeb")))) ||
            !playerBesideReader("ruffle") || !playerBesideReader("x_ite") ||
            !Run(QStringLiteral(KOV_DEMO_EXE), {Folder.path()}) ||
            !Run(QStringLiteral(KOV_DEMO_EXE),
                 {QStringLiteral("--reader-config"), run.filePath(QStringLiteral("Libro.cfg")), Folder.path()})) {
            std::fprintf(stderr, "cannot prepare the reader and the demo book in %s\n", qPrintable(Folder.path()));
            return false;
        }
        return true;
    }
};

}  // namespace benchreader
