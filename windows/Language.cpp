/*
 * Holds the program's interface texts and their fonts as items keyed by name. They are read from
 * an XML document whose root is Language, with String and Font children carrying a name and other
 * attributes. A load from a document clears the list, adds the document's items, then adds the
 * built-in Spanish texts and fonts for every key still missing, so a document overrides the
 * defaults key by key. A malformed or empty document leaves only the built-ins, and LanguageText
 * reads through the global ProgramLanguage.
 */
#include "windows/Language.h"

#include "objects/MsgUtils.h"
#include "objects/SqlHandle.h"
#include "objects/ValueText.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win32/WinUser.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>
#include <vector>

// This stays null until the program sets it; until then, LanguageText returns empty strings.
TLanguage* ProgramLanguage = nullptr;

namespace {

// Each row holds a built-in text's key, the key of the font item it uses, and the text itself.
struct TBuiltInText {
    const char16_t* Key;
    const char16_t* FontName;
    const char16_t* Text;
};

struct TBuiltInFont {
    const char16_t* Key;
    const char16_t* Face;
    bool Bold, Italic, Underline, AntiAlias;
    qint32 Color;
    float Size;
};

// These font keys are shared by many rows of the text table.
const char16_t* const kTip = u"FontToolTip";
const char16_t* const kTitle = u"FontDlgTitle";
const char16_t* const kLabel = u"FontDlgLabel";
const char16_t* const kButton = u"FontDlgButton";
const char16_t* const kNone = u"";

const TBuiltInText kBuiltInTexts[] = {
    {u"BtnBookIndex", kTip, u"Indice de contenidos"},
    {u"BtnBookMedia", kTip, u"Lista de películas e interactivos"},
    {u"BtnBookDiction", kTip, u"Indice del Diccionario"},
    {u"BtnBookAutoEva", kTip, u"Lista de exámenes de autoevaluación"},
    {u"BtnHistPrev", kTip, u"Anterior página visitada"},
    {u"BtnHistNext", kTip, u"Siguiente página visitada"},
    {u"BtnPagePrev", kTip, u"Página anterior"},
    {u"BtnPageNext", kTip, u"Página siguiente"},
    {u"CtrlContent", kTip, u"Materia"},
    {u"BtnClose", kTip, u"Cerrar"},
    {u"BtnMinim", kTip, u"Minimizar"},
    {u"BtnEdit", kTip, u"Editar página"},
    {u"BtnClock", kTip, u"Cronómetro"},
    {u"BtnFind", kTip, u"Buscar"},
    {u"BtnInsert", kTip, u"Herramientas"},
    {u"BtnZoom", kTip, u"Visualización"},
    {u"BtnHelp", kTip, u"Ayuda"},
    {u"BtnHome", kTip, u"Inicio"},
    {u"BtnMail", kTip, u"Enviar correo"},
    {u"BtnSound", kTip, u"Sonido"},
    {u"BtnFindPage", kTip, u"Ir a la página..."},
    {u"BtnFindText", kTip, u"Buscar texto"},
    {u"BtnLastPage", kTip, u"Última página leida en la sesión anterior"},
    {u"BtnFindPoint", kTip, u"Buscar punto de lectura"},
    {u"BtnFindPostit", kTip, u"Buscar anotación"},
    {u"BtnInsertPrint", kTip, u"Imprimir la página actual"},
    {u"BtnInsertPoint", kTip, u"Añadir un punto de lectura"},
    {u"BtnInsertPostit", kTip, u"Añadir una anotación"},
    {u"BtnZoomViewer", kTip, u"Activar / Desactivar Lupa [F9]"},
    {u"BtnZoomIn", kTip, u"Aumentar escala [F8]"},
    {u"BtnZoomOut", kTip, u"Disminuir escala [F7]"},
    {u"BtnZoomDefault", kTip, u"Ampliar escala / tamaño normal [F6]"},
    {u"BtnZoomFullScr", kTip, u"Mostrar / Ocultar paletas de herramientas [F5]"},
    {u"Postit", kTitle, u"Anotación"},
    {u"PostitList", u"FontPostitList", u"Anotaciones"},
    {u"PostitBtnDelete", kTip, u"Eliminar esta anotación"},
    {u"PostitBtnEdit", kTip, u"Modificar esta anotación"},
    {u"PostitBtnGoto", kTip, u"Ir al la página"},
    {u"PostitDelete", kNone, u"¿Desea eliminar esta anotación?"},
    {u"Points", kTitle, u"Puntos"},
    {u"ReadingPoint", kTitle, u"Punto de lectura"},
    {u"ReadingList", kTitle, u"Lista de Puntos de Lectura"},
    {u"ReadingDesc", kTitle, u"Descripción"},
    {u"SoundEnable", kNone, u"Activar sonido"},
    {u"SoundDisable", kNone, u"Silenciar sonido"},
    {u"Clock", kTitle, u"Reloj"},
    {u"ClockEdit", kTitle, u"Cronómetro"},
    {u"ClockElapsed1", u"FontClockNormal", u"Tiempo Transcurrido"},
    {u"ClockFinish1", u"FontClockNormal", u"Tiempo Restante"},
    {u"ClockElapsed2", u"FontClockSmall", u"Transcurrido"},
    {u"ClockFinish2", u"FontClockSmall", u"Restante"},
    {u"ClockFinish3", kLabel, u"Hora final"},
    {u"ClockTimeError", kNone, u"La hora no es correcta."},
    {u"DialogError", kTitle, u"Error"},
    {u"DialogWarning", kTitle, u"Aviso"},
    {u"DialogTitle", kTitle, u"Título"},
    {u"DialogDescript", kLabel, u"Contenido"},
    {u"DialogOk", kButton, u"Aceptar"},
    {u"DialogCancel", kButton, u"Cancelar"},
    {u"DialogClose", kButton, u"Cerrar"},
    {u"DialogDelete", kButton, u"Eliminar"},
    {u"DialogFind", kButton, u"Buscar"},
    {u"DialogExit", kButton, u"Salir"},
    {u"DialogPrint", kButton, u"Imprimir"},
    {u"IndexMovie", kNone, u"Películas"},
    {u"IndexFlash", kNone, u"Interactivos"},
    {u"IndexWebFile", kNone, u"Otros"},
    {u"TestResultNote", kNone, u"La nota obtenida en la prueba es "},
    {u"TestResultTitle", kNone, u"Resultado de la prueba"},
    {u"CantFindPlayer", kNone, u"No hay instalado en el sistema un visor o un editor para el archivo"},
    {u"CantOpenFile", kNone, u"No se puede abrir el archivo."},
    {u"CantCreateFile", kNone, u"No se puede crear el archivo: "},
    {u"CantCreateInUse", kNone, u"Quizás el archivo ya esté en uso."},
    {u"CantPlayAgain", kNone, u"No puede volver a reproducir este archivo."},
    {u"CantPlaySound", kNone, u"No se puede reproducir el sonido: este equipo no tiene salida de sonido."},
    {u"PrintTitle", kNone, u"Imprimir páginas del libro"},
    {u"PrintPageNum", kNone, u"Numerar las páginas a partir de"},
    {u"PrintEnumPages", kNone, u"Mantener la numeración aunque no se imprima la página"},
    {u"PrintBackground", kNone, u"Imprimir el fondo de las páginas"},
    {u"PrintDescription", kNone, u"Imprimir pie de página"},
    {u"PrintCalcPageNum", kNone, u"Calcular el número de la primera página seleccionada"},
    {u"PrintPageText", kNone, u"Página"},
    {u"PrintMarginX", kNone, u"Margen izquierdo (mm)"},
    {u"PrintMarginY", kNone, u"Margen superior (mm)"},
    {u"PrintingTitle", kNone, u"Imprimiendo..."},
    {u"PageStretch0", kNone, u"Ajustar toda la página"},
    {u"PageStretch1", kNone, u"Ajustar el ancho de la página"},
    {u"PageStretch2", kNone, u"Ajustar el alto de la página"},
    {u"PageStretch3", kNone, u"No ajustar la página"},
    {u"CantFindPage", kNone, u"La página %1 no existe."},
};

// Fields follow TBuiltInFont's order: key, face, bold, italic, underline, antialias, colour, size.
const TBuiltInFont kBuiltInFonts[] = {
    {u"FontToolTip", u"Arial narrow", false, false, false, false, 0x0, 9},
    {u"FontDlgTitle", u"Arial", true, false, false, false, 0x0, 10},
    {u"FontDlgLabel", u"Arial", true, false, false, false, 0x0, 10},
    {u"FontPostitParag", u"Arial", false, false, false, false, 0x0, 10},
    {u"FontPostitOrder", u"Arial", true, false, false, true, 0xFFD163, 12},
};

// A present attribute that is not "true", "false" or a number cannot be converted; a missing
// one reads as false.
bool XmlBool(const QXmlStreamAttributes& element, const QString& name)
{
    // Examples: " TRUE " gives true, "0" gives false through the number path, and "2.5" gives
    // true.
    const QStringView value = element.value(name).trimmed();
    if (value.isEmpty() || value.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    if (value.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    return TextToFloat(value) != 0;
}

// One child element of the document, read whole before any item is made, so that a malformed
// document adds nothing.
struct TXmlChild {
    QString Name;
    QXmlStreamAttributes Attributes;
};

std::vector<TXmlChild> ReadLanguageChildren(const QByteArray& document)
{
    // Only direct children of the root are collected, and only when the root is named Language;
    // deeper elements are ignored. In <Language><String/><Group><Font/></Group></Language>, String
    // and Group are collected, Group is later skipped by ReadDocument, and the inner Font is never
    // seen.
    std::vector<TXmlChild> children;
    QXmlStreamReader xml(document);
    int depth = 0;
    bool isLanguage = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1)
                isLanguage = xml.name() == u"Language";
            else if (depth == 2 && isLanguage)
                children.push_back({xml.name().toString(), xml.attributes()});
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // The error is raised only after the whole document has been read, and the children collected
    // so far are discarded with it.
    if (xml.hasError())
        throw Exception(QStringLiteral("%1 (línea %2, columna %3)")
                            .arg(xml.errorString())
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber()));
    return children;
}

}  // namespace

