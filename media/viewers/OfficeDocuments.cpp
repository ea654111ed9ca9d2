#include "media/viewers/OfficeDocuments.h"

#include "objects/FileUtils.h"
#include "platform/shell/MachineRefusal.h"
#include "platform/shell/OwnTmp.h"
#include "platform/shell/ProcessGroup.h"
#include "platform/vcl/SysUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// The threads and processes of the office suite converting a document.
constexpr int kSuiteTasks = 32;

std::mutex& SettingsLock()
{
    static std::mutex lock;
    return lock;
}

TOfficeConverter& Settings()
{
    static TOfficeConverter converter;
    return converter;
}

// The suite's own settings for the reader's profile: no macro of a document ever runs, whatever
// the document asks; the security level is also the highest in case a later suite ignores the
// first setting. Nothing a document links to is read, whether on a server or in a file: linked
// pictures are not loaded (they show as missing), and links to other documents and their sheets
// are never updated, in the spreadsheet (1) and in the text (0) alike.
const char kProfileSettings[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"DisableMacrosExecution\" "
    "oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop oor:name=\"MacroSecurityLevel\" "
    "oor:op=\"fuse\"><value>3</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
    "oor:name=\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Calc/Content/Update\"><prop oor:name=\"Link\" "
    "oor:op=\"fuse\"><value>1</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Writer/Content/Update\"><prop oor:name=\"Link\" "
    "oor:op=\"fuse\"><value>0</value></prop></item>\n"
    "</oor:items>\n";

// One conversion at a time: the suite cannot share its profile between two runs. Each runs on a
// thread of its own, counted here: a thread the machine refuses is said at once, never waited for.
struct TConversions {
    std::mutex Lock;
    std::mutex RunningLock;
    qint64 Running = 0;  // the process group of the conversion under way
    bool Stopping = false;
    int Threads = 0;  // the conversions' threads that have not ended
    std::condition_variable ThreadsEnded;
    // The program ends: a conversion under way is stopped rather than waited for.
    ~TConversions() { Stop(); }
    // No conversion runs from now on: the one under way is stopped, and returns once all of its
    // processes and its thread have ended, so that no thread hands a result to an application
    // that is going away.
    void Stop()
    {
        qint64 running = 0;
        {
            std::lock_guard<std::mutex> lock(RunningLock);
            Stopping = true;
            running = Running;
        }
        StopProcessGroup(running);
        std::unique_lock<std::mutex> lock(RunningLock);
        ThreadsEnded.wait(lock, [this] { return Threads == 0; });
    }
    void ThreadEnded()
    {
        std::lock_guard<std::mutex> lock(RunningLock);
        --Threads;
        ThreadsEnded.notify_all();
    }
};

TConversions& Conversions()
{
    static TConversions conversions;
    return conversions;
}

QString CannotConvertText(const QString& fileName)
{
    return QStringLiteral("No se pudo convertir el documento \"%1\" para mostrarlo.").arg(fileName);
}

// The profile folder of the suite, with its settings written before its first start.
QString ProfileFolder(const QString& folder)
{
    const QString profile = folder + QStringLiteral("/profile");
    const QString settings = profile + QStringLiteral("/user/registrymodifications.xcu");
    if (QFileInfo::exists(settings))
        return profile;
    QFile file(settings);
    if (!QDir().mkpath(profile + QStringLiteral("/user")) || !file.open(QIODevice::WriteOnly) ||
        file.write(kProfileSettings) != qint64(sizeof(kProfileSettings) - 1))
        return {};
    return profile;
}

QString ContentKey(const QByteArray& content, const QString& extension)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(extension.toUtf8());
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(content);
    return QString::fromLatin1(hash.result().toHex());
}

// Only letters and digits reach the converter's file name.
QString SafeExtension(const QString& extension)
{
    QString safe;
    for (const QChar c : extension)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            safe += c;
    return safe.left(8);
}

void Remember(qint64 group)
{
    TConversions& conversions = Conversions();
    std::lock_guard<std::mutex> lock(conversions.RunningLock);
    conversions.Running = group;
    if (conversions.Stopping && group > 0)
        ::kill(pid_t(-group), SIGKILL);
}

