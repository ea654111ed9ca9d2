// The interface language: the built-in Spanish set verbatim, a book's document overriding it,
// and faulty documents each reported once with the built-in set filling the rest.
#include "objects/MsgUtils.h"
#include "windows/Language.h"
#include "tests/fixtures/MessageBoxes.h"
#include "tests/fixtures/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

namespace {

// One expected built-in item. FontName is empty for texts tied to no font.
struct TExpectedText {
    const char16_t* Key;
    const char16_t* FontName;
    const char16_t* Text;
};

// The built-in texts as the interface shows them, in table order.
const TExpectedText kBuiltIn[] = {
    {u"BtnBookIndex", u"FontToolTip", u"Indice de contenidos"},
    {u"BtnBookMedia", u"FontToolTip", u"Lista de películas e interactivos"},
    {u"BtnBookDiction", u"FontToolTip", u"Indice del Diccionario"},
    {u"BtnBookAutoEva", u"FontToolTip", u"Lista de exámenes de autoevaluación"},
    {u"BtnHistPrev", u"FontToolTip", u"Anterior página visitada"},
    {u"BtnHistNext", u"FontToolTip", u"Siguiente página visitada"},
    {u"BtnPagePrev", u"FontToolTip", u"Página anterior"},
    {u"BtnPageNext", u"FontToolTip", u"Página siguiente"},
    {u"CtrlContent", u"FontToolTip", u"Materia"},
    {u"BtnClose", u"FontToolTip", u"Cerrar"},
    {u"BtnMinim", u"FontToolTip", u"Minimizar"},
    {u"BtnEdit", u"FontToolTip", u"Editar página"},
    {u"BtnClock", u"FontToolTip", u"Cronómetro"},
    {u"BtnFind", u"FontToolTip", u"Buscar"},
    {u"BtnInsert", u"FontToolTip", u"Herramientas"},
    {u"BtnZoom", u"FontToolTip", u"Visualización"},
    {u"BtnHelp", u"FontToolTip", u"Ayuda"},
    {u"BtnHome", u"FontToolTip", u"Inicio"},
    {u"BtnMail", u"FontToolTip", u"Enviar correo"},
    {u"BtnSound", u"FontToolTip", u"Sonido"},
    {u"BtnFindPage", u"FontToolTip", u"Ir a la página..."},
    {u"BtnFindText", u"FontToolTip", u"Buscar texto"},
    {u"BtnLastPage", u"FontToolTip", u"Última página leida en la sesión anterior"},
    {u"BtnFindPoint", u"FontToolTip", u"Buscar punto de lectura"},
    {u"BtnFindPostit", u"FontToolTip", u"Buscar anotación"},
    {u"BtnInsertPrint", u"FontToolTip", u"Imprimir la página actual"},
    {u"BtnInsertPoint", u"FontToolTip", u"Añadir un punto de lectura"},
    {u"BtnInsertPostit", u"FontToolTip", u"Añadir una anotación"},
    {u"BtnZoomViewer", u"FontToolTip", u"Activar / Desactivar Lupa [F9]"},
    {u"BtnZoomIn", u"FontToolTip", u"Aumentar escala [F8]"},
    {u"BtnZoomOut", u"FontToolTip", u"Disminuir escala [F7]"},
    {u"BtnZoomDefault", u"FontToolTip", u"Ampliar escala / tamaño normal [F6]"},
    {u"BtnZoomFullScr", u"FontToolTip", u"Mostrar / Ocultar paletas de herramientas [F5]"},
    {u"Postit", u"FontDlgTitle", u"Anotación"},
    {u"PostitList", u"FontPostitList", u"Anotaciones"},
    {u"PostitBtnDelete", u"FontToolTip", u"Eliminar esta anotación"},
    {u"PostitBtnEdit", u"FontToolTip", u"Modificar esta anotación"},
    {u"PostitBtnGoto", u"FontToolTip", u"Ir al la página"},
    {u"PostitDelete", u"", u"¿Desea eliminar esta anotación?"},
    {u"Points", u"FontDlgTitle", u"Puntos"},
    {u"ReadingPoint", u"FontDlgTitle", u"Punto de lectura"},
    {u"ReadingList", u"FontDlgTitle", u"Lista de Puntos de Lectura"},
    {u"ReadingDesc", u"FontDlgTitle", u"Descripción"},
    {u"SoundEnable", u"", u"Activar sonido"},
    {u"SoundDisable", u"", u"Silenciar sonido"},
    {u"Clock", u"FontDlgTitle", u"Reloj"},
    {u"ClockEdit", u"FontDlgTitle", u"Cronómetro"},
    {u"ClockElapsed1", u"FontClockNormal", u"Tiempo Transcurrido"},
    {u"ClockFinish1", u"FontClockNormal", u"Tiempo Restante"},
    {u"ClockElapsed2", u"FontClockSmall", u"Transcurrido"},
    {u"ClockFinish2", u"FontClockSmall", u"Restante"},
    {u"ClockFinish3", u"FontDlgLabel", u"Hora final"},
    {u"ClockTimeError", u"", u"La hora no es correcta."},
    {u"DialogError", u"FontDlgTitle", u"Error"},
    {u"DialogWarning", u"FontDlgTitle", u"Aviso"},
    {u"DialogTitle", u"FontDlgTitle", u"Título"},
    {u"DialogDescript", u"FontDlgLabel", u"Contenido"},
    {u"DialogOk", u"FontDlgButton", u"Aceptar"},
    {u"DialogCancel", u"FontDlgButton", u"Cancelar"},
    {u"DialogClose", u"FontDlgButton", u"Cerrar"},
    {u"DialogDelete", u"FontDlgButton", u"Eliminar"},
    {u"DialogFind", u"FontDlgButton", u"Buscar"},
    {u"DialogExit", u"FontDlgButton", u"Salir"},
    {u"DialogPrint", u"FontDlgButton", u"Imprimir"},
    {u"IndexMovie", u"", u"Películas"},
    {u"IndexFlash", u"", u"Interactivos"},
    {u"IndexWebFile", u"", u"Otros"},
    {u"TestResultNote", u"", u"La nota obtenida en la prueba es "},
    {u"TestResultTitle", u"", u"Resultado de la prueba"},
    {u"CantFindPlayer", u"", u"No hay instalado en el sistema un visor o un editor para el archivo"},
    {u"CantOpenFile", u"", u"No se puede abrir el archivo."},
    {u"CantCreateFile", u"", u"No se puede crear el archivo: "},
    {u"CantCreateInUse", u"", u"Quizás el archivo ya esté en uso."},
    {u"CantPlayAgain", u"", u"No puede volver a reproducir este archivo."},
    {u"CantPlaySound", u"", u"No se puede reproducir el sonido: este equipo no tiene salida de sonido."},
    {u"PrintTitle", u"", u"Imprimir páginas del libro"},
    {u"PrintPageNum", u"", u"Numerar las páginas a partir de"},
    {u"PrintEnumPages", u"", u"Mantener la numeración aunque no se imprima la página"},
    {u"PrintBackground", u"", u"Imprimir el fondo de las páginas"},
    {u"PrintDescription", u"", u"Imprimir pie de página"},
    {u"PrintCalcPageNum", u"", u"Calcular el número de la primera página seleccionada"},
    {u"PrintPageText", u"", u"Página"},
    {u"PrintMarginX", u"", u"Margen izquierdo (mm)"},
    {u"PrintMarginY", u"", u"Margen superior (mm)"},
    {u"PrintingTitle", u"", u"Imprimiendo..."},
    {u"PageStretch0", u"", u"Ajustar toda la página"},
    {u"PageStretch1", u"", u"Ajustar el ancho de la página"},
    {u"PageStretch2", u"", u"Ajustar el alto de la página"},
    {u"PageStretch3", u"", u"No ajustar la página"},
    {u"CantFindPage", u"", u"La página %1 no existe."},
};

using kovtest::ShownBoxes;
using kovtest::ShownLines;

// Load wraps the bytes in a read-only QBuffer and hands it to LoadFromXml. Font returns null both
// for a missing key and for an item that is not a font, through the dynamic_cast.
class LanguageTest : public ::testing::Test {
protected:
    void Load(const QByteArray& document)
    {
        QBuffer stream;
        stream.setData(document);
        stream.open(QIODevice::ReadOnly);
        language.LoadFromXml(stream);
    }
    const TLanguageFont* Font(const QString& key) { return dynamic_cast<const TLanguageFont*>(language.Find(key)); }

