// What enters the template editor passes a template's bounds by every way
// it comes: pasted by "Coller", "Coller spécial", Ctrl+V or dropped, a
// picture, a save. Content beyond them is refused with a message, the typed
// template untouched; pictures are kept at the resolution printing needs,
// and a template refused at opening is never saved over by its empty page.
#include "EditorFixture.h"
#include "core/Dialogs.h"
#include "documents/EmbeddedImages.h"
#include "widgets/QtDialogService.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QLinearGradient>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace EditorContentTestFile {

using namespace Qt::StringLiterals;

namespace {

// Builds depth tables, each nested in the single cell of the one around it, with x in the
// innermost cell. Nested(2) is two runs of opening table, row and cell tags, then x, then two runs
// of closing tags. The cases use it to pass the nesting bound by one or by far.
QString Nested(int depth)
{
    return u"<table><tr><td>"_s.repeated(depth) + u"x"_s + u"</td></tr></table>"_s.repeated(depth);
}

// Offers the content both as HTML and as plain text, so that answering "Oui" leaves a text to
// paste; the default text is x. The caller owns the new object until enter() hands it to the
// clipboard or deletes it after a drop.
QMimeData* Html(const QString& html, const QString& text = u"x"_s)
{
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    return data;
}

// A photograph as a phone takes it: smooth shades and shapes.
QImage Photo(int width, int height)
{
    // Seed 3 draws the same picture on every run: a diagonal gradient under 200 ellipses, each a
    // twentieth of the picture's width and height. JPEG compresses content like this well.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, width, height);
    shade.setColorAt(0, QColor(30, 60, 160));
    shade.setColorAt(1, QColor(230, 200, 90));
    painter.fillRect(image.rect(), shade);
    QRandomGenerator random(3);
    for (int i = 0; i < 200; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 160, 200));
        painter.drawEllipse(random.bounded(width), random.bounded(height), width / 20, height / 20);
    }
    return image;
}

// Each pixel gets random bits from a generator seeded with 5, with the alpha byte forced to
// opaque. The picture therefore has no transparency but leaves little to compress.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(5);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    return image;
}

// The pictures of a document: their stored kind and pixels, and the size
// they are shown at.
struct TStoredPicture {
    QString kind;
    QSize pixels;
    QSizeF shown;
};

// Walks every fragment of every block and keeps those with an image format. The kind is the image
// name up to its first semicolon, less its first five characters, so a name starting
// data:image/png; gives image/png. The pixel size comes from EmbeddedImageSize and the shown size
// from the format's width and height.
QList<TStoredPicture> StoredPictures(const QTextDocument& document)
{
    QList<TStoredPicture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            const QString name = image.name();
            pictures.append({name.section(u';', 0, 0).mid(5), EmbeddedImageSize(QUrl(name)),
                {image.width(), image.height()}});
        }
    }
    return pictures;
}

class EditorContentTest : public EditorDatabaseTest {
protected:
    // Pastes or drops the data as `way` says.
    void enter(const char* way, QMimeData* data)
    {
        // A drop sends enter, move and drop events at one point of the viewport, in the order a
        // drag delivers them; the data stays with the caller, so it is deleted here. Every other
        // way puts the data on the clipboard, which owns it from then on. It then pastes by Ctrl+V
        // on the page or by the editor action whose object name is `way`, such as btnColler.
        const QString how = QString::fromLatin1(way);
        if (how == u"drop") {
            const QPoint at(40, 40);
            QDragEnterEvent enterDrag(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(page().viewport(), &enterDrag);
            QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(page().viewport(), &move);
            QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(page().viewport(), &drop);
            delete data;
            return;
        }
        QApplication::clipboard()->setMimeData(data);
        if (how == u"Ctrl+V")
            QTest::keyClick(&page(), Qt::Key_V, Qt::ControlModifier);
        else
            editor->findChild<QAction*>(how)->trigger();
    }

    // Opens a new template with that name and text but, unlike saveNew, does not save it.
    void newTemplate(const QString& name, const QString& text)
    {
        send(WM_ORVO_NEW);
        editor->edNomDoc->setText(name);
        type(text);
    }

    // Runs the action, pressing the button of the question it shows, whose
    // caption must be `caption`; the question's text.
    static QString Answering(
        QMessageBox::StandardButton button, const QString& caption, const std::function<void()>& action)
    {
        QString question;
        // Goes with the action, so that an answer no box took cannot reach the next.
        const QObject answering;
        // Fires with zero delay from the event loop of the box the action opens. A failed ASSERT
        // here only leaves the lambda: the failure is recorded and the action goes on.
        QTimer::singleShot(0, &answering, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            question = box->text();
            QAbstractButton* pressed = box->button(button);
            ASSERT_NE(pressed, nullptr);
            EXPECT_EQ(pressed->text(), caption);
            QTest::mouseClick(pressed, Qt::LeftButton);
        });
        action();
        return question;
    }
};