void StopConversions() { Conversions().Stop(); }

QString NoOwnTmpText(const QString& fileName)
{
    return QStringLiteral("El documento \"%1\" no se puede mostrar: este sistema no deja dar al programa que convierte "
                          "los documentos de oficina una carpeta temporal propia (los espacios de nombres de usuario "
                          "están desactivados), y fuera de ella otro usuario podría intervenir en la conversión.")
        .arg(fileName);
}

QString NotFoundText(const TOfficeConverter& converter)
{
    return QStringLiteral("No se encuentra el programa que convierte los documentos de oficina (%1).")
        .arg(converter.Program);
}

// What the machine refuses a program now (files, processes, memory), or the process limit that
// leaves the suite too few threads, as the reason the document is not shown; empty when it
// refuses nothing.
QString RefusedText(const QString& fileName)
{
    const QString refusal = StartRefusal(kSuiteTasks);
    if (refusal.isEmpty())
        return {};
    return QStringLiteral("No se puede convertir el documento \"%1\" para mostrarlo: %2.").arg(fileName, refusal);
}

// The converter is there: when it does not start, the machine refused it what a program needs.
QString NotStartedText(const TOfficeConverter& converter, const QString& fileName)
{
    const QString refused = RefusedText(fileName);
    return refused.isEmpty() ? NotFoundText(converter) : refused;
}

// The converter's whole path, empty when it is not on this machine: inside its own /tmp it is
// started by that path.
QString ConverterPath(const QString& program)
{
    const QFileInfo file(program);
    if (file.isAbsolute())
        return file.isExecutable() ? file.filePath() : QString();
    return QStandardPaths::findExecutable(program);
}

// Where the suite runs: the Office folder is its /tmp, so its pipe and its temporary folders lie
// in that folder, where no other user can make them first or see them, and they go with it. It
// never outlives the reader, even one that is killed: the first process of its process-id
// namespace gets a signal when the reader ends and takes the rest with it. The signal comes when
// the thread that started the suite ends: the conversion's thread, which waits for the suite to end.
struct TConverterPlace {
    QString Folder;
    // The path as the suite sees it.
    QString Seen(const QString& path) const { return QStringLiteral("/tmp") + path.mid(Folder.size()); }
};

void PlaceConverter(QProcess& process, const TConverterPlace& place, const QString& program, const QString& work,
                    const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), place.Seen(place.Folder));
    process.setProcessEnvironment(environment);
    const qint64 reader = ::getpid();
    const TOwnTmpCommand command = OwnTmpCommand(place.Folder, place.Seen(work), program, arguments);
    process.setProgram(command.Program);
    process.setArguments(command.Arguments);
    process.setChildProcessModifier([reader] { SignalWhenParentEnds(SIGKILL, reader); });
}

// Runs the converter on the input inside the work folder; false when it could not start or end.
// The suite starts a process of its own under the one started here: the converter is a process
// group of its own, and the whole group is stopped past the limit.
void RunConverter(const TOfficeConverter& converter, const TConverterPlace& place, const QString& profile,
                  const QString& work, const QString& input, const QString& fileName)
{
    const QString program = ConverterPath(converter.Program);
    if (program.isEmpty())
        throw EFOpenError(NotFoundText(converter));
    QProcess process;
    PlaceConverter(process, place, program, work,
                   {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(place.Seen(profile)).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                    QStringLiteral("--nolockcheck"), QStringLiteral("--nodefault"), QStringLiteral("--nologo"),
                    QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), place.Seen(work),
                    place.Seen(input)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        throw EFOpenError(NotStartedText(converter, fileName));
    Remember(process.processId());
    const bool ended = process.waitForFinished(converter.TimeLimitMs);
    if (!ended) {
        StopProcessGroup(process.processId());
        process.waitForFinished();
    }
    Remember(0);
    if (!ended)
        throw Exception(QStringLiteral("El documento \"%1\" tardaba más de %2 segundos en convertirse y se dejó de "
                                       "convertir.")
                            .arg(fileName)
                            .arg((converter.TimeLimitMs + 999) / 1000));
}

bool IsPdfFile(const QString& file)
{
    QFile pdf(file);
    return pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-";
}

}  // namespace