void TLanguageText::ReadXml(const QXmlStreamAttributes& element)
{
    // A missing attribute gives an empty string.
    Text = element.value(QStringLiteral("text")).toString();
    FontName = element.value(QStringLiteral("font")).toString();
}

void TLanguageText::WriteXml(QXmlStreamWriter& parent, const QString& key) const
{
    parent.writeStartElement(QStringLiteral("String"));
    parent.writeAttribute(QStringLiteral("name"), key);
    parent.writeAttribute(QStringLiteral("text"), Text);
    parent.writeAttribute(QStringLiteral("font"), FontName);
    parent.writeEndElement();
}

void TLanguageFont::ReadXml(const QXmlStreamAttributes& element)
{
    Face = element.value(QStringLiteral("font")).toString();
    Size = float(TextToFloat(element.value(QStringLiteral("size"))));
    Bold = XmlBool(element, QStringLiteral("bold"));
    Italic = XmlBool(element, QStringLiteral("italic"));
    Underline = XmlBool(element, QStringLiteral("underline"));
    AntiAlias = XmlBool(element, QStringLiteral("antialias"));
    // The colour is parsed from text in the "0x…" form that WriteXml produces.
    Color = ParseCHex(element.value(QStringLiteral("color")));
}

void TLanguageFont::WriteXml(QXmlStreamWriter& parent, const QString& key) const
{
    parent.writeStartElement(QStringLiteral("Font"));
    parent.writeAttribute(QStringLiteral("name"), key);
    parent.writeAttribute(QStringLiteral("font"), Face);
    // Numbers go out with a point whatever the locale; reading takes a point or a comma.
    parent.writeAttribute(QStringLiteral("size"), QString::number(Size));
    parent.writeAttribute(QStringLiteral("bold"), Bold ? QStringLiteral("true") : QStringLiteral("false"));
    parent.writeAttribute(QStringLiteral("italic"), Italic ? QStringLiteral("true") : QStringLiteral("false"));
    parent.writeAttribute(QStringLiteral("underline"), Underline ? QStringLiteral("true") : QStringLiteral("false"));
    parent.writeAttribute(QStringLiteral("antialias"), AntiAlias ? QStringLiteral("true") : QStringLiteral("false"));
    // The value is written as unsigned, so -1 becomes "0xFFFFFFFF" and 255 becomes "0xFF".
    parent.writeAttribute(QStringLiteral("color"),
                          QStringLiteral("0x") + QString::number(quint32(Color), 16).toUpper());
    parent.writeEndElement();
}