TEST_P(EditorContentTest, PastedContentBeyondTheBoundsIsRefusedByEveryWayItEnters)
{
    newTemplate(u"Lettre"_s, u"Madame,"_s);
    const QByteArray typed = page().Content();
    const QString deep
        = u"Le contenu à coller contient des tableaux imbriqués sur plus de 8 niveaux : il n'est "
          u"pas collé. Voulez-vous coller son texte seul ?"_s;
    // Each way of entering is tried once past the nesting bound, and Coller is also tried past the
    // element-depth and cell-count bounds. A single cell spanning 20480 columns is counted past
    // the 1 500 cells.
    const struct {
        const char* way;
        QString html;
        QString question;
    } cases[] = {
        {"btnColler", Nested(3000), deep},
        {"btnCollerSpecial", Nested(MaxLetterNesting + 1), deep},
        {"Ctrl+V", Nested(22), deep},
        {"drop", Nested(MaxLetterNesting + 1), deep},
        {"btnColler", u"<p>"_s + u"<span>"_s.repeated(200) + u"x</p>"_s,
            u"Le contenu à coller contient des éléments imbriqués sur plus de 100 niveaux : il n'est pas "
            u"collé. "
            u"Voulez-vous coller son texte seul ?"_s},
        {"btnColler", u"<table><tr><td colspan=\"20480\">x</td></tr></table>"_s,
            u"Le contenu à coller contient des tableaux de plus de 1\u00a0500 cases en tout (une case compte "
            u"double à chaque niveau de tableau imbriqué) : il n'est pas collé. Voulez-vous coller son texte "
            u"seul ?"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way) + " " + c.html.left(40).toStdString());
        dialogs.clear();
        // "Non" refuses the text alone too. The page must keep the bytes it had before the paste,
        // and exactly one question must have been asked.
        dialogs.answerNext(mrNo);
        enter(c.way, Html(c.html));
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.last().text, c.question);
        EXPECT_EQ(page().Content(), typed) << "nothing pasted";
    }

    // "Oui": its text alone, through the same bounds.
    page().moveCursor(QTextCursor::End);
    dialogs.clear();
    dialogs.answerNext(mrYes);
    // The cursor is at the end, so the fallback text follows the typed one: "Madame," and " le
    // texte seul" give "Madame, le texte seul".
    enter("btnColler", Html(Nested(MaxLetterNesting + 1), u" le texte seul"_s));
    EXPECT_EQ(page().toPlainText(), u"Madame, le texte seul"_s);

    // Within the bounds alone, beyond them with the template.
    page().LoadContent(LetterContent(u"<table><tr><td>x</td></tr></table>"_s.repeated(MaxLetterTables)));
    // The template already holds MaxLetterTables tables. One more table would pass on its own, but
    // template and paste together go past the bound.
    const QByteArray full = page().Content();
    dialogs.clear();
    dialogs.answerNext(mrNo);
    enter("btnColler", Html(u"<table><tr><td>y</td></tr></table>"_s));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text,
        u"Avec le contenu à coller, ce modèle de lettre contient plus de 64 tableaux : le contenu n'est pas "
        u"collé. Voulez-vous coller son texte seul ?"_s);
    EXPECT_EQ(page().Content(), full);

    // Text alone beyond the bounds: said, nothing asked.
    page().LoadContent(LetterContent(u"<p>Madame,</p>"_s));
    const QByteArray letter = page().Content();
    // Plain text has no HTML to fall back from, so the message only informs. Each case expects one
    // call, no scripted answer, and the letter unchanged byte for byte.
    const struct {
        const char* name;
        QString text;
        QString message;
    } texts[] = {
        {"over 512 Ko", QString(MaxLetterSize + 1, u'a'),
            u"Le contenu à coller contient plus de 512 Ko de texte : il n'est pas collé."_s},
        {"a paragraph too long", QString(MaxLetterParagraph + 1, u'a'),
            u"Avec le contenu à coller, ce modèle de lettre contient un paragraphe de plus de 20\u00a0000 "
            u"caractères : le contenu n'est pas collé."_s},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        auto* data = new QMimeData;
        data->setText(c.text);
        enter("btnColler", data);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.last().text, c.message);
        EXPECT_EQ(page().Content(), letter);
    }
}

