/*
 * Drives the program's dialogs through the real Qt dialog service by showing them modally and
 * acting on them from a zero-delay timer that runs inside the modal loop. Each test queues its
 * actions with WhenModal before the call that shows the dialog. The queued code finds the active
 * modal dialog, acts on it, and closes it with -1 if it is still open, so the showing call
 * returns. The QtDialogs fixture installs a QtDialogService for each test and removes it
 * afterwards. The TaskDialog tests construct the dialog directly instead. Controls are found by
 * object name.
 */
#include "core/Dialogs.h"
#include "widgets/DialogMessage.h"
#include "widgets/QtDialogService.h"
#include "widgets/TaskDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace DialogsTestFile {

namespace {
// Runs `act` on the modal dialog once its event loop runs. A dialog that the
// actions leave open is closed with the answer -1, so a failing test never
// hangs in the modal loop.
void WhenModal(std::function<void(QDialog*)> act)
{
    // A zero-delay single shot fires on the next pass of the event loop, which is the modal loop
    // the dialog starts. WhenModal must therefore be called before the function that shows the
    // dialog.
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog is shown";
            return;
        }
        act(dialog);
        // done(-1) ends the modal loop even when the actions failed to close the dialog, so the
        // showing call returns -1.
        if (dialog->isVisible())
            dialog->done(-1);
    });
}

