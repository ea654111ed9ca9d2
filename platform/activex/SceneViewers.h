#pragma once
// Cult3D scenes and VRML worlds have no viewer on Linux: these keep the source property of
// their controls and show the file's name and type.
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

class TblaxxunCC3D : public TSceneViewer {
public:
    explicit TblaxxunCC3D(HWND parent) : TSceneViewer(parent, QStringLiteral("VRML")) {}
    QString ClassName() const override { return QStringLiteral("TblaxxunCC3D"); }
};
