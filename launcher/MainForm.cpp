#include "launcher/MainForm.h"

#include "launcher/RunProgram.h"
#include "objects/FileUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Posted by the show handler so that the program starts once the splash is on screen.
const QEvent::Type StartEvent = QEvent::Type(QEvent::User + 1124);

constexpr QSize DesignedSize(400, 300);

}  // namespace

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::paintEvent(QPaintEvent*)
{
    if (Picture.isNull())
        return;
    QSize size = Picture.size();
    if (size.width() > width() || size.height() > height())
        size.scale(this->size(), Qt::KeepAspectRatio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), Picture);
}

TFormMain::TFormMain(const TLauncherSettings& settings, const QString& picturePath, const QString& instanceFolder)
    : settings_(settings), picturePath_(picturePath), instance_(LauncherInstanceName, instanceFolder)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("FormMain"));
    setWindowFlag(Qt::FramelessWindowHint);
    // The desktop and its task bar name the launcher by the application's title, not by the
    // form's caption, which the form keeps.
    create();
    windowHandle()->setTitle(settings_.Title);
    Image1 = new TImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    FormCreate();
}

void TFormMain::FormCreate()
{
    QRect bounds(QPoint(0, 0), DesignedSize);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen)
        bounds.moveCenter(screen->geometry().center());
    if (QFileInfo(picturePath_).isFile() && Image1->Picture.load(picturePath_) && screen) {
        const QSize picture = Image1->Picture.size();
        const QRect area = screen->geometry();
        bounds = QRect(area.x() + (area.width() - picture.width()) / 2,
                       area.y() + (area.height() - picture.height()) / 2, picture.width(), picture.height());
    }
    setGeometry(bounds);
    Image1->setGeometry(rect());
    // Another launcher may hold the name; this one then simply does without the request.
    if (instance_.Acquire())
        instance_.OnRestore = [this] { RestoreApplication(); };
}

void TFormMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

// Only the first showing starts the program; a window restored later shows again.
void TFormMain::FormShow()
{
    if (startPosted_)
        return;
    startPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(StartEvent));
}

bool TFormMain::event(QEvent* event)
{
    if (event->type() == StartEvent) {
        StartApplication();
        return true;
    }
    if (event->type() == QEvent::Resize)
        Image1->setGeometry(rect());
    return QWidget::event(event);
}

void TFormMain::StartApplication()
{
    if (settings_.ExecApplication) {
        RunProgram(ExpandProgramPath(settings_.FileApplication), settings_.SleepTime);
    } else if (settings_.SleepTime > 0) {
        // The pause keeps the window painted and the restore request answered.
        QEventLoop pause;
        QTimer::singleShot(settings_.SleepTime, &pause, &QEventLoop::quit);
        pause.exec();
    }
    // At once, not through the window system's termination request, which would arrive later.
    QCoreApplication::exit(0);
}

void TFormMain::RestoreApplication()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
