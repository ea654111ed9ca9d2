#pragma once
// Cult3D scenes have no player on Linux: their viewer keeps the source property of the control
// and shows the file's name and type.
#include "platform/activex/OleControl.h"

class TSceneViewer : public TOleControlEx {
public:
    QString Src() const { return src_; }
    void SetSrc(const QString& name);

protected:
    TSceneViewer(HWND parent, QString type);

private:
    QString src_;
    QString type_;
};

class TCult3DP : public TSceneViewer {
public:
    explicit TCult3DP(HWND parent) : TSceneViewer(parent, QStringLiteral("Cult3D")) {}
    QString ClassName() const override { return QStringLiteral("TCult3DP"); }
};
