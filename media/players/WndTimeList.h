#pragma once
// The list of a movie's named time points: a small styled dialog whose rows show the time,
// " - " and the name; choosing a row moves the movie there.
#include "platform/dshow/DShowInterfaces.h"
#include "windows/WndDialog.h"

#include <QStringList>

class TCtrlButton;
class TCtrlLabel;
class TCtrlListBox;
class TMovieWindow;
class TStyleInputDialog;

constexpr int kTimeListClose = 100;

// The rows of a time-point text: pairs of name and time, each field followed by "|" (the last
// one may lack it); a trailing name without its time is left out.
QStringList TimePointRows(const QString& text);
// "H:mm:ss" or "H:mm" in 100-ns units, whatever the locale; EConvertError for any other text.
REFERENCE_TIME ParseTimePoint(const QString& text);

class TWndTimeList : public TWndDialog {
public:
    TWndTimeList();

    TMovieWindow* MovieWindow = nullptr;
    QString TimePoints;
    TCtrlLabel* CaptionLabel = nullptr;
    TCtrlListBox* TimeList = nullptr;
    TCtrlButton* CloseButton = nullptr;
    TCtrlButton* CancelButton = nullptr;

    QString GetTypeName() const override;
    void ApplyStyle(const TStyleInputDialog& style);
    void HandleCreated() override;
    void HandleCommand(TWndCommand& command) override;
    void KeyDown(UINT& key) override;
    void DblClick(int x, int y) override;
    void SelectTime(int index);

protected:
    // Enter does nothing here; Escape closes the list.
    bool Accept() override { return true; }
    bool Cancel() override;
};
