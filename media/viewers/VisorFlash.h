#pragma once
// Flash movies opened by themselves: TFormVisorFlash, a viewer form with a Flash player, and
// TFormToolFlash, the small one an inline button opens, whose height counts without the title
// strip.
#include "media/viewers/VisorForms.h"

#include <QStringList>

class TFlashPlayer;

class TFormVisorFlash : public TFormVisorFiles {
public:
    using TFormVisorFiles::TFormVisorFiles;

    QString MovieUrl;
    int ScaleMode = 0;

    void SetScaleMode(int value);
    TOleControlEx* CreateViewer() override;
    void LoadMovie(int elementCode, const QString& path, int options);
    void HandleFlashCall(const QString& name, const QStringList& arguments);
    void HandleFSCommand(const QString& command, const QString& arguments);
    TFlashPlayer* Player() const;
};

class TFormToolFlash : public TFormVisorFlash {
public:
    using TFormVisorFlash::TFormVisorFlash;
    void SetBounds(int left, int top, int width, int height) override;
};
