#include "media/MediaModule.h"

#include "controls/base/ControlClass.h"
#include "objects/ElementType.h"
#include "objects/FileUtils.h"
#include "objects/MsgUtils.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <deque>
#include <dlfcn.h>
#include <unistd.h>

namespace {

const TMediaEntries* Entries = nullptr;
bool Started = false;

constexpr const char* kModuleName = "libLibroMedia.so";

// Web views share the web engine's drawing context. Asked for only as the engine loads with the
// module: asked for before the application is made, the application would make that context at
// once and load the graphics driver at every start, web content shown or not. The context itself
// is made with the first web page. Qt warns that the request belongs before the application; it
// is late on purpose, so that one warning is left out while it is made.
void AskForSharedDrawingContext()
{
    static std::atomic<QtMessageHandler> previous{nullptr};
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const QtMessageHandler forward = previous.load();
        if (forward && !text.contains(u"AA_ShareOpenGLContexts"))
            forward(type, context, text);
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous.exchange(nullptr));
}

void LoadModule()
{
    AskForSharedDrawingContext();
    const QByteArray path = QFile::encodeName(JoinPath(ProgramFolder(), QString::fromLatin1(kModuleName)));
    // Never closed: the module's classes, forms and threads live until the program ends.
    if (!dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL))
        throw Exception(QString::fromLocal8Bit(dlerror()));
    if (!Entries)
        throw Exception(QStringLiteral("%1: no media entries").arg(QFile::decodeName(path)));
}

// The module's page controls as rows name them: placeholders until the module loads, when each
// class's own descriptor takes the place of its placeholder.
struct TModuleClassRow {
    const char* Name;
    const char* Ancestor;  // empty: scripts do not see the class
    bool InFactory;
    TElementType Type;  // -1: none
};

constexpr TModuleClassRow kModuleClasses[] = {
    {"TCtrlDBVisor", "TCtrlDBField", false, -1},        {"TCtrlDBFlash", "TCtrlDBVisor", true, etFlash},
    {"TCtrlDBWebFile", "TCtrlDBVisor", true, etWebfile}, {"TCtrlDBAudio", "TCtrlDBField", true, etAudio},
    {"TCtrlDBMovie", "TCtrlDBField", true, etMovie},     {"TCtrlDBQuestFlash", "", true, etQuestFlash},
    {"TCtrlDBReference", "", true, etReference},
};

bool RegisterPlaceholders()
{
    static std::deque<TControlClass> placeholders;
    for (const TModuleClassRow& row : kModuleClasses) {
        TControlClass& cls = placeholders.emplace_back();
        cls.Name = QString::fromLatin1(row.Name);
        cls.Ancestor = QString::fromLatin1(row.Ancestor);
        cls.Scripted = !cls.Ancestor.isEmpty();
        cls.InFactory = row.InFactory;
        if (row.Type >= 0)
            cls.ElementTypes = {row.Type};
        cls.Pending = cls.Deferred = true;
        RegisterControlClass(cls);
    }
    return true;
}

}  // namespace

void LoadMediaForUnknownClasses()
{
    static const bool registered = RegisterPlaceholders();
    (void)registered;
    // Rows of the module's classes are skipped like rows of unknown classes when it cannot load.
    SetDeferredClassLoader(PreloadMedia);
}

void PreloadMedia()
{
    try {
        Media();
    } catch (...) {
        MessageBoxHook(GetActiveWindow(), ExceptionMessage(std::current_exception()), QStringLiteral("Error"), 0,
                       MB_ICONERROR);
    }
}

void SetMediaEntries(const TMediaEntries* entries)
{
    Entries = entries;
}

const TMediaEntries& Media()
{
    if (!Entries)
        LoadModule();
    if (!Started) {
        Started = true;
        Entries->Start();
    }
    return *Entries;
}

bool MediaStarted()
{
    return Started;
}

void PrepareWebViews()
{
    // The web engine's sandbox refuses to start for the superuser: there it runs without it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
