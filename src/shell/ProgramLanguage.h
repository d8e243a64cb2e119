#pragma once

#include <QLocale>
#include <QStringView>
#include <QTranslator>

// The program's language, whatever the workstation's locale: Qt's default
// locale (the day and month names of calendars and date edits, the dates of
// the file dialog) and Qt's own texts (standard buttons, context menus,
// file dialogs, the usage lines of the command line), from the translations
// that come with Qt (Debian: qt6-translations-l10n). French from the start,
// the school's language ("D": German) once it is known.
//
// Set for as long as the object lives; the former default locale comes back
// with its end. Without Qt's translations Qt's texts stay English and a
// warning goes to the log.
class ProgramLanguage {
public:
    ProgramLanguage();
    ~ProgramLanguage();
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

    // Takes the school's language ("D" German, anything else French).
    void Apply(QStringView langue);
    // Whether Qt's texts are translated.
    bool hasQtTexts() const { return m_installed; }

    // The school's language for the program's object, when one lives.
    static void ApplySchoolLanguage(QStringView langue);
    // The locale of a school's language.
    static QLocale LocaleOf(QStringView langue);

private:
    QLocale m_savedDefault;
    QTranslator m_translator;
    bool m_installed = false;
};
