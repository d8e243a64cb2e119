#pragma once

#include <QTranslator>

// Qt's own texts (standard buttons, file dialogs, context menus, the usage
// lines of the command line) in French, the language of the interface,
// from the translations that come with Qt (Debian: qt6-translations-l10n).
// Installed for as long as the object lives; without the translations the
// texts stay English and a warning goes to the log.
class QtFrenchTexts {
public:
    QtFrenchTexts();
    ~QtFrenchTexts();
    QtFrenchTexts(const QtFrenchTexts&) = delete;
    QtFrenchTexts& operator=(const QtFrenchTexts&) = delete;

    bool isInstalled() const { return m_installed; }

private:
    QTranslator m_translator;
    bool m_installed = false;
};
