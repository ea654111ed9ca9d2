/*
 * Keeps the source property and shows the file's name under the subclass's type on a black
 * background.
 */
#include "platform/activex/SceneViewers.h"

#include "platform/activex/FileNameView.h"

TSceneViewer::TSceneViewer(HWND parent, QString type) : TOleControlEx(parent, new TFileNameView), type_(std::move(type))
{
}

void TSceneViewer::SetSrc(const QString& name)
{
    src_ = name;
    if (auto* view = dynamic_cast<TFileNameView*>(Content()))
        view->Show(name, type_, 0x000000);
}