template <typename T> T* Child(QWidget* parent, const QString& name)
{
    T* child = parent->findChild<T*>(name);
    // A missing child is recorded as a non-fatal failure naming the child, and the test goes on
    // with the null result.
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

template <typename T> T* Child(QWidget* parent, const char* name)
{
    return Child<T>(parent, QString::fromLatin1(name));
}

void Click(QWidget* parent, const QString& name)
{
    // When the button is missing, the failure is already recorded and the click is skipped.
    if (auto* button = Child<QAbstractButton>(parent, name))
        QTest::mouseClick(button, Qt::LeftButton);
}

void Click(QWidget* parent, const char* name)
{
    Click(parent, QString::fromLatin1(name));
}

// A click on the first characters of a label whose text begins with a link.
void ClickLinkOf(QLabel* label)
{
    // A part just shown gets its geometry from the pending layout request.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Three pixels in from the left and half a line down lands on the first characters of the
    // first line, where the link begins.
    const QRect contents = label->contentsRect();
    QTest::mouseClick(label, Qt::LeftButton, {},
        QPoint(contents.left() + 3, contents.top() + label->fontMetrics().height() / 2));
}

QImage ImageOf(const QPixmap& pixmap)
{
    // Both sides of a comparison are converted to one format, so QImage equality compares the
    // pixels.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The program's dialogs shown for real, as the service installed.
class QtDialogs : public ::testing::Test {
protected:
    // Every Dialogs() call in a QtDialogs test goes to m_service. TearDown uninstalls the service
    // before the fixture destroys it.
    void SetUp() override { SetDialogService(&m_service); }
    void TearDown() override { SetDialogService(nullptr); }

    QtDialogService m_service;
};

// --- task dialog -------------------------------------------------------------

TEST_F(QtDialogs, CustomButtonsAnswerFromOneHundredUp)
{
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        QStringList captions;
        WhenModal([&](QDialog* dialog) {
            for (int i = 0; i < 3; ++i)
                captions << Child<QPushButton>(dialog, QStringLiteral("taskButton%1").arg(i))->text();
            Click(dialog, QStringLiteral("taskButton%1").arg(index));
        });
        const int answer = ShowTaskDialog(TaskDialogIcon::Warning, QStringLiteral("Titre"),
            QStringLiteral("Texte"), {QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")});
        // The first custom button answers mrCustom1, and each later one answers the next value.
        EXPECT_EQ(answer, mrCustom1 + index);
        EXPECT_EQ(
            captions, QStringList({QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois")}));
    }
}

TEST_F(QtDialogs, ConfirmationAnswersOuiOrNon)
{
    // In a confirmation, button 0 is Oui and answers mrCustom1, and button 1 is Non and answers
    // mrCustom2.
    const std::pair<const char*, int> cases[] = {{"taskButton0", mrCustom1}, {"taskButton1", mrCustom2}};
    for (const auto& [button, expected] : cases) {
        SCOPED_TRACE(button);
        QString heading, question, oui, non;
        WhenModal([&](QDialog* dialog) {
            heading = Child<QLabel>(dialog, "taskHeading")->text();
            question = Child<QLabel>(dialog, "taskText")->text();
            oui = Child<QPushButton>(dialog, "taskButton0")->text();
            non = Child<QPushButton>(dialog, "taskButton1")->text();
            Click(dialog, button);
        });
        EXPECT_EQ(ShowConfirmation(QStringLiteral("Supprimer l'élève ?")), expected);
        EXPECT_EQ(heading, QStringLiteral("Confirmation"));
        EXPECT_EQ(question, QStringLiteral("Supprimer l'élève ?"));
        EXPECT_EQ(oui, QStringLiteral("Oui"));
        EXPECT_EQ(non, QStringLiteral("Non"));
    }
}

TEST_F(QtDialogs, ConfirmationCannotBeDismissed)
{
    bool openAfterEscape = false;
    bool openAfterClose = false;
    // Neither Escape nor close() may end the confirmation. Only the Non button then closes it.
    WhenModal([&](QDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        openAfterEscape = dialog->isVisible();
        dialog->close();
        openAfterClose = dialog->isVisible();
        Click(dialog, "taskButton1");
    });
    EXPECT_EQ(ShowConfirmation(QStringLiteral("Continuer ?")), mrCustom2);
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
}

// A dialog whose buttons include one that cancels: Escape and the window's
// close button answer as that button does.
TEST_F(QtDialogs, ADismissAnswerLetsEscapeAndTheCloseButtonCancel)
{
    // Both ways are tried with the same options. Each must answer dismissAnswer, which is here the
    // answer of the Annuler button.
    const std::pair<const char*, std::function<void(QDialog*)>> ways[] = {
        {"Escape", [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }},
        {"the window's close", [](QDialog* dialog) { dialog->close(); }},
    };
    TaskDialogOptions options;
    options.icon = TaskDialogIcon::Error;
    options.text = QStringLiteral("Le serveur ne répond pas.");
    options.buttons = {QStringLiteral("Réessayer"), QStringLiteral("Annuler")};
    options.dismissAnswer = mrCustom2;
    for (const auto& [what, dismiss] : ways) {
        SCOPED_TRACE(what);
        WhenModal(dismiss);
        EXPECT_EQ(Dialogs().taskDialog(options), mrCustom2);
    }
    const Qt::WindowFlags flags = TaskDialog(options).windowFlags();
    // Either the window keeps its default decorations or it asks for a close button explicitly.
    // With dismissAnswer set to mrNone, the close button hint must be absent.
    EXPECT_TRUE(!flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint));

    options.dismissAnswer = mrNone;
    EXPECT_FALSE(TaskDialog(options).windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(QtDialogs, InformationHasOneButtonOk)
{
    QString heading;
    QStringList buttons;
    QImage icon;
    WhenModal([&](QDialog* dialog) {
        heading = Child<QLabel>(dialog, "taskHeading")->text();
        // Every push button in the dialog is collected, so an extra hidden or unnamed button would
        // fail the single-Ok expectation.
        for (const QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons << button->text();
        icon = ImageOf(Child<QLabel>(dialog, "taskIcon")->pixmap());
        Click(dialog, "taskButton0");
    });
    ShowInformation(QStringLiteral("Les données ont été enregistrées."));
    EXPECT_EQ(heading, QStringLiteral("Information"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("Ok")});
    // The icon is compared pixel by pixel with the style's information icon at the style's
    // message-box icon size.
    const int size = qApp->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    EXPECT_EQ(
        icon, ImageOf(qApp->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size)));
}

TEST_F(QtDialogs, StandardOkAnswersOkAndEscapeToo)
{
    WhenModal([](QDialog* dialog) { Click(dialog, "okButton"); });
    // An empty heading and no custom buttons give a standard Ok button, named okButton. Escape on
    // that dialog also answers mrOk.
    EXPECT_EQ(ShowTaskDialog(TaskDialogIcon::Error, QString(), QStringLiteral("Erreur")), mrOk);
    WhenModal([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(ShowTaskDialog(TaskDialogIcon::Error, QString(), QStringLiteral("Erreur")), mrOk);
}

TEST_F(QtDialogs, LinkCallsTheHandlerAndTheDialogStaysOpen)
{
    QStringList links;
    bool openAfterLink = false;
    // The detail label is hidden until the toggle is clicked, so its link is clicked only after
    // that. A link click must leave the dialog open.
    WhenModal([&](QDialog* dialog) {
        ClickLinkOf(Child<QLabel>(dialog, "taskText"));
        openAfterLink = dialog->isVisible();
        Click(dialog, "detailToggle");
        ClickLinkOf(Child<QLabel>(dialog, "detailText"));
        Click(dialog, "taskButton0");
    });
    const int answer = ShowTaskDialog(
        TaskDialogIcon::Error, QStringLiteral("Erreur de connexion au serveur ORVO"),
        QStringLiteral("<a href=\"serveur\">Changer de serveur ORVO</a><BR>Le serveur ne répond pas."),
        {QStringLiteral("Réessayer"), QStringLiteral("Annuler")},
        [&links](const QString& link) { links << link; },
        QStringLiteral("<a href=\"detail\">Message de la base de données</a>"));
    EXPECT_EQ(answer, mrCustom1);
    // Each href reaches the handler as written, in the order the links were clicked. Réessayer,
    // button 0, then answers mrCustom1.
    EXPECT_EQ(links, QStringList({QStringLiteral("serveur"), QStringLiteral("detail")}));
    EXPECT_TRUE(openAfterLink);
}

TEST(TaskDialog, DetailToggleSwitchesItsCaption)
{
    TaskDialogOptions options;
    options.text = QStringLiteral("Texte");
    options.detail = QStringLiteral("Détail technique");
    TaskDialog dialog(options);
    dialog.show();
    auto* toggle = Child<QToolButton>(&dialog, "detailToggle");
    auto* detail = Child<QLabel>(&dialog, "detailText");
    ASSERT_TRUE(toggle && detail);
    EXPECT_EQ(toggle->text(), QStringLiteral("Afficher plus d'informations"));
    EXPECT_FALSE(detail->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), QStringLiteral("Afficher moins d'informations"));
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->text(), QStringLiteral("Détail technique"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), QStringLiteral("Afficher plus d'informations"));
    EXPECT_FALSE(detail->isVisible());
}

TEST(TaskDialog, BlankDetailHasNoToggle)
{
    TaskDialogOptions options;
    // A detail made only of whitespace counts as none, so no toggle is created.
    options.detail = QStringLiteral("  \n ");
    TaskDialog dialog(options);
    EXPECT_EQ(dialog.findChild<QToolButton*>(QStringLiteral("detailToggle")), nullptr);
}

TEST(TaskDialog, HeadingIsPlainTextAndHiddenWhenEmpty)
{
    TaskDialogOptions options;
    options.heading = QStringLiteral("<img src=\"/etc/x.png\"><b>Dupont</b>");
    TaskDialog dialog(options);
    dialog.show();
    auto* heading = Child<QLabel>(&dialog, "taskHeading");
    ASSERT_TRUE(heading);
    // The heading holds markup. Plain text format shows it as typed instead of rendering it.
    EXPECT_EQ(heading->textFormat(), Qt::PlainText);
    EXPECT_TRUE(heading->isVisible());

    // Default options have an empty heading. Its label exists but is hidden.
    TaskDialog noHeading(TaskDialogOptions{});
    noHeading.show();
    EXPECT_FALSE(Child<QLabel>(&noHeading, "taskHeading")->isVisible());
}

TEST(TaskDialog, TextLineBreaksAreKept)
{
    TaskDialogOptions options;
    options.text = QStringLiteral("Première ligne\nSeconde ligne");
    TaskDialog dialog(options);
    // A newline in the text comes back as a <br> tag in the label's text.
    EXPECT_EQ(Child<QLabel>(&dialog, "taskText")->text(), QStringLiteral("Première ligne<br>Seconde ligne"));
}

// A message naming a file of a long name, as a backup to it reports.
TEST_F(QtDialogs, ALongWordWrapsSoThatTheMessageAndItsButtonStayOnTheScreen)
{
    // A single word of 250 letters cannot wrap at a space.
    const QString message
        = QStringLiteral("La sauvegarde de la base de données est terminée : /srv/sauvegardes/")
        + QString(250, u'a') + QStringLiteral(".orvo");
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The same message goes through the task dialog and through the plain message box. For each,
    // the frame must fit the available width, and the Ok button must lie on the screen and take a
    // click.
    const struct {
        const char* kind;
        std::function<void()> show;
        std::function<QAbstractButton*(QDialog*)> button;
    } cases[] = {
        {"task dialog", [&] { ShowInformation(message); },
            [](QDialog* dialog) { return Child<QPushButton>(dialog, "taskButton0"); }},
        {"message box", [&] { Dialogs().messageBox(message); },
            [](QDialog* dialog) { return qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Ok); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        QRect shown;
        QRect button;
        bool pressed = false;
        WhenModal([&](QDialog* dialog) {
            shown = dialog->frameGeometry();
            QAbstractButton* ok = c.button(dialog);
            ASSERT_NE(ok, nullptr);
            // The button's rectangle is taken in global coordinates, the same coordinates as the
            // screen's available geometry.
            button = QRect(ok->mapToGlobal(QPoint()), ok->size());
            // pressed shows that the click reached the button itself.
            QObject::connect(ok, &QAbstractButton::clicked, ok, [&pressed] { pressed = true; });
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        c.show();
        EXPECT_TRUE(pressed);
        EXPECT_LE(shown.width(), available.width());
        EXPECT_GE(button.left(), available.left());
        EXPECT_LE(button.right(), available.right());
        EXPECT_GE(button.top(), available.top());
        EXPECT_LE(button.bottom(), available.bottom());
    }
}

TEST(TaskDialog, ALongWordKeepsItsTextTheMarkupAndTheShortWords)
{
    const QString link = QStringLiteral("<a href=\"fichier:1\">");
    const QString html = QStringLiteral("Voir ") + link + QString(120, u'b') + QStringLiteral("</a> &amp; ")
        + QStringLiteral("C:\\dossier\\") + QString(80, u'c') + QStringLiteral("&eacute;") + QString(80, u'c')
        + QStringLiteral(" fin");
    TaskDialogOptions options;
    options.text = html;
    TaskDialog dialog(options);
    QString shown = Child<QLabel>(&dialog, "taskText")->text();
    const QFontMetrics metrics = Child<QLabel>(&dialog, "taskText")->fontMetrics();

    // Only the wide words have break opportunities, outside tags and
    // entities: the link and the accent are intact, the text unchanged.
    const QString breaks(QChar(0x200B));
    // U+200B is a zero-width space, an invisible break point. The shown text keeps the link tag,
    // the entity and the short words. Removing the break points must give back the exact HTML.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Voir ") + link)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(" fin"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("&eacute;")));
    EXPECT_TRUE(shown.contains(QStringLiteral("\\") + breaks)) << "a break after the separator";
    EXPECT_EQ(QString(shown).remove(breaks), html);
    // At a width of 10000 no word is too wide, so the text comes back unchanged.
    EXPECT_EQ(WithBreakableWords(html, metrics, 10000), html);

    // Each piece fits the width it was broken for.
    QString narrow = WithBreakableWords(html, metrics, 100);
    // Tags are removed and each entity is replaced by M, a wide letter. What remains is then split
    // at spaces and break points, so each measured piece is a run drawn between two break points.
    narrow.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    narrow.replace(QRegularExpression(QStringLiteral("&[a-z]+;")), QStringLiteral("M"));
    for (const QString& piece : narrow.split(QRegularExpression(QStringLiteral("[ ") + breaks + u']')))
        EXPECT_LE(metrics.horizontalAdvance(piece), 100) << piece.toStdString();
}

struct IconCase {
    TaskDialogIcon kind;
    QStyle::StandardPixmap pixmap;
};

TEST(TaskDialog, IconFollowsTheKind)
{
    const IconCase cases[] = {
        {TaskDialogIcon::Warning, QStyle::SP_MessageBoxWarning},
        {TaskDialogIcon::Error, QStyle::SP_MessageBoxCritical},
        {TaskDialogIcon::Information, QStyle::SP_MessageBoxInformation},
        {TaskDialogIcon::Question, QStyle::SP_MessageBoxQuestion},
    };
    const int size = qApp->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    for (const IconCase& c : cases) {
        // The kind is cast to int so the trace can print it.
        SCOPED_TRACE(int(c.kind));
        TaskDialogOptions options;
        options.icon = c.kind;
        TaskDialog dialog(options);
        EXPECT_EQ(ImageOf(Child<QLabel>(&dialog, "taskIcon")->pixmap()),
            ImageOf(qApp->style()->standardIcon(c.pixmap).pixmap(size, size)));
    }
}

// --- input dialog ------------------------------------------------------------

struct InputCase {
    const char* name;
    QString typed;
    std::function<void(QDialog*)> close;
    // close either accepts or cancels the dialog. answer is empty when the dialog was cancelled.
    std::optional<QString> answer;  // nothing: cancelled
};

TEST_F(QtDialogs, InputAnswersTheTypedTextWithOkAndNothingWhenCancelled)
{
    const auto ok = [](QDialog* dialog) { Click(dialog, "okButton"); };
    const InputCase cases[] = {
        {"Ok", QStringLiteral("SRV-ECOLE"), ok, QStringLiteral("SRV-ECOLE")},
        // An emptied line is an answer of its own, not a Cancel.
        {"Ok on an empty line", QString(), ok, QString()},
        {"Cancel", QStringLiteral("SRV-ECOLE"), [](QDialog* dialog) { Click(dialog, "cancelButton"); },
            std::nullopt},
        {"Escape", QStringLiteral("SRV-ECOLE"),
            [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, std::nullopt},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString selected;
        WhenModal([&](QDialog* dialog) {
            auto* edit = Child<QLineEdit>(dialog, "inputEdit");
            selected = edit->selectedText();
            // The initial text is selected: typing replaces it, Delete empties the line.
            if (c.typed.isEmpty())
                QTest::keyClick(edit, Qt::Key_Delete);
            else
                QTest::keyClicks(edit, c.typed);
            c.close(dialog);
        });
        // The fourth argument is the initial text, which must show selected. The last argument is
        // the footer, empty here.
        const std::optional<QString> answer = ShowInputDialog(QStringLiteral("Serveur"),
            QStringLiteral("Nom du serveur ORVO :"), QString(), QStringLiteral("ancien"), QString());
        // Presence is compared first, and the text only when both answers hold one.
        EXPECT_EQ(answer.has_value(), c.answer.has_value());
        if (answer && c.answer) {
            EXPECT_EQ(*answer, *c.answer);
        }
        EXPECT_EQ(selected, QStringLiteral("ancien"));
    }
}

TEST_F(QtDialogs, InputFooterShownOnlyWhenGiven)
{
    // A footer of only spaces counts as none: the label must be absent or hidden. Neither case may
    // give the input dialog a detail toggle.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("Le nom sera enregistré pour tous les utilisateurs."), true},
        {QStringLiteral("   "), false},
    };
    for (const auto& [footer, shown] : cases) {
        SCOPED_TRACE(footer.toStdString());
        const QLabel* text = nullptr;
        QString caption;
        bool visible = false;
        // hasToggle starts true, so the expectation below fails unless the dialog was actually
        // inspected.
        bool hasToggle = true;
        WhenModal([&](QDialog* dialog) {
            text = dialog->findChild<QLabel*>(QStringLiteral("footerText"));
            visible = text && text->isVisible();
            caption = text ? text->text() : QString();
            hasToggle = dialog->findChild<QToolButton*>(QStringLiteral("detailToggle")) != nullptr;
            Click(dialog, "okButton");
        });
        ShowInputDialog(QStringLiteral("Serveur"), QStringLiteral("Nom :"), QString(), QString(), footer);
        EXPECT_EQ(visible, shown);
        EXPECT_FALSE(hasToggle);
        if (shown) {
            EXPECT_EQ(caption, footer);
        }
    }
}

// --- plain message boxes and file pickers -------------------------------------

struct QuestionCase {
    const char* name;
    QuestionButtons buttons;
    std::function<void(QMessageBox*)> answer;
    int expected;
};

TEST_F(QtDialogs, QuestionBoxAnswersInFrench)
{
    // click builds an action that presses one standard button of the box.
    const auto click = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox* box) { QTest::mouseClick(box->button(which), Qt::LeftButton); };
    };
    const auto escape = [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); };
    // Without a Cancel button, Escape answers No. With one, Escape answers Cancel.
    const QuestionCase cases[] = {
        {"Yes", QuestionButtons::YesNo, click(QMessageBox::Yes), mrYes},
        {"No", QuestionButtons::YesNo, click(QMessageBox::No), mrNo},
        {"EscapeWithoutCancelIsNo", QuestionButtons::YesNo, escape, mrNo},
        {"Cancel", QuestionButtons::YesNoCancel, click(QMessageBox::Cancel), mrCancel},
        {"EscapeIsCancel", QuestionButtons::YesNoCancel, escape, mrCancel},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList captions;
        WhenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            for (const QAbstractButton* button : box->buttons())
                captions << button->text();
            c.answer(box);
        });
        EXPECT_EQ(
            Dialogs().questionBox(QStringLiteral("Enregistrer les modifications ?"), c.buttons), c.expected);
        // The captions are sorted so the check does not depend on the order the box lists its
        // buttons. Annuler is prepended because it sorts first.
        captions.sort();
        QStringList expected{QStringLiteral("Non"), QStringLiteral("Oui")};
        if (c.buttons == QuestionButtons::YesNoCancel)
            expected.prepend(QStringLiteral("Annuler"));
        EXPECT_EQ(captions, expected);
    }
}

TEST_F(QtDialogs, MessageBoxShowsPlainText)
{
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    WhenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // The angle brackets must appear as typed, not be read as a tag.
    Dialogs().messageBox(QStringLiteral("Classe <5A> introuvable"));
    EXPECT_EQ(shown, QStringLiteral("Classe <5A> introuvable"));
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(QtDialogs, SavePickerAddsTheDefaultSuffix)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileDialogOptions options;
    options.caption = QStringLiteral("Sauvegarde");
    options.directory = folder.path();
    options.filter = QStringLiteral("Orvo backup file (*.orvo)");
    options.defaultSuffix = QStringLiteral("orvo");

    WhenModal([](QDialog* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        // The name is selected without its suffix. The answer must be ecole.orvo in the starting
        // folder.
        picker->selectFile(QStringLiteral("ecole"));
        // The cast reaches accept through QDialog's public declaration, and virtual dispatch still
        // runs the file dialog's own override.
        static_cast<QDialog*>(picker)->accept();
    });
    EXPECT_EQ(QDir::cleanPath(Dialogs().saveFileName(options)),
        QDir(folder.path()).filePath(QStringLiteral("ecole.orvo")));

    // A rejected dialog answers an empty string.
    WhenModal([](QDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(Dialogs().openFileName(options), QString());
}
// A file dialog opens where the user keeps his documents: the last folder
// he chose a file in, else his home folder; never the folder the program
// was started from. A page's own folder comes first.
TEST_F(QtDialogs, FileDialogsOpenInTheLastFolderUsedElseTheHomeFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    for (const char* sub : {"home", "started", "documents", "page"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(sub)));
    const QString home = root.filePath(QStringLiteral("home"));
    const QString documents = root.filePath(QStringLiteral("documents"));
    const QString logo = QDir(documents).filePath(QStringLiteral("logo.bmp"));
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // HOME and the current folder are saved and redirected into the temporary tree. QDir::homePath
    // reads HOME on Unix-like systems, so every expected folder is known.
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldCurrent = QDir::currentPath();
    qputenv("HOME", QFile::encodeName(home));
    QDir::setCurrent(root.filePath(QStringLiteral("started")));

    QStringList opened;
    const auto openedIn = [&opened](QDialog* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        // A dialog that is not a file dialog records an empty entry, so the final list comparison
        // shows it.
        opened.append(picker ? QDir::cleanPath(picker->directory().absolutePath()) : QString());
    };
    WhenModal([&](QDialog* dialog) {
        openedIn(dialog);
        qobject_cast<QFileDialog*>(dialog)->selectFile(logo);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    // With no folder used yet, the first dialog opens in home and picks the file in documents.
    EXPECT_EQ(QDir::cleanPath(Dialogs().openFileName({})), logo);
    WhenModal([&](QDialog* dialog) {
        openedIn(dialog);
        dialog->reject();
    });
    // The save dialog opens in documents, the folder of the file just chosen.
    EXPECT_EQ(Dialogs().saveFileName({}), QString());
    FileDialogOptions page;
    page.directory = root.filePath(QStringLiteral("page"));
    WhenModal([&](QDialog* dialog) {
        openedIn(dialog);
        dialog->reject();
    });
    // The folder picker's own directory comes first, and it opens there.
    EXPECT_EQ(Dialogs().directoryName(page), QString());
    // A dialog cancelled leaves the last folder as it was.
    WhenModal([&](QDialog* dialog) {
        openedIn(dialog);
        dialog->reject();
    });
    EXPECT_EQ(Dialogs().saveFileName({}), QString());

    QDir::setCurrent(oldCurrent);
    qputenv("HOME", oldHome);
    // Home, then documents, then the page's folder, then documents again. Neither the page's
    // folder nor a cancelled dialog replaces the remembered folder.
    EXPECT_EQ(opened, (QStringList{home, documents, page.directory, documents}));
}

TEST_F(QtDialogs, FolderPickerAnswersTheFolderItsButtonChooses)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString carnets = QDir(folder.path()).filePath(QStringLiteral("carnets"));
    ASSERT_TRUE(QDir().mkpath(carnets));
    FileDialogOptions options;
    options.caption = QStringLiteral("Dossier du carnet de notes");
    options.directory = folder.path();

    WhenModal([&carnets](QDialog* dialog) {
        auto* picker = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(picker, nullptr);
        // The picker must choose folders. It is moved into carnets, and Open is clicked with no
        // file selected.
        EXPECT_EQ(picker->fileMode(), QFileDialog::Directory);
        picker->setDirectory(carnets);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* choose = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(choose, nullptr);
        QTest::mouseClick(choose, Qt::LeftButton);
    });
    EXPECT_EQ(QDir::cleanPath(Dialogs().directoryName(options)), QDir::cleanPath(carnets));

    WhenModal([](QDialog* dialog) { dialog->reject(); });
    // A rejected folder picker answers an empty string.
    EXPECT_EQ(Dialogs().directoryName(options), QString());
}
}  // namespace

}  // namespace DialogsTestFile