TOfficeConverter OfficeConverter()
{
    std::lock_guard<std::mutex> lock(SettingsLock());
    return Settings();
}

void SetOfficeConverter(const TOfficeConverter& converter)
{
    std::lock_guard<std::mutex> lock(SettingsLock());
    Settings() = converter;
}

bool OfficeConverterFound() { return !ConverterPath(OfficeConverter().Program).isEmpty(); }

QString OfficeConvertingText(const QString& fileName)
{
    return QStringLiteral("Preparando el documento \"%1\"…").arg(fileName);
}

QString OfficeUnreadableText(const QString& fileName)
{
    return QStringLiteral("No se puede leer el documento \"%1\".").arg(fileName);
}

QString OfficeDocumentPdf(const QByteArray& content, const QString& extension, const QString& fileName)
{
    TConversions& conversions = Conversions();
    std::lock_guard<std::mutex> lock(conversions.Lock);
    const QString folder = PrivateTempSubfolder(QStringLiteral("Office"));
    if (folder.isEmpty())
        throw EFCreateError(CannotConvertText(fileName));
    BeforePrivateTempRemoval(StopConversions);
    const QString key = ContentKey(content, extension);
    const QString pdf = folder + QLatin1Char('/') + key + QStringLiteral(".pdf");
    if (IsPdfFile(pdf))
        return pdf;
    const TOfficeConverter converter = OfficeConverter();
    // Outside a /tmp of its own the suite would name its pipe in the machine's /tmp, where another
    // user can make it first: the document is not converted there.
    // A try of the namespaces that the machine refused to start (no files or processes left) says
    // nothing of them.
    if (!converter.OwnTmp || !OwnTmpAvailable(folder)) {
        const QString refused = RefusedText(fileName);
        throw Exception(refused.isEmpty() ? NoOwnTmpText(fileName) : refused);
    }
    const TConverterPlace place{folder};
    const QString profile = ProfileFolder(folder);
    const QString work = folder + QStringLiteral("/work-") + key;
    QDir(work).removeRecursively();
    QFile input(work + QStringLiteral("/document.") + SafeExtension(extension));
    if (profile.isEmpty() || !QDir().mkpath(work) || !input.open(QIODevice::WriteOnly) ||
        input.write(content) != content.size())
        throw EFCreateError(CannotConvertText(fileName));
    input.close();
    const auto clean = qScopeGuard([&work] { QDir(work).removeRecursively(); });
    RunConverter(converter, place, profile, work, input.fileName(), fileName);
    const QString output = work + QStringLiteral("/document.pdf");
    // The suite ends well even for a document it could not open: only a PDF it wrote counts. One
    // that the machine refused its threads ends without a word of it: the refusal is said.
    if (!IsPdfFile(output) || !QFile::rename(output, pdf)) {
        const QString refused = RefusedText(fileName);
        throw Exception(refused.isEmpty() ? CannotConvertText(fileName) : refused);
    }
    return pdf;
}

void ConvertOfficeDocument(const QByteArray& content, const QString& extension, const QString& fileName,
                           TOfficeDone done)
{
    // The private folder is made before the worker, so it is still there while the worker ends.
    PrivateTempSubfolder(QStringLiteral("Office"));
    const auto answer = [done](const QString& pdf, const QString& error) {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [done, pdf, error] { done(pdf, error); }, Qt::QueuedConnection);
    };
    TConversions& conversions = Conversions();
    {
        std::lock_guard<std::mutex> lock(conversions.RunningLock);
        ++conversions.Threads;
    }
    try {
        std::thread([content, extension, fileName, answer, &conversions] {
            QString pdf, error;
            try {
                pdf = OfficeDocumentPdf(content, extension, fileName);
            } catch (...) {
                error = ExceptionMessage(std::current_exception());
            }
            answer(pdf, error);
            conversions.ThreadEnded();
        }).detach();
    } catch (const std::system_error&) {
        conversions.ThreadEnded();
        const QString refused = RefusedText(fileName);
        answer(QString(), refused.isEmpty() ? CannotConvertText(fileName) : refused);
    }
}
