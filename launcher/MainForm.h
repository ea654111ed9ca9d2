#pragma once
// The launcher's splash form: the picture named after the launcher, shown while the reader is
// started and waited for. It answers the restore request while it is up.
#include "launcher/LauncherConfig.h"
#include "platform/shell/SingleInstance.h"

#include <QImage>
#include <QWidget>

// The picture, scaled down proportionally to fit when it is larger than the control.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);
    QImage Picture;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The name under which the launcher hears the restore request; the reader has its own.
inline const QString LauncherInstanceName = QStringLiteral("KOV_BOOK_LAUNCHER");

class TFormMain : public QWidget {
public:
    // The settings and the picture file are read when the form is created.
    explicit TFormMain(const TLauncherSettings& settings, const QString& picturePath,
                       const QString& instanceFolder = InstanceFolder());

    TImage* Image1;

    void FormCreate();
    void FormShow();
    // Starts the configured program and waits for it (or only waits), then ends the launcher.
    void StartApplication();
    // Brings the launcher's window back and to the front.
    void RestoreApplication();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    TLauncherSettings settings_;
    QString picturePath_;
    TSingleInstance instance_;
    bool startPosted_ = false;
};