// The list owns its items, as ReadDocument relies on when it hands them over.
TLanguage::TLanguage() { OwnsObjects = true; }

void TLanguage::AddText(const QString& key, const QString& fontName, const QString& text)
{
    // The first item added under a key wins. Later calls, including the built-ins after a
    // document, leave it unchanged.
    if (Find(key))
        return;
    auto* item = new TLanguageText;
    item->FontName = fontName;
    item->Text = text;
    Add(key, item);
}

void TLanguage::AddFont(const QString& key, const QString& face, bool underline, bool italic, bool bold, bool antiAlias,
                        qint32 color, float size)
{
    if (Find(key))
        return;
    auto* item = new TLanguageFont;
    item->Face = face;
    item->Size = size;
    item->Color = color;
    item->Bold = bold;
    item->Italic = italic;
    item->Underline = underline;
    item->AntiAlias = antiAlias;
    Add(key, item);
}

void TLanguage::LoadBuiltIn()
{
    for (const TBuiltInText& text : kBuiltInTexts)
        AddText(QString::fromUtf16(text.Key), QString::fromUtf16(text.FontName), QString::fromUtf16(text.Text));
    // AddFont takes underline, italic and bold in that order, unlike the table's bold, italic,
    // underline, so the fields are passed by name to match.
    for (const TBuiltInFont& font : kBuiltInFonts)
        AddFont(QString::fromUtf16(font.Key), QString::fromUtf16(font.Face), font.Underline, font.Italic, font.Bold,
                font.AntiAlias, font.Color, font.Size);
}

