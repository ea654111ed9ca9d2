#include "controls/records/Bloque.h"

#include "controls/base/CtrlFactory.h"
#include "controls/base/SharedResources.h"
#include "controls/fields/CtrlDBField.h"
#include "objects/BaseDatos.h"
#include "objects/MsgUtils.h"
#include "objects/SqlHandle.h"
#include "platform/gdiplus/GdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusText.h"
#include "platform/vcl/SysUtils.h"
#include "windows/TextFont.h"

#include <QScopeGuard>

namespace {

constexpr UINT kErrorBoxFlags = 16;  // the stop icon

const QString kBlockSql = QStringLiteral("SELECT codigo, nombre, descripcion, tipo, opciones FROM bloque WHERE codigo= :codigo");
const QString kElementsSql = QStringLiteral(
    "SELECT EL.codigo as elemento, EL.nombre as nombre, EL.opciones as opciones, EL.contenido as contenido, "
    "EL.tipo_elem as tipo_elem, EL.ruta as ruta, EL.descripcion as descripcion, BE.codigo as codigo, "
    "BE.bloque as bloque, BE.coorx as coorx, BE.coory as coory, BE.altura as altura, BE.ancho as ancho, "
    "BE.flags as flags, BE.llamapag as llamapag, BE.llamaele as llamaele, BE.marco as marco "
    "FROM bloque_elemento BE INNER JOIN elemento EL ON BE.elemento= EL.codigo "
    "WHERE BE.bloque= :codigo ORDER BY BE.orden, BE.codigo");

// The maker's notice, plain and for a block whose elements were changed by someone else.
const QString kCopyrightPlain = QStringLiteral("© Contenido original del editor");
const QString kCopyrightModified = QStringLiteral("© Contenido original del editor, modificado");

}  // namespace

TBloque::TBloque() = default;

TBloque::~TBloque() = default;

QString TBloque::GetTypeName() const { return QStringLiteral("TBloque"); }

void TBloque::Clear(bool freeChildren)
{
    BlockCode = 0;
    BlockOptions = 0;
    BlockType = 0;
    BlockName.clear();
    BlockDescription.clear();
    TCtrlList::Clear(freeChildren);
}

void TBloque::LoadFromDatabase(int blockCode)
{
    Clear(true);
    if (blockCode > 0 && ModuloDatos) {
        SqlHandle sql;
        BindSqlHandle(sql, ModuloDatos->SqlMaster);
        sql.OpenWithParam(kBlockSql, QStringLiteral("codigo"), blockCode);
        const auto close = qScopeGuard([&sql] { sql.Close(); });
        if (!sql.Eof()) {
            BlockCode = blockCode;
            BlockName = sql.FieldString(QStringLiteral("nombre"));
            BlockDescription = sql.FieldString(QStringLiteral("descripcion"));
            BlockType = sql.FieldInt(QStringLiteral("tipo"));
            BlockOptions = sql.FieldInt(QStringLiteral("opciones"));
            LoadControls(blockCode);
        }
    }
    UpdateCopyrightFlags();
}

void TBloque::LoadControls(int blockCode)
{
    SqlHandle sql;
    BindSqlHandle(sql, ModuloDatos->SqlDetail);
    sql.OpenWithParam(kElementsSql, QStringLiteral("codigo"), blockCode);
    const auto close = qScopeGuard([&sql] { sql.Close(); });
    for (; !sql.Eof(); sql.Next())
        if (TCtrlObject* control = CreateControl(sql))
            Add(control);
}

TCtrlObject* TBloque::CreateControl(SqlHandle& sql)
{
    const QString className = ElementTypeClassName(sql.FieldInt(QStringLiteral("tipo_elem")));
    std::unique_ptr<TCtrlObject> control(CreateCtrlByClassName(className));
    if (!control)
        return nullptr;
    auto* field = dynamic_cast<TCtrlDBField*>(control.get());
    if (!field)
        return nullptr;  // window controls have no element to read
    try {
        // The block the row belongs to, for a page's own controls as for a band's.
        field->OwnerBlockCode = BlockCode;
        field->ElementCode = sql.FieldInt(QStringLiteral("elemento"));
        field->PlacementCode = sql.FieldInt(QStringLiteral("codigo"));
        field->ReadElement(sql);
        field->ReadPosition(sql);
    } catch (const EDatabaseError&) {
        throw;  // the database itself failed: the page cannot load
    } catch (const std::exception& error) {
        MessageBoxHook(nullptr, CreateElementErrorText(sql.FieldString(QStringLiteral("nombre")), error),
                       QStringLiteral("Error"), 0, kErrorBoxFlags);
        return nullptr;
    }
    return control.release();
}

void TBloque::UpdateCopyrightFlags()
{
    HasMarkedControls = false;
    HasUnmarkedControls = false;
    for (int i = 0; i < Count(); ++i) {
        if (auto* field = dynamic_cast<TCtrlDBField*>(GetItem(i))) {
            if (field->CopyrightNotice)
                HasMarkedControls = true;
            else
                HasUnmarkedControls = true;
        }
    }
}

QString TBloque::CopyrightText() const
{
    if (HasCopyrightOption())
        return HasUnmarkedControls ? kCopyrightModified : kCopyrightPlain;
    if (HasMarkedControls)
        return HasUnmarkedControls ? kCopyrightModified : kCopyrightPlain;
    return QString();
}

void TBloque::PaintCopyright(Gdiplus::Graphics* graphics, int bottomY) const
{
    const QString text = CopyrightText();
    if (text.isEmpty() || !Shared.CaptionFont)
        return;
    Gdiplus::Font* font = Shared.CaptionFont->GetFont();
    Gdiplus::RectF box;
    Gdiplus::MeasureString(graphics, text, font, Gdiplus::PointF(0, 0), nullptr, &box);
    const float y = float(bottomY) - (box.Height + 8) - 2;
    graphics->FillRectangle(Shared.CaptionBoxBrush, 16.0f, y, box.Width + 8, box.Height + 8);
    const Gdiplus::TextRenderingHint previous = Gdiplus::GetTextRenderingHint(graphics);
    Gdiplus::SetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::DrawString(graphics, text, font, Gdiplus::PointF(20, y + 4), nullptr, Shared.CaptionTextBrush);
    Gdiplus::SetTextRenderingHint(graphics, previous);
}
