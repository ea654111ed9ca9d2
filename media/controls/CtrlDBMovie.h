#pragma once
// A movie element on a page: a movie player window hosted on the page, with an optional preview
// picture, named time points and an optional second file shown inside the picture.
#include "controls/fields/CtrlDBField.h"

#include <QByteArray>
#include <memory>

class TMoviePlayer;
namespace Gdiplus {
class Bitmap;
}

constexpr int kFlagHidePanels = 1 << 20;
constexpr int kFlagLoopPlay = 1 << 21;
constexpr int kFlagFullScreen = 1 << 22;
constexpr int kFlagAutoPlay = 1 << 23;

class TCtrlDBMovie : public TCtrlDBField {
public:
    TCtrlDBMovie();
    ~TCtrlDBMovie() override;

    QByteArray PreviewData;
    std::unique_ptr<Gdiplus::Bitmap> Preview;
    QString ImageName;
    QString TimeList;
    QString SecondPath;
    bool HidePanels = false;
    bool LoopPlay = false;
    bool AutoPlay = false;
    bool FullScreen = false;
    int SecondElement = 0;

    // None before the control is attached, and once its window has gone.
    TMoviePlayer* Player() const;

    static const TControlClass Descriptor;
    const TControlClass& Class() const override { return Descriptor; }
    // The preview picture stored with the movie; none when it cannot be read.
    void ReadPreview(QIODevice& stream);
    void ReadElement(const TElementRow& row) override;
    void SetFlags(int flags) override;
    HWND CreateControl(TObject* ownerComponent) override;
    void Activate() override;
    void Recalc(Gdiplus::Graphics* graphics) override;
    void Paint(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void PaintSnapshot(Gdiplus::Graphics* graphics, int offsetX, int offsetY, int layer) override;
    void Detach() override;
    void PlayMedia() override;
    void StopMedia() override;
    void PauseMedia();

    void SetPlaying(bool value);
    void SetPaused(bool value);
    void SetMaximized(bool value);
    void HandlePlayerButton(int command);

private:
    TMoviePlayer* player_ = nullptr;
    std::weak_ptr<const bool> playerAlive_;
};
