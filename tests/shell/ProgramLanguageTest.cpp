// Qt's widgets speak the school's language whatever the workstation's
// locale: the test runs under an English one, as a workstation set to
// C.UTF-8 or English would.
#include "shell/ProgramLanguage.h"
#include "MonthFirstLocale.h"
#include "core/Dialogs.h"
#include "widgets/QtDialogService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ProgramLanguageTestFile {

namespace {

// What a widget of Qt shows in the program's language.
struct ShownText {
    // Printed by SCOPED_TRACE so a failing comparison names the widget it came from.
    const char* name;
    // Builds a fresh widget on each call, so the text reflects whichever translations are
    // installed at that moment.
    std::function<QString()> read;
};

// A standard button's text comes from Qt's translations: "Cancel" in English, "Annuler" or
// "Abbrechen" under the school's language.
QString buttonText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

// The month button and the first day heading of a calendar on 13/12/2025.
QCalendarWidget* calendarOn13December(QCalendarWidget& calendar)
{
    // With week numbers hidden, cell (0, 0) of the view's model is the first weekday heading,
    // which calendarFirstDayHeading reads.
    calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar.setSelectedDate(QDate(2025, 12, 13));
    return &calendar;
}

QString calendarMonth()
{
    QCalendarWidget calendar;
    // Finds the button by Qt's internal object name; if it is absent, a marker string fails the
    // comparison readably instead of crashing.
    auto* month
        = calendarOn13December(calendar)->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    return month ? month->text() : QStringLiteral("(no month button)");
}

QString calendarFirstDayHeading()
{
    QCalendarWidget calendar;
    auto* view = calendarOn13December(calendar)->findChild<QAbstractItemView*>(
        QStringLiteral("qt_calendar_calendarview"));
    return view ? view->model()->index(0, 0).data().toString() : QStringLiteral("(no view)");
}

QString editMenuFirstText()
{
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    // Takes the menu's first action and removes the mnemonic ampersand and the shortcut after the
    // tab, so "&Annuler\tCtrl+Z" becomes "Annuler".
    return menu->actions().value(0)->text().remove(u'&').section(u'\t', 0, 0);
}

// The date column of the program's file dialog for a file of 13/12/2025
// 18:30, read while the dialog is on screen.
QString fileDialogDate()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("lettre.orvo")));
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("(no file)");
    // A fixed modification time lets the expected date column be written out: "13/12/2025 18:30"
    // in French, "13.12.25 18:30" in German.
    file.setFileTime(QDateTime(QDate(2025, 12, 13), QTime(18, 30)), QFileDevice::FileModificationTime);
    file.close();
    QString shown = QStringLiteral("(no dialog)");
    // openFileName blocks until the dialog closes, so this timer fires inside the dialog's own
    // event loop and writes shown before openFileName returns.
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        // The file list is read by a thread of Qt's.
        QElapsedTimer waited;
        waited.start();
        // Polls for up to 5 seconds, letting events run 50 ms at a time, until the file's row
        // appears; otherwise shown keeps "(no dialog)".
        while (view && waited.elapsed() < 5000) {
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            const QModelIndexList found = first.isValid() ? view->model()->match(first, Qt::DisplayRole,
                                              QStringLiteral("lettre.orvo"), 1, Qt::MatchExactly)
                                                          : QModelIndexList();
            if (!found.isEmpty()) {
                // Column 3 of the file system model is the modification date.
                shown = found.first().siblingAtColumn(3).data().toString();
                break;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // Closing the dialog lets openFileName return, so the test does not hang.
        dialog->reject();
    });
    QtDialogService dialogs;
    FileDialogOptions options;
    options.directory = folder.path();
    dialogs.openFileName(options);
    return shown;
}

// The expected list of each LanguageCase follows this order.
const ShownText shownTexts[] = {
    {"the calendar's month", calendarMonth},
    {"the calendar's first day", calendarFirstDayHeading},
    {"a standard button", [] { return buttonText(QDialogButtonBox::Cancel); }},
    {"an edit's context menu", editMenuFirstText},
    {"the file dialog's dates", fileDialogDate},
};

struct LanguageCase {
    const char16_t* langue;
    QStringList expected;  // in the order of shownTexts
};

TEST(ProgramLanguage, QtsWidgetsSpeakTheSchoolsLanguageWhateverTheWorkstationsLocale)
{
    const LanguageCase cases[] = {
        {u"F",
            {QStringLiteral("décembre"), QStringLiteral("lun."), QStringLiteral("Annuler"),
                QStringLiteral("Annuler"), QStringLiteral("13/12/2025 18:30")}},
        {u"D",
            {QStringLiteral("Dezember"), QStringLiteral("Mo."), QStringLiteral("Abbrechen"),
                QStringLiteral("Rückgängig"), QStringLiteral("13.12.25 18:30")}},
    };
    // Held for the whole test; english records the default locale so the check after each language
    // can show it was restored.
    const MonthFirstLocale workstation;
    const QLocale english = QLocale();
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.langue).toStdString());
        {
            // The school's language holds only while this object lives; leaving the block must
            // bring back the default locale and Qt's English texts.
            ProgramLanguage language;
            // Without Qt's translation files no text can match, so the case stops here.
            ASSERT_TRUE(language.hasQtTexts()) << "qt6-translations-l10n is not installed";
            ProgramLanguage::ApplySchoolLanguage(c.langue);
            for (std::size_t i = 0; i < std::size(shownTexts); ++i) {
                SCOPED_TRACE(shownTexts[i].name);
                EXPECT_EQ(shownTexts[i].read(), c.expected.at(static_cast<qsizetype>(i)));
            }
        }
        // The workstation's locale and Qt's English come back with its end.
        EXPECT_EQ(QLocale(), english);
        EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
    }
}

}  // namespace

}  // namespace ProgramLanguageTestFile
