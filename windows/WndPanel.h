#pragma once
// A plain container window that shows the book's own background behind itself, so that it
// blends into the book window; the book window's bars and index panes derive from it. Panels
// take no settings from stored texts.
#include "windows/WndContainer.h"

class TWndPanel : public TWndContainer {
public:
    TWndPanel();

    QString GetTypeName() const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void ReadChild(QIODevice& stream, const QString& typeName, const QString& name) override;
    void EraseBackground(Gdiplus::Graphics* graphics) override;
};
