// Qt's own dialogs and standard buttons speak Spanish inside the reader.
#include "reader/app/QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(QtTranslationsTest, QtsOwnTextsAreSpanish)
{
    ASSERT_TRUE(LoadQtTranslations());
    // A second call is expected to report success as well, not to fail on a translator already
    // installed.
    EXPECT_TRUE(LoadQtTranslations()) << "a second call keeps the one translator";
    struct Case {
        const char* context;
        const char* text;
        const char* spanish;
    };
    // Each case pairs a Qt translation context and English source with the expected Spanish; an
    // unmatched lookup returns the source text, so a failure shows the English.
    for (const Case& c : {Case{"QPlatformTheme", "Cancel", "Cancelar"}, Case{"QPlatformTheme", "Open", "Abrir"},
                          Case{"QPrintDialog", "Print", "Imprimir"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QCoreApplication::translate(c.context, c.text), QString::fromUtf8(c.spanish));
    }
}

}  // namespace