// The question's own buttons, as the user presses them.
TEST_P(EditorContentTest, TheTextAloneIsPastedOnlyByOui)
{
    newTemplate(u"Lettre"_s, u"Madame,"_s);
    // Real message boxes replace the scripted dialogs here, so the buttons and captions checked
    // are the ones the user sees. The scripted service is put back at the end.
    QtDialogService shown;
    SetDialogService(&shown);
    // "Non" comes first, so the page still reads "Madame,"; "Oui" then appends " x" after the
    // typed text.
    for (const auto& [button, caption, text] :
        {std::tuple{QMessageBox::No, u"Non"_s, u"Madame,"_s}, {QMessageBox::Yes, u"Oui"_s, u"Madame, x"_s}}) {
        SCOPED_TRACE(caption.toStdString());
        const QString question = Answering(
            button, caption, [&] { enter("btnColler", Html(Nested(MaxLetterNesting + 1), u" x"_s)); });
        EXPECT_TRUE(question.endsWith(u"Voulez-vous coller son texte seul ?"_s)) << question.toStdString();
        EXPECT_EQ(page().toPlainText(), text);
    }
    SetDialogService(&dialogs);
}

// A phone's photograph and a noisy picture, each at the text's width: kept
// at 200 dpi of the size they are shown at, in JPEG, saved and opened again.
TEST_P(EditorContentTest, PicturesAreKeptAtTheResolutionPrintingNeedsAndOpenAgain)
{
    newTemplate(u"Photos"_s, u"Photos "_s);
    QImage transparent(40, 30, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    // Pastes a 4000 by 3000 photograph, a 1400 by 1000 noise and a 40 by 30 fully transparent
    // picture by Coller, with no question expected.
    for (const QImage& picture : {Photo(4000, 3000), Noise(1400, 1000), transparent}) {
        auto* data = new QMimeData;
        data->setImageData(picture);
        enter("btnColler", data);
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
    send(WM_ORVO_SAVE);
    ASSERT_FALSE(editor->IsOpen()) << "saved";
    const QByteArray stored
        = SchoolFixture::Scalar(db(), u"SELECT IMAGE_DOC FROM DOCUMENTS WHERE NOM = 'Photos'"_s)
              .toByteArray();
    // Caps the stored template's size, so the two large pictures must have been scaled down and
    // compressed before saving.
    EXPECT_LT(stored.size(), 2 * 1024 * 1024);

    // A new documents object rereads the templates from the database and a new editor is built on
    // it, so the template opened is the saved one, not the one in memory.
    documents = std::make_unique<TDocuments>(dataModule());
    makeEditor();
    menuItem(u"Photos"_s)->trigger();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    const QList<TStoredPicture> pictures = StoredPictures(page().Letter());
    ASSERT_EQ(pictures.size(), 3);
    const qreal text = page().TextAreaPixels().width();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pictures[i].kind, u"image/jpeg"_s);
        EXPECT_NEAR(pictures[i].shown.width(), text, 0.5);
        // Pictures are shown at 96 pixels per inch and kept at EmbeddedPictureDpi. At 200 dpi, a
        // text width of 600 shown pixels gives 600 × 200 / 96 = 1250 stored pixels, within one.
        EXPECT_NEAR(pictures[i].pixels.width(), text * EmbeddedPictureDpi / 96, 1);
    }
    EXPECT_EQ(pictures[2].kind, u"image/png"_s) << "transparency kept";
    EXPECT_EQ(pictures[2].pixels, QSize(40, 30)) << "small enough as it is";
}