QString TLanguage::GetText(const QString& key) const
{
    // A missing key, or a key that names a font, gives an empty string.
    const auto* text = dynamic_cast<const TLanguageText*>(Find(key));
    return text ? text->Text : QString();
}

void TLanguage::ReadDocument(const QByteArray& document)
{
    // Elements other than String and Font are skipped; a child with no name attribute is added
    // under an empty key.
    for (const TXmlChild& child : ReadLanguageChildren(document)) {
        std::unique_ptr<TLanguageItem> item;
        if (child.Name == u"String")
            item = std::make_unique<TLanguageText>();
        else if (child.Name == u"Font")
            item = std::make_unique<TLanguageFont>();
        else
            continue;
        // The list owns the item only once it is added.
        Add(child.Attributes.value(QStringLiteral("name")).toString(), item.get());
        // Releasing after Add keeps the unique_ptr from deleting an item the list now owns. Its
        // attributes are read only after it is in the list.
        item.release()->ReadXml(child.Attributes);
    }
}

void TLanguage::LoadFromXml(QIODevice& stream)
{
    // Clearing first means nothing from a previous load survives, whatever happens next.
    Clear();
    const QByteArray document = stream.readAll();
    if (!document.isEmpty()) {
        try {
            ReadDocument(document);
        } catch (const Exception& e) {
            // A parse error shows a message and loading continues, so the built-ins still fill the
            // list.
            MessageBoxHook(nullptr, e.Message(), QStringLiteral("Language File Error"), 0, MB_OK | MB_ICONERROR);
        }
    }
    // This runs after the document so its items take precedence; with an empty or rejected
    // document only the built-ins remain.
    LoadBuiltIn();
}

void TLanguage::LoadFromQuery(SqlHandle& query, const QString& column)
{
    // When the query has no row, the load goes ahead as if there were no document.
    LoadFromDocument(query.Eof() ? std::nullopt : std::optional(query.Field(column).AsBytes()));
}

void TLanguage::LoadFromDocument(const std::optional<QByteArray>& document)
{
    // This path does not clear, so items already held stay and the built-ins only fill in missing
    // keys.
    if (!document) {
        LoadBuiltIn();
        return;
    }
    // The buffer serves the bytes to LoadFromXml, which clears the list and falls back to the
    // built-ins as needed.
    QBuffer stream;
    stream.setData(*document);
    stream.open(QIODevice::ReadOnly);
    LoadFromXml(stream);
}

QString LanguageText(const QString& key) { return ProgramLanguage ? ProgramLanguage->GetText(key) : QString(); }
