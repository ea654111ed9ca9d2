#include "equations/GeoPlaneLine.h"

#include "objects/ObjectFactory.h"
#include "objects/ProjectStream.h"
#include "objects/ValueText.h"

namespace {

const QString kTypeName = QStringLiteral("TCtrlDBGeoLine");

// Asked after the controls and the styles: a plane's stored lines come back with it.
constexpr int kGeoLineFactoryRank = 30;

TBaseObject* CreateGeoLine(const QString& typeName)
{
    return typeName == kTypeName ? new TGeoPlaneLine : nullptr;
}

const bool registered = (RegisterObjectFactory(kGeoLineFactoryRank, CreateGeoLine), true);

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
    stream.WriteInteger(u"CoordX1", CoordX1);
    stream.WriteInteger(u"CoordY1", CoordY1);
    stream.WriteInteger(u"CoordX2", CoordX2);
    stream.WriteInteger(u"CoordY2", CoordY2);
}

void TGeoPlaneLine::ReadProperty(QStringView key, QStringView value)
{
    if (key == u"CoordX1")
        CoordX1 = ParseInteger(value);
    else if (key == u"CoordY1")
        CoordY1 = ParseInteger(value);
    else if (key == u"CoordX2")
        CoordX2 = ParseInteger(value);
    else if (key == u"CoordY2")
        CoordY2 = ParseInteger(value);
    else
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