TEST_P(EditorContentTest, ASaveBeyondTheBoundsIsRefusedAndTheTemplateStaysOpenAsTyped)
{
    newTemplate(u"Long"_s, u"Madame,"_s);
    QTextCursor cursor = page().textCursor();
    // The cursor is after "Madame,", so the paragraph becomes MaxLetterParagraph plus seven
    // characters, past the bound by seven.
    cursor.insertText(QString(MaxLetterParagraph, u'a'));
    const QString typed = page().toPlainText();
    send(WM_ORVO_SAVE);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text,
        u"Le modèle de lettre « Long » contient un paragraphe de plus de 20\u00a0000 caractères : il n'est "
        u"pas "
        u"sauvegardé."_s);
    EXPECT_TRUE(editor->IsOpen());
    EXPECT_EQ(page().toPlainText(), typed);
    EXPECT_EQ(storedCount(), 0);
}

// Opened empty for being beyond the bounds, a template stays as stored
// until the user chooses to start it again, by the question's own buttons.
TEST_P(EditorContentTest, ATemplateRefusedAtOpeningIsNeverSavedOverByItsEmptyPage)
{
    const QByteArray deep = LetterContent(Nested(MaxLetterNesting + 1));
    // Writes the template straight into the table, past the nesting bound, so it never passes
    // through the editor's checks. The documents and editor are rebuilt so that its menu item
    // exists.
    SchoolFixture::Exec(db(),
        u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC) VALUES (?, ?, ?, ?)"_s,
        {905, u"Tableaux"_s, 1, deep});
    documents = std::make_unique<TDocuments>(dataModule());
    makeEditor();
    const auto storedContent = [this] {
        return SchoolFixture::Scalar(db(), u"SELECT IMAGE_DOC FROM DOCUMENTS WHERE DOCUMENT_ID = 905"_s)
            .toByteArray();
    };
    menuItem(u"Tableaux"_s)->trigger();
    // Opening it refuses the stored content with one message.
    ASSERT_EQ(dialogs.calls().size(), 1);
    dialogs.clear();
    send(WM_ORVO_SAVE);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.last().text,
        u"Le modèle de lettre « Tableaux » n'a pas pu être ouvert : sa page vide n'est pas sauvegardée à sa "
        u"place."_s);
    EXPECT_EQ(storedContent(), deep);

    QtDialogService shown;
    SetDialogService(&shown);
    // "Non" keeps the editor closed and the page read-only. "Oui" opens it, so the typing that
    // follows replaces the stored content at the save.
    for (const auto& [button, caption, opened] :
        {std::tuple{QMessageBox::No, u"Non"_s, false}, {QMessageBox::Yes, u"Oui"_s, true}}) {
        SCOPED_TRACE(caption.toStdString());
        const QString question = Answering(button, caption, [&] { send(WM_ORVO_EDIT); });
        EXPECT_EQ(question,
            u"Le modèle de lettre « Tableaux » n'a pas pu être ouvert : le modifier le recommence sur une "
            u"page "
            u"vide, qui remplacera son contenu à la sauvegarde. Voulez-vous le recommencer ?"_s);
        EXPECT_EQ(editor->IsOpen(), opened);
        EXPECT_EQ(page().isReadOnly(), !opened);
    }
    SetDialogService(&dialogs);
    type(u"Recommence"_s);
    send(WM_ORVO_SAVE);
    TLetterDocument reread;
    ASSERT_TRUE(LoadLetterTemplate(storedContent(), reread));
    EXPECT_EQ(reread.toPlainText(), u"Recommence"_s);
}

// Runs each TEST_P of this suite through the project's instantiation macro.
ORVO_INSTANTIATE_BACKENDS(EditorContentTest);

}  // namespace

}  // namespace EditorContentTestFile
