#include "equations/GeoPlaneLine.h"

#include "controls/base/ControlClass.h"
#include "objects/ObjectFactory.h"
#include "objects/ProjectStream.h"

namespace {

const QString kTypeName = QStringLiteral("TCtrlDBGeoLine");

// Asked after the controls and the styles: a plane's stored lines come back with it.
constexpr int kGeoLineFactoryRank = 30;

TBaseObject* CreateGeoLine(const QString& typeName) { return typeName == kTypeName ? new TGeoPlaneLine : nullptr; }

const bool registered = (RegisterObjectFactory(kGeoLineFactoryRank, CreateGeoLine), true);

// The line's entries in its object text, in their written order. The object factory makes the
// line; the descriptor only carries its entries and is not registered.
TControlClass DescribeStored()
{
    TControlClass cls;
    cls.Name = kTypeName;
    TPropertyList<TGeoPlaneLine> p(cls);
    p.Stored<TTextInteger>("CoordX1", &TGeoPlaneLine::CoordX1, &TGeoPlaneLine::CoordX1);
    p.Stored<TTextInteger>("CoordY1", &TGeoPlaneLine::CoordY1, &TGeoPlaneLine::CoordY1);
    p.Stored<TTextInteger>("CoordX2", &TGeoPlaneLine::CoordX2, &TGeoPlaneLine::CoordX2);
    p.Stored<TTextInteger>("CoordY2", &TGeoPlaneLine::CoordY2, &TGeoPlaneLine::CoordY2);
    return cls;
}

const TControlClass& StoredText()
{
    static const TControlClass cls = DescribeStored();
    return cls;
}

}  // namespace

bool TGeoPlaneLine::Joins(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const
{
    return (CoordX1 == x1 && CoordY1 == y1 && CoordX2 == x2 && CoordY2 == y2) ||
           (CoordX1 == x2 && CoordY1 == y2 && CoordX2 == x1 && CoordY2 == y1);
}

QString TGeoPlaneLine::GetTypeName() const
{
    (void)registered;
    return kTypeName;
}

void TGeoPlaneLine::WriteProperties(TProjectStream& stream) const
{
    TBaseObject::WriteProperties(stream);
    WritePublishedProperties(stream, *this, StoredText());
}

void TGeoPlaneLine::ReadProperty(QStringView key, QStringView value)
{
    if (!ReadPublishedProperty(*this, StoredText(), key, value))
        TBaseObject::ReadProperty(key, value);
}

void TGeoPlaneLine::Assign(const TBaseObject& other)
{
    TBaseObject::Assign(other);
    if (const auto* line = dynamic_cast<const TGeoPlaneLine*>(&other)) {
        CoordX1 = line->CoordX1;
        CoordY1 = line->CoordY1;
        CoordX2 = line->CoordX2;
        CoordY2 = line->CoordY2;
    }
}
