/*
 * Keeps Qt's default locale and its qtbase translator on French or German. The constructor applies
 * French and registers itself as the object ApplySchoolLanguage reaches. Apply switches both, and
 * the destructor removes the translator and restores the locale saved at construction.
 */
#include "shell/ProgramLanguage.h"

#include "core/LanguageGlobals.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>

namespace {
ProgramLanguage* current = nullptr;
}  // namespace

ProgramLanguage::ProgramLanguage()
    : m_savedDefault(QLocale())
{
    Apply(u"F");
    current = this;
}

ProgramLanguage::~ProgramLanguage()
{
    // A later object may have taken its place; only the current one clears the pointer.
    if (current == this)
        current = nullptr;
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    QLocale::setDefault(m_savedDefault);
}

QLocale ProgramLanguage::LocaleOf(QStringView langue)
{
    return IsGermanLanguage(langue) ? QLocale(QLocale::German, QLocale::Germany)
                                    : QLocale(QLocale::French, QLocale::France);
}

void ProgramLanguage::Apply(QStringView langue)
{
    QLocale::setDefault(LocaleOf(langue));
    const QString name = IsGermanLanguage(langue) ? QStringLiteral("qtbase_de") : QStringLiteral("qtbase_fr");
    // The locale is set again each time, but the translator is reloaded only when the language
    // changes.
    if (m_installed && m_translator.filePath().contains(name))
        return;
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
    // Cleared before loading, so a failed load leaves no translator counted as installed.
    m_installed = false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!m_translator.load(name, folder)) {
        qWarning().noquote() << "Qt's translations" << name << "are missing from" << folder
                             << "(package qt6-translations-l10n): Qt's own texts stay English.";
        return;
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
}

void ProgramLanguage::ApplySchoolLanguage(QStringView langue)
{
    if (current)
        current->Apply(langue);
}
