/*
 * Loads qtbase_fr from Qt's translation folder and installs it for the object's life; m_installed
 * records whether installing succeeded, so the destructor removes only a translator it installed.
 */
#include "shell/QtTranslations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>

QtFrenchTexts::QtFrenchTexts()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!m_translator.load(QStringLiteral("qtbase_fr"), folder)) {
        qWarning().noquote() << "Qt's French translations are missing from" << folder
                             << "(package qt6-translations-l10n): Qt's own texts stay English.";
        return;
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
}

QtFrenchTexts::~QtFrenchTexts()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}
