/*
 * Turns off the panel's own background and erases instead with the current style's background,
 * when a style is set; stored property texts are ignored and child blocks go to the base reader.
 */
#include "windows/WndPanel.h"

#include "windows/MainStyleList.h"
#include "windows/StyleList.h"

TWndPanel::TWndPanel() { Background->SetBackMode(bmNone); }

QString TWndPanel::GetTypeName() const { return QStringLiteral("TWndPanel"); }

void TWndPanel::ReadProperty(QStringView, QStringView) {}

// The block is passed over whole, whatever its type.
void TWndPanel::ReadChild(QIODevice& stream, const QString& typeName, const QString& name)
{
    TBaseObject::ReadChild(stream, typeName, name);
}

void TWndPanel::EraseBackground(Gdiplus::Graphics* graphics)
{
    if (CurrentStyle)
        CurrentStyle->PaintBackground(graphics, GetHandle(), 0, 0);
}
