#pragma once
// A web-file element opened by itself: its viewer in a form of its own.
#include "media/viewers/VisorForms.h"

class TFormVisorWebFile : public TFormVisorFiles {
public:
    using TFormVisorFiles::TFormVisorFiles;

    QString Address;
    // Before the form is shown.
    void SetAddress(int elementCode, const QString& path, int options);
    TOleControlEx* CreateViewer() override;
};
