#pragma once
// Brushes of the drawing layer. Each kind hands the painter a Qt brush in world coordinates;
// further kinds derive from Brush in their own files.
#include "platform/gdiplus/GdiPlusColor.h"
#include <QBrush>

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush() = default;
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;

    // The status of the last failed call (Ok when none failed); reading it resets it to Ok.
    Status GetLastStatus() const;
    virtual QBrush ToQBrush() const = 0;

protected:
    Brush() = default;
    Status SetStatus(Status status) const;

private:
    mutable Status lastStatus_ = Ok;
};

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : color_(color) {}
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    QBrush ToQBrush() const override { return QBrush(color_.ToQColor()); }

private:
    Color color_;
};

}  // namespace Gdiplus
