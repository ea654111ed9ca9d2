#pragma once
// One line the reader drew on a geometry plane: the column and row of its start point and of its
// end point on the plane's grid.
#include "objects/ListObject.h"

#include <cstdint>

class TGeoPlaneLine : public TBaseObject {
public:
    TGeoPlaneLine() = default;
    TGeoPlaneLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
        : CoordX1(x1), CoordY1(y1), CoordX2(x2), CoordY2(y2)
    {
    }

    std::int32_t CoordX1 = 0, CoordY1 = 0, CoordX2 = 0, CoordY2 = 0;

    // Joins the two grid points, in either direction.
    bool Joins(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const;

    QString GetTypeName() const override;
    void WriteProperties(TProjectStream& stream) const override;
    void ReadProperty(QStringView key, QStringView value) override;
    void Assign(const TBaseObject& other) override;
};
