/*
 * Installs Qt's Spanish translations of its own texts once; a load that fails installs nothing, so
 * a later call tries again.
 */
#include "reader/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool LoadQtTranslations()
{
    // Once per application: the translator lives as the application's child.
    static QPointer<QTranslator> installed;
    // The pointer turns null when its owning application is destroyed, so a new application object
    // gets its own translator.
    if (installed)
        return true;
    auto translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