    TLanguage language;

private:
    kovtest::ScriptedMessageBox boxes_;
};

// The table must hold all 90 built-in items. Before any load, GetText returns empty. Keys are
// case-sensitive, so "dialogerror" finds nothing. A font key gives empty text because only text
// items carry text.
TEST_F(LanguageTest, BuiltInTextsAreTheSpanishSetVerbatim)
{
    EXPECT_EQ(std::size(kBuiltIn), 90u);
    EXPECT_EQ(language.GetText(QStringLiteral("DialogError")), QString());  // nothing before the first load
    language.LoadBuiltIn();
    for (const TExpectedText& expected : kBuiltIn) {
        const QString key = QString::fromUtf16(expected.Key);
        const auto* text = dynamic_cast<const TLanguageText*>(language.Find(key));
        ASSERT_NE(text, nullptr) << key.toStdString();
        EXPECT_EQ(text->Text, QString::fromUtf16(expected.Text)) << key.toStdString();
        EXPECT_EQ(text->FontName, QString::fromUtf16(expected.FontName)) << key.toStdString();
        EXPECT_EQ(language.GetText(key), QString::fromUtf16(expected.Text));
    }
    EXPECT_EQ(language.GetText(QStringLiteral("dialogerror")), QString());
    EXPECT_EQ(language.GetText(QStringLiteral("FontToolTip")), QString());  // a font has no text
    EXPECT_EQ(language.GetText(QStringLiteral("NoExiste")), QString());
    EXPECT_TRUE(ShownBoxes().empty());
}

// None of the five fonts is italic or underlined. FontPostitOrder is the only one that is
// anti-aliased or has a colour.
TEST_F(LanguageTest, BuiltInFonts)
{
    struct TExpectedFont {
        const char* Key;
        const char* Face;
        bool Bold, AntiAlias;
        qint32 Color;
        float Size;
    };
    const TExpectedFont fonts[] = {{"FontToolTip", "Arial narrow", false, false, 0, 9},
                                   {"FontDlgTitle", "Arial", true, false, 0, 10},
                                   {"FontDlgLabel", "Arial", true, false, 0, 10},
                                   {"FontPostitParag", "Arial", false, false, 0, 10},
                                   {"FontPostitOrder", "Arial", true, true, 0xFFD163, 12}};
    language.LoadBuiltIn();
    for (const TExpectedFont& expected : fonts) {
        const TLanguageFont* font = Font(QString::fromLatin1(expected.Key));
        ASSERT_NE(font, nullptr) << expected.Key;
        EXPECT_EQ(font->Face, QString::fromLatin1(expected.Face));
        EXPECT_EQ(font->Bold, expected.Bold);
        EXPECT_FALSE(font->Italic);
        EXPECT_FALSE(font->Underline);
        EXPECT_EQ(font->AntiAlias, expected.AntiAlias);
        EXPECT_EQ(font->Color, expected.Color);
        EXPECT_FLOAT_EQ(font->Size, expected.Size);
    }
}

// The fixture document overrides some texts and adds its own font. Keys it lacks, such as
// DialogCancel, keep their built-in text. No message box may appear for this document.
TEST_F(LanguageTest, DocumentOverridesAndBuiltInSetFillsTheRest)
{
    QFile file(kovtest::FixturePath(QStringLiteral("windows/idioma.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    language.LoadFromXml(file);
    EXPECT_TRUE(ShownBoxes().empty()) << ShownLines().join(u'\n').toStdString();
    EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Vale"));
    EXPECT_EQ(language.GetText(QStringLiteral("BtnHelp")), QStringLiteral("Ayúdame"));
    EXPECT_EQ(language.GetText(QStringLiteral("DialogCancel")), QStringLiteral("Cancelar"));
    EXPECT_EQ(language.Find(QStringLiteral("Ignorado")), nullptr);
    EXPECT_EQ(language.Find(QStringLiteral("Anidado")), nullptr);
    const TLanguageFont* own = Font(QStringLiteral("FontBoton"));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Face, QStringLiteral("Verdana"));
    EXPECT_FLOAT_EQ(own->Size, 12.5f);  // a comma reads as well as a point
    EXPECT_TRUE(own->Bold);
    EXPECT_FALSE(own->Italic);
    EXPECT_TRUE(own->Underline);
    EXPECT_FALSE(own->AntiAlias);
    EXPECT_EQ(own->Color, 0x00FF80);
    const TLanguageFont* tip = Font(QStringLiteral("FontToolTip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Face, QStringLiteral("Tahoma"));
    EXPECT_FLOAT_EQ(tip->Size, 8.5f);
    EXPECT_EQ(tip->Color, 0);  // not written as 0x...
}

// Each faulty document shows exactly one error box, whose line begins with "Language File Error|"
// and quotes the fault. For value faults, elements before the fault stay and later ones are
// dropped: with the duplicate key the first BtnHelp, "Primero", wins and DialogOk keeps "Aceptar".
// In "bad boolean" the font is the first element, so DialogTitle stays built-in. The malformed
// document keeps none of its elements: BtnHelp reads "Ayuda" although "Otro" came first.
TEST_F(LanguageTest, FaultyDocumentsShowOneMessageAndKeepWhatCameBefore)
{
    struct TCase {
        const char* Title;
        QByteArray Document;
        QString BtnHelp;      // text in force afterwards
        QString DialogTitle;  // an element before the fault, or the built-in text
        QString Says;         // part of the message
    };
    const TCase cases[] = {
        {"duplicate key",
         "<Language><String name='DialogTitle' text='Encabezado'/><String name='BtnHelp' text='Primero'/>"
         "<String name='BtnHelp' text='Segundo'/><String name='DialogOk' text='tarde'/></Language>",
         QStringLiteral("Primero"), QStringLiteral("Encabezado"), QStringLiteral("Ya existe la clave BtnHelp")},
        {"bad size",
         "<Language><String name='DialogTitle' text='Encabezado'/><Font name='F' font='Arial' size='grande'/>"
         "<String name='BtnHelp' text='tarde'/></Language>",
         QStringLiteral("Ayuda"), QStringLiteral("Encabezado"), QStringLiteral("grande")},
        {"bad boolean",
         "<Language><Font name='F' font='Arial' size='9' bold='quizas'/><String name='BtnHelp' text='x'/></Language>",
         QStringLiteral("Ayuda"), QStringLiteral("Título"), QStringLiteral("quizas")},
        {"malformed document", "<Language><String name='BtnHelp' text='Otro'/><String name='DialogOk'</Language>",
         QStringLiteral("Ayuda"), QStringLiteral("Título"), QStringLiteral("línea 1")},
    };
    for (const TCase& c : cases) {
        // Boxes are cleared per case, so each count of one belongs to a single document.
        ShownBoxes().clear();
        Load(c.Document);
        ASSERT_EQ(ShownBoxes().size(), 1u) << c.Title;
        EXPECT_TRUE(ShownLines()[0].startsWith(QStringLiteral("Language File Error|"))) << c.Title;
        EXPECT_TRUE(ShownBoxes()[0].flags & MB_ICONERROR) << c.Title;
        EXPECT_TRUE(ShownLines()[0].contains(c.Says)) << ShownLines()[0].toStdString();
        EXPECT_EQ(language.GetText(QStringLiteral("BtnHelp")), c.BtnHelp) << c.Title;
        EXPECT_EQ(language.GetText(QStringLiteral("DialogTitle")), c.DialogTitle) << c.Title;
        EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Aceptar")) << c.Title;
    }
}

// An empty document and one whose root is not Language both give the built-in set, with no
// message.
TEST_F(LanguageTest, DocumentsWithoutLanguageGiveTheBuiltInSet)
{
    for (const QByteArray& document :
         {QByteArray(), QByteArray("<Idioma><String name='DialogOk' text='Vale'/></Idioma>")}) {
        Load(document);
        EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Aceptar"));
        EXPECT_EQ(language.GetText(QStringLiteral("PageStretch3")), QStringLiteral("No ajustar la página"));
    }
    EXPECT_TRUE(ShownBoxes().empty());
}

// The second load drops everything the first added: "Propio" is gone and DialogOk returns to its
// built-in text.
TEST_F(LanguageTest, LoadingReplacesThePreviousDocument)
{
    Load("<Language><String name='Propio' text='uno'/><String name='DialogOk' text='Vale'/></Language>");
    Load("<Language><String name='DialogCancel' text='Anular'/></Language>");
    EXPECT_EQ(language.GetText(QStringLiteral("Propio")), QString());
    EXPECT_EQ(language.GetText(QStringLiteral("DialogOk")), QStringLiteral("Aceptar"));
    EXPECT_EQ(language.GetText(QStringLiteral("DialogCancel")), QStringLiteral("Anular"));
}

// Two built-in items are written under new names, Uno and Dos, and read into a fresh language. The
// text, the font colour, the bold and anti-alias flags and the size must all survive the round
// trip.
TEST_F(LanguageTest, WrittenItemsReadBackTheSame)
{
    language.LoadBuiltIn();
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.writeStartElement(QStringLiteral("Language"));
    dynamic_cast<TLanguageItem*>(language.Find(QStringLiteral("BtnZoomDefault")))
        ->WriteXml(writer, QStringLiteral("Uno"));
    dynamic_cast<TLanguageItem*>(language.Find(QStringLiteral("FontPostitOrder")))
        ->WriteXml(writer, QStringLiteral("Dos"));
    writer.writeEndElement();
    TLanguage copy;
    QBuffer stream(&document);
    stream.open(QIODevice::ReadOnly);
    copy.LoadFromXml(stream);
    EXPECT_TRUE(ShownBoxes().empty());
    EXPECT_EQ(copy.GetText(QStringLiteral("Uno")), QStringLiteral("Ampliar escala / tamaño normal [F6]"));
    const auto* font = dynamic_cast<const TLanguageFont*>(copy.Find(QStringLiteral("Dos")));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Color, 0xFFD163);
    EXPECT_TRUE(font->Bold && font->AntiAlias);
    EXPECT_FLOAT_EQ(font->Size, 12);
}

}  // namespace
