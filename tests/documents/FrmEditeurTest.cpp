/*
 * These tests cover the letter-template editor TFrmEditeur, built by the EditorDatabaseTest
 * fixture. Each drives it through ORVO messages (send), menu items, toolbar actions and typed
 * keys, then checks the page, the DOCUMENTS table and the scripted dialogs. They cover the open
 * and closed states, saving and deleting, merge fields as single objects, pasted pictures, margins
 * in twips, .orvo import and export, refusal of foreign or oversized files and stored templates,
 * changes from another workstation, formatting and printing. Where a real QtDialogService replaces
 * the scripted one, a zero-delay timer clicks the shown dialog. Each time documents is rebuilt,
 * makeEditor follows.
 */
#include "documents/FrmEditeur.h"
#include "EditorFixture.h"
#include "MergeFixture.h"
#include "RunTool.h"
#include "ScriptedDialogs.h"
#include "core/Exceptions.h"
#include "documents/FieldTreeCombo.h"
#include "documents/FrmApercu.h"
#include "documents/FrmMarge.h"
#include "documents/MailMerge.h"
#include "documents/OrvoFile.h"
#include "documents/PageEdit.h"
#include "model/CodesDocuments.h"
#include "model/Documents.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Parametres.h"
#include "widgets/QtDialogService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace FrmEditeurTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// The merge fields of a document: "<id>=<label>" in text order.
QStringList Anchors(const QTextDocument& document)
{
    // Every fragment of every block is walked. A fragment with a field format adds its href
    // without the first six characters, leaving the id, then '=' and its shown text, in text
    // order.
    QStringList anchors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (IsFieldFormat(format))
                anchors << format.anchorHref().mid(6) + u'=' + it.fragment().text();
        }
    }
    return anchors;
}

// The fixture adds nothing; editor, send, type, dialogs and the other helpers come from
// EditorDatabaseTest.
class FrmEditeurTest : public EditorDatabaseTest { };

TEST_P(FrmEditeurTest, TheStatesShowTheirGroupsAndEditability)
{
    const QStringList closed = {u"grpDocuments"_s};
    const QStringList open = {u"grpPressePapier"_s, u"grpPolice"_s, u"grpChamps"_s, u"grpDocuments"_s,
        u"grpParagraphe"_s, u"grpMiseEnPage"_s};
    struct StateCase {
        const char* step;
        std::function<void()> run;
        QStringList groups;
        bool editable;
        bool pageShown;
    };
    // The steps run in order, and each depends on the one before. Save needs New. The menu read
    // needs the saved "Convocation". After Delete removes it, the last Edit has no template and
    // the editor stays closed.
    const StateCase cases[] = {
        {"opening", [] {}, closed, false, false},
        {"New", [this] { send(WM_ORVO_NEW); }, open, true, true},
        {"Save",
            [this] {
                editor->edNomDoc->setText(u"Convocation"_s);
                send(WM_ORVO_SAVE);
            },
            closed, false, true},
        {"read from the menu", [this] { menuItem(u"Convocation"_s)->trigger(); }, closed, false, true},
        {"Edit", [this] { send(WM_ORVO_EDIT); }, open, true, true},
        {"Delete",
            [this] {
                dialogs.answerNext(mrCustom1);
                send(WM_ORVO_DELETE);
            },
            closed, false, false},
        {"Edit without a template", [this] { send(WM_ORVO_EDIT); }, closed, false, false},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.step);
        c.run();
        EXPECT_EQ(shownGroups(), c.groups);
        EXPECT_EQ(editor->PanNomDoc->isEnabled(), c.editable);
        EXPECT_EQ(page().isReadOnly(), !c.editable);
        EXPECT_EQ(editor->mnuExporter->isEnabled(), c.editable);
        EXPECT_EQ(editor->mnuImporter->isEnabled(), c.editable);
        // The page is white exactly when it can be edited.
        EXPECT_EQ(page().PaperColor() == QColor(Qt::white), c.editable);
        EXPECT_EQ(page().isVisible(), c.pageShown);
    }
}

TEST_P(FrmEditeurTest, TheOpeningFillsTheModulesAndTheFieldTree)
{
    QStringList modules;
    for (int i = 0; i < editor->cmbModule->count(); ++i)
        modules << editor->cmbModule->itemText(i);
    // The first module entry is empty, and it is the one selected at opening.
    EXPECT_EQ(modules,
        (QStringList{QString(), u"Inscription"_s, u"Absence"_s, u"Signalétique"_s, u"Discipline"_s}));
    EXPECT_EQ(editor->cmbModule->currentIndex(), 0);
    const QModelIndex nom = editor->cmbCode->NodeOf(17);
    ASSERT_TRUE(nom.isValid());
    ASSERT_TRUE(nom.parent().isValid());
    // Code 17 sits under the tree node of its parent code, and it shows its NomCode.
    EXPECT_EQ(TFieldTreeCombo::CodeOf(nom.parent())->Id, codes->FindById(17)->ParentId);
    EXPECT_EQ(nom.data().toString(), codes->FindById(17)->NomCode);
}

TEST_P(FrmEditeurTest, TheFieldTreePopUpShowsItsWidestEntryWhole)
{
    TFieldTreeCombo& combo = *editor->cmbCode;
    // The box is shrunk to its minimum so the widest entry is sure to be wider than it. The assert
    // below checks this.
    combo.resize(combo.minimumSizeHint());
    combo.showPopup();
    auto* tree = qobject_cast<QTreeView*>(combo.view());
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree->window()));

    // Every entry, indented as the tree shows it, ends inside the view.
    int widest = 0;
    QString widestText;
    // This is a breadth-first walk from the invisible root over every row of the model, children
    // included.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int row = 0; row < combo.model()->rowCount(parent); ++row) {
            const QModelIndex index = combo.model()->index(row, 0, parent);
            const QRect rect = tree->visualRect(index);
            // Adding the horizontal scroll value undoes any scroll, so the right edge is measured
            // from the view's own left edge.
            const int right = rect.left() + tree->horizontalScrollBar()->value()
                + tree->fontMetrics().horizontalAdvance(index.data().toString());
            if (right > widest) {
                widest = right;
                widestText = index.data().toString();
            }
            pending.append(index);
        }
    }
    ASSERT_GT(widest, combo.width()) << "the catalogue needs an entry wider than the box";
    EXPECT_GE(tree->viewport()->width(), widest) << widestText.toStdString();
    combo.hidePopup();
}

TEST_P(FrmEditeurTest, SaveNeedsANameAndStoresTheTemplate)
{
    send(WM_ORVO_NEW);
    // A name of blanks counts as no name. The edit gets the "error" property, the editor stays
    // open and nothing is stored.
    editor->edNomDoc->setText(u"   "_s);
    type(u"Bonjour"_s);
    send(WM_ORVO_SAVE);
    EXPECT_TRUE(editor->edNomDoc->property("error").toBool());
    EXPECT_TRUE(editor->IsOpen());
    EXPECT_EQ(storedCount(), 0);

    QTest::keyClicks(editor->edNomDoc, u"Lettre aux parents"_s);
    // Typing a name clears the error at once, before any Save.
    EXPECT_FALSE(editor->edNomDoc->property("error").toBool());
    editor->cmbModule->setCurrentIndex(2);
    editor->cbSaveDoc->setChecked(true);
    send(WM_ORVO_SAVE);
    EXPECT_FALSE(editor->IsOpen());
    ASSERT_EQ(storedCount(), 1);
    const int id = Scalar(db(), u"SELECT DOCUMENT_ID FROM DOCUMENTS"_s).toInt();
    // The DOCUMENT counter holds the id just used.
    EXPECT_EQ(Scalar(db(), u"SELECT VALEUR FROM COUNTERS WHERE TABLE_NAME = 'DOCUMENT'"_s).toInt(), id);
    EXPECT_EQ(Scalar(db(), u"SELECT TYPE_DOC FROM DOCUMENTS"_s).toInt(), 2);
    EXPECT_EQ(Scalar(db(), u"SELECT MEMORISE FROM DOCUMENTS"_s).toInt(), 1);
    // 3.32 cm is the default left margin, stored as given.
    EXPECT_NEAR(Scalar(db(), u"SELECT MARGE_GAUCHE FROM DOCUMENTS"_s).toDouble(), 3.32, 1e-6);
    // Here the menu lists the name with three leading spaces.
    EXPECT_NE(menuItem(u"   Lettre aux parents"_s), nullptr);

    // Read again by another collection, it opens with its text.
    documents = std::make_unique<TDocuments>(dataModule());
    makeEditor();
    menuItem(u"   Lettre aux parents"_s)->trigger();
    EXPECT_EQ(page().toPlainText(), u"Bonjour"_s);
    EXPECT_EQ(editor->cmbModule->currentIndex(), 2);
    EXPECT_TRUE(editor->cbSaveDoc->isChecked());
}

TEST_P(FrmEditeurTest, DeleteAsksAndOuiOfTheShownConfirmationDeletes)
{
    saveNew(u"Convocation"_s, u"Texte"_s);
    ASSERT_EQ(storedCount(), 1);

    // Scripted "Non": the document stays, and the question's text is checked.
    dialogs.answerNext(mrCustom2);  // "Non"
    send(WM_ORVO_DELETE);
    EXPECT_EQ(storedCount(), 1);
    EXPECT_EQ(dialogs.last().text, u"Confirmez-vous la suppression définitive de ce document ?"_s);

    QtDialogService shown;
    SetDialogService(&shown);
    QString question;
    // The timer fires inside the real confirmation's modal loop and presses "Oui".
    QTimer::singleShot(0, [&question] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        question = dialog->findChild<QLabel*>(u"taskText"_s)->text();
        auto* oui = dialog->findChild<QPushButton*>(u"taskButton0"_s);
        ASSERT_NE(oui, nullptr);
        EXPECT_EQ(oui->text(), u"Oui"_s);
        QTest::mouseClick(oui, Qt::LeftButton);
    });
    send(WM_ORVO_DELETE);
    SetDialogService(&dialogs);
    EXPECT_EQ(question, u"Confirmez-vous la suppression définitive de ce document ?"_s);
    EXPECT_EQ(storedCount(), 0);
    // After the delete, no document is current, the menu is empty, the name is cleared and the
    // page is hidden.
    EXPECT_EQ(editor->CurrentDocument(), nullptr);
    EXPECT_TRUE(editor->popRapport->actions().isEmpty());
    EXPECT_TRUE(editor->edNomDoc->text().isEmpty());
    EXPECT_FALSE(page().isVisible());

    // With nothing open, "Oui" only clears the page.
    send(WM_ORVO_NEW);
    editor->edNomDoc->setText(u"Brouillon"_s);
    dialogs.answerNext(mrCustom1);
    // With nothing stored, "Oui" deletes no row and only clears the draft.
    send(WM_ORVO_DELETE);
    EXPECT_TRUE(editor->edNomDoc->text().isEmpty());
    EXPECT_EQ(storedCount(), 0);
}

TEST_P(FrmEditeurTest, AFieldIsOneObjectThatSurvivesSaveExportImportAndMerge)
{
    send(WM_ORVO_NEW);
    editor->edNomDoc->setText(u"Champs"_s);
    type(u"Cher "_s);
    // Code 1 is a heading: inserting it adds no text.
    insertField(codes->FindById(1)->Id);  // a heading: nothing
    insertField(17);
    type(u"!"_s);
    const QString label = codes->FindById(17)->LibelleChamps;
    EXPECT_EQ(page().toPlainText(), u"Cher "_s + label + u"!"_s);
    // Once inserted, the field counts as one character range of label.size() characters starting
    // at 5.
    EXPECT_EQ(Anchors(page().Letter()), QStringList{u"17="_s + label});

    // The cursor steps over the field, both ways.
    key(Qt::Key_Left, 2);
    EXPECT_EQ(page().textCursor().position(), 5);
    key(Qt::Key_Right);
    EXPECT_EQ(page().textCursor().position(), 5 + label.size());
    // Typed beside it, before and after: not part of it.
    type(u"x"_s);
    key(Qt::Key_Left, 2);
    type(u"y"_s);
    EXPECT_EQ(page().toPlainText(), u"Cher y"_s + label + u"x!"_s);
    EXPECT_EQ(Anchors(page().Letter()), QStringList{u"17="_s + label});
    // A click inside it lands at an edge.
    QTextCursor inside = page().textCursor();
    // Position 8 lies inside the field whenever the label has at least three characters.
    inside.setPosition(8);
    page().setTextCursor(inside);
    const int landed = page().textCursor().position();
    EXPECT_TRUE(landed == 6 || landed == 6 + label.size()) << landed;
    // One Delete removes it whole; Undo brings it back.
    QTextCursor before = page().textCursor();
    before.setPosition(6);
    page().setTextCursor(before);
    // The cursor sits at 6, before the field, so one Delete removes all L characters.
    key(Qt::Key_Delete);
    EXPECT_EQ(page().toPlainText(), u"Cher yx!"_s);
    page().undo();
    EXPECT_EQ(Anchors(page().Letter()), QStringList{u"17="_s + label});
    // Cut from the middle of a field takes it whole, and pastes it whole.
    QTextCursor half = page().textCursor();
    // The selection 4..8 takes " y" and part of the field. The cut widens to the field's end,
    // leaving "Cherx!".
    half.setPosition(4);
    half.setPosition(6 + 2, QTextCursor::KeepAnchor);
    page().setTextCursor(half);
    editor->findChild<QAction*>(u"btnCouper"_s)->trigger();
    EXPECT_EQ(page().toPlainText(), u"Cherx!"_s);
    EXPECT_TRUE(Anchors(page().Letter()).isEmpty());
    editor->findChild<QAction*>(u"btnColler"_s)->trigger();
    EXPECT_EQ(page().toPlainText(), u"Cher y"_s + label + u"x!"_s);
    EXPECT_EQ(Anchors(page().Letter()), QStringList{u"17="_s + label});
    // Field 18 is inserted where the paste left the cursor, right after field 17, so the two
    // fields touch.
    insertField(18);
    const QStringList anchors = Anchors(page().Letter());
    ASSERT_EQ(anchors.size(), 2);

    send(WM_ORVO_SAVE);
    documents = std::make_unique<TDocuments>(dataModule());
    makeEditor();
    menuItem(u"Champs"_s)->trigger();
    EXPECT_EQ(Anchors(page().Letter()), anchors);
    send(WM_ORVO_EDIT);
    // Backspace behind a field removes it whole too.
    QTextCursor behind = page().textCursor();
    // FieldAt(6).second is the end of field 17, which is also where field 18 begins. The second
    // call gives field 18's end, so the cursor sits behind the last field.
    behind.setPosition(page().FieldAt(6).second);
    behind.setPosition(page().FieldAt(behind.position()).second);
    page().setTextCursor(behind);
    // The export happens before the Backspace, so the re-import must bring both fields back.
    exportTo(u"champs.orvo"_s);
    key(Qt::Key_Backspace);
    EXPECT_EQ(Anchors(page().Letter()), anchors.mid(0, 1));
    importFrom(u"champs.orvo"_s);
    EXPECT_EQ(Anchors(page().Letter()), anchors);

    TLetterDocument merged;
    TFrmApercu apercu;
    // The merge replaces each field by the pupil's value; "DUBOIS" comes from Alice's record. No
    // field anchors are left in the result.
    ASSERT_TRUE(apercu.PreviewMerge(
        TLetterTemplate{page().Content(), editor->Marges(), u"Champs"_s}, eleves({Alice})));
    EXPECT_TRUE(apercu.MergedDocument().toPlainText().contains(u"Cher y"_s))
        << apercu.MergedDocument().toPlainText().toStdString();
    EXPECT_TRUE(apercu.MergedDocument().toPlainText().contains(u"DUBOIS"_s));
    EXPECT_TRUE(Anchors(apercu.MergedDocument()).isEmpty());
}

TEST_P(FrmEditeurTest, APastedPictureIsEmbeddedSavedAndPrinted)
{
    send(WM_ORVO_NEW);
    editor->edNomDoc->setText(u"Logo"_s);
    type(u"Avec logo "_s);
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto* data = new QMimeData;
    data->setImageData(picture);
    QApplication::clipboard()->setMimeData(data);
    // The pasted image goes into the content as a PNG data URL, not as a link to a file.
    page().paste();
    const QString html = QString::fromUtf8(page().Content());
    EXPECT_TRUE(html.contains(u"src=\"data:image/png;base64,"_s));
    send(WM_ORVO_SAVE);

    documents = std::make_unique<TDocuments>(dataModule());
    makeEditor();
    menuItem(u"Logo"_s)->trigger();
    QTextCursor cursor(&page().Letter());
    // "Avec logo " is 10 characters, so the picture is the character at position 10.
    cursor.setPosition(10);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    ASSERT_TRUE(cursor.charFormat().isImageFormat());
    const QImage shown
        = page()
              .Letter()
              .resource(QTextDocument::ImageResource, QUrl(cursor.charFormat().toImageFormat().name()))
              .value<QImage>();
    EXPECT_EQ(shown.size(), picture.size());
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));

    TLetterDocument merged;
    // Both pupils are merged, which gives two letters on two pages.
    const TMergeFields fields({TMergeMode::Plain, eleves({Alice, Bob}), 0, 0, {}});
    ASSERT_TRUE(MergeAll(TLetterTemplate::FromDocument(*editor->CurrentDocument()), fields, merged));
    const QString pdf = path(u"logo.pdf"_s);
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(LetterPageLayout(editor->Marges()));
        ASSERT_TRUE(PaintLetters(merged, writer));
    }
    const QStringList lines = RunTool(u"pdfimages"_s, {u"-list"_s, pdf}).split(u'\n', Qt::SkipEmptyParts);
    // Below the heading of two lines: the picture, 60 by 40, once on each
    // pupil's page.
    QStringList pages;
    // The first two lines of pdfimages -list are its heading. Columns 0 and 2 to 4 are the page,
    // the type, the width and the height.
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        ASSERT_GE(columns.size(), 5) << line.toStdString();
        EXPECT_EQ(columns.mid(2, 3), (QStringList{u"image"_s, u"60"_s, u"40"_s}));
        pages << columns[0];
    }
    EXPECT_EQ(pages, (QStringList{u"1"_s, u"2"_s}));
}

TEST_P(FrmEditeurTest, PicturesAndLinksOutsideTheTemplateAreNeverLoaded)
{
    const QString png = path(u"outside.png"_s);
    QImage outside(10, 10, QImage::Format_RGB32);
    outside.fill(Qt::green);
    ASSERT_TRUE(outside.save(png));
    send(WM_ORVO_NEW);
    auto* data = new QMimeData;
    // The pasted HTML refers to a local file and to a web address.
    data->setHtml(u"<p>Avant<img src=\"%1\"/><img src=\"http://example.org/a.png\"/>Après</p>"_s.arg(
        QUrl::fromLocalFile(png).toString()));
    QApplication::clipboard()->setMimeData(data);
    page().paste();
    for (const QString& name : {QUrl::fromLocalFile(png).toString(), u"http://example.org/a.png"_s})
        EXPECT_FALSE(page().Letter().resource(QTextDocument::ImageResource, QUrl(name)).isValid());
}

TEST_P(FrmEditeurTest, TheMarginsApplyInTwips)
{
    send(WM_ORVO_NEW);
    // The defaults: 2.54, 2, 3.32 and 1 cm.
    EXPECT_EQ(page().MarginsTwips(), QMargins(1882, 1440, 567, 1134));

    // "Marges" without "Définir par défaut": the editor alone.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFrmMarge*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->spinHaut->setFocus();
        dialog->spinHaut->selectAll();
        QTest::keyClicks(dialog->spinHaut, u"1,5 cm"_s);
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    editor->AdvGlowButton39Click();
    // 1.5 cm × 566.93 rounds to 850. The global default stays at 2.54.
    EXPECT_EQ(page().MarginsTwips().top(), 850);
    EXPECT_FLOAT_EQ(GlobalParams.MargeHaut, 2.54f);

    // With it: the defaults too, and PARAMETRE 19.
    dialogs.answerNext(mrCustom1);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFrmMarge*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->spinBas->setFocus();
        dialog->spinBas->selectAll();
        QTest::keyClicks(dialog->spinBas, u"0,5 cm"_s);
        QTest::mouseClick(dialog->btnParDefaut, Qt::LeftButton);
        QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
    });
    editor->AdvGlowButton39Click();
    // The dialog reads its edits as shown, to one decimal: 3,3 cm.
    EXPECT_EQ(page().MarginsTwips(), QMargins(1871, 850, 567, 283));
    EXPECT_FLOAT_EQ(GlobalParams.MargeBas, 0.5f);
    // PARAMETRE 20 stores the bottom margin and 19 the top one, both written with a decimal comma.
    EXPECT_EQ(Scalar(db(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 20"_s).toString(), u"0,5"_s);
    EXPECT_EQ(Scalar(db(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 19"_s)
                  .toString()
                  .replace(u',', u'.')
                  .toDouble(),
        1.5);
}

TEST_P(FrmEditeurTest, AnImportReplacesTheWholeTemplate)
{
    TOrvoDocument file;
    file.Nom = u"Importé"_s;
    file.Module = 4;
    // Marges run top, bottom, left, right. {1, 2, 3, 0.5} gives QMargins(1701, 567, 283, 1134)
    // below: left 3 cm, top 1, right 0.5, bottom 2.
    file.Marges = {1, 2, 3, 0.5};
    file.Content = LetterContent(u"<p>Texte importé %1</p>"_s.arg(Field(18, u"Prénom"_s)));
    writeFile(u"import.orvo"_s, WriteOrvoDocument(file));

    send(WM_ORVO_NEW);
    type(u"Avant"_s);
    importFrom(u"import.orvo"_s);
    EXPECT_EQ(page().toPlainText(), u"Texte importé Prénom"_s);
    EXPECT_EQ(editor->edNomDoc->text(), u"Importé"_s);
    EXPECT_EQ(editor->cmbModule->currentIndex(), 4);
    EXPECT_EQ(editor->Marges(), file.Marges);
    EXPECT_EQ(page().MarginsTwips(), QMargins(1701, 567, 283, 1134));

    // Export writes what the page holds now.
    editor->edNomDoc->setText(u"Renommé"_s);
    TOrvoDocument back;
    // An empty string from ReadOrvoDocument means the file was read. The export carries the
    // current name, not the imported one.
    EXPECT_EQ(ReadOrvoDocument(exportTo(u"export.orvo"_s), path(u"export.orvo"_s), back), QString());
    EXPECT_EQ(back.Nom, u"Renommé"_s);
    EXPECT_EQ(back.Module, 4);
    EXPECT_EQ(back.Marges, file.Marges);
    EXPECT_EQ(back.Content, page().Content());
}

TEST_P(FrmEditeurTest, FilesNotOursAreRefusedAndTheEditorStaysAsItWas)
{
    TOrvoDocument good;
    good.Nom = u"Bon"_s;
    good.Content = LetterContent(u"<p>Bon</p>"_s);
    const QByteArray whole = WriteOrvoDocument(good);
    QByteArray newer = whole;
    // Raising the version field is enough for the file to count as written by a newer program.
    newer.replace("\"version\": 1", "\"version\": 2");
    QByteArray notATemplate = whole;
    // Replacing the qrichtext marker makes a file ORVO reads but whose content is not a letter
    // template.
    notATemplate.replace("qrichtext", "autrechose");
    const QString named = u"Le fichier « %1 » "_s.arg(path(u"file.orvo"_s));
    const QString refused = u" : il ne peut pas être importé."_s;
    const QString notOurs = named + u"n'est pas un document ORVO, ou il est incomplet"_s + refused;
    const QString backup = u"est une sauvegarde de la base de données, pas un document"_s + refused;
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"text", "Bonjour\n", notOurs},
        {"truncated", whole.left(whole.size() / 2), notOurs},
        {"newer", newer, named + u"a été exporté par une version plus récente d'ORVO"_s + refused},
        {"sqlite backup", QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\0'), named + backup},
        {"postgres backup", QByteArray("PGDMP\x01\x0e\x00", 8), named + backup},
        {"not a letter", notATemplate, named + u"ne contient pas un modèle de lettre"_s + refused},
    };
    send(WM_ORVO_NEW);
    editor->edNomDoc->setText(u"Le mien"_s);
    type(u"Mon texte"_s);
    const QByteArray content = page().Content();
    const TLetterMargins marges = editor->Marges();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(u"file.orvo"_s, c.bytes);
        importFrom(u"file.orvo"_s);
        EXPECT_EQ(dialogs.last().text, c.message);
        // After each refusal, the content, the name and the margins must be exactly those before
        // the import.
        EXPECT_EQ(page().Content(), content);
        EXPECT_EQ(editor->edNomDoc->text(), u"Le mien"_s);
        EXPECT_EQ(editor->Marges(), marges);
    }
    // The real backup of this database is refused too.
    if (GetParam() == DatabaseBackend::SQLite) {
        Exec(db(), u"VACUUM INTO '%1'"_s.arg(path(u"sauvegarde.orvo"_s)));
        importFrom(u"sauvegarde.orvo"_s);
        EXPECT_EQ(dialogs.last().text, u"Le fichier « %1 » "_s.arg(path(u"sauvegarde.orvo"_s)) + backup);
        EXPECT_EQ(page().Content(), content);
        EXPECT_EQ(editor->edNomDoc->text(), u"Le mien"_s);
        EXPECT_EQ(editor->Marges(), marges);
    }
}

// A file whose tables nest too deep (22 levels kept the layout busy for
// minutes, 3,000 overflowed the stack), whose content or one paragraph is
// too long, whose margins are off the page or negative, or larger than any
// template's export (refused unread: 20 MB took seconds to read and parse):
// the message names the file, and the editor stays as it was.
TEST_P(FrmEditeurTest, FilesBeyondATemplatesBoundsOrWithANegativeMarginAreRefused)
{
    // These build a file of depth tables nested cell within cell around one "x".
    const auto nested = [](int depth) {
        return QByteArray("<table><tr><td>").repeated(depth) + "x"
            + QByteArray("</td></tr></table>").repeated(depth);
    };
    const auto raw = [](const QByteArray& body) {
        return R"(<html><head><meta name="qrichtext" content="1" /></head><body>)" + body + "</body></html>";
    };
    const auto file = [](const QByteArray& content, TLetterMargins marges = {2, 2, 2, 2}) {
        TOrvoDocument document;
        document.Nom = u"Hostile"_s;
        document.Marges = marges;
        document.Content = content;
        return WriteOrvoDocument(document);
    };
    const QString named = u"Le fichier « %1 » "_s.arg(path(u"hostile.orvo"_s));
    const QString refused = u" : il ne peut pas être importé."_s;
    // Bytes that, read, make a database backup.
    const QByteArray backup("SQLite format 3\0", 16);
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
        // The file is made this long, the rest zeros.
        qint64 size = 0;  // the file is made that long, the rest zeros
    } cases[] = {
        {"22 levels of tables", file(raw(nested(22))),
            named + u"contient des tableaux imbriqués sur plus de 8 niveaux"_s + refused},
        {"3,000 levels of tables", file(raw(nested(3000))),
            named + u"contient des tableaux imbriqués sur plus de 8 niveaux"_s + refused},
        {"content beyond the size", file(raw("<p>x</p>" + QByteArray(MaxLetterSize, ' '))),
            named + u"contient plus de 512 Ko de texte"_s + refused},
        {"a paragraph beyond its length", file(raw("<p>" + QByteArray(MaxLetterParagraph + 1, 'a') + "</p>")),
            named + u"contient un paragraphe de plus de 20\u00a0000 caractères"_s + refused},
        {"margins off the page", file(LetterContent(u"<p>x</p>"_s), {2, 2, 10, 11}),
            named + u"a des marges qui ne tiennent pas dans la page"_s + refused},
        {"a negative margin", file(LetterContent(u"<p>x</p>"_s), {2, 2, 2, -0.01}),
            named + u"a une marge négative (-0,01 cm)"_s + refused},
        {"larger than any export", backup, named + u"est trop grand pour être un document"_s + refused,
            MaxOrvoFileSize + 1},
        {"as large as an export can be", backup,
            named + u"est une sauvegarde de la base de données, pas un document"_s + refused,
            MaxOrvoFileSize},
    };
    send(WM_ORVO_NEW);
    editor->edNomDoc->setText(u"Le mien"_s);
    type(u"Mon texte"_s);
    const QByteArray content = page().Content();
    const TLetterMargins marges = editor->Marges();
    const QMargins twips = page().MarginsTwips();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refused import must make exactly two dialog calls, the last of them the message.
        dialogs.clear();
        writeFile(u"hostile.orvo"_s, c.bytes);
        if (c.size > 0) {
            ASSERT_TRUE(QFile::resize(path(u"hostile.orvo"_s), c.size));
        }
        importFrom(u"hostile.orvo"_s);
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_EQ(dialogs.last().text, c.message);
        EXPECT_EQ(page().Content(), content);
        EXPECT_EQ(editor->edNomDoc->text(), u"Le mien"_s);
        EXPECT_EQ(editor->Marges(), marges);
        EXPECT_EQ(page().MarginsTwips(), twips);
    }

    // At the bounds, a file imports.
    writeFile(u"hostile.orvo"_s,
        file(LetterContent(QString::fromLatin1(
                 nested(MaxLetterNesting) + "<p>" + QByteArray(MaxLetterParagraph, 'a') + "</p>")),
            {2, 2, 2, 0}));
    importFrom(u"hostile.orvo"_s);
    EXPECT_EQ(editor->edNomDoc->text(), u"Hostile"_s);
    EXPECT_TRUE(page().toPlainText().contains(QString(MaxLetterParagraph, u'a')));
}

// A stored template beyond the bounds (written by another program, or
// before they held) opens empty with a message naming it, and is neither
// shown nor printed.
TEST_P(FrmEditeurTest, AStoredTemplateBeyondTheBoundsOpensEmptyAndPrintsNothing)
{
    // The rows are written by SQL, so the editor's bounds are not applied when they are stored.
    // The deep table is also never closed.
    const QByteArray deep = LetterContent(
        QString::fromLatin1(QByteArray("<table><tr><td>").repeated(MaxLetterNesting + 1) + "x"));
    const QByteArray longParagraph = LetterContent(u"<p>%1</p>"_s.arg(QString(MaxLetterParagraph + 1, u'a')));
    Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC) VALUES (?, ?, ?, ?)"_s,
        {903, u"Tableaux"_s, 1, deep});
    Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC) VALUES (?, ?, ?, ?)"_s,
        {904, u"Paragraphe"_s, 1, longParagraph});
    documents = std::make_unique<TDocuments>(dataModule());
    makeEditor();
    // The good template "Bon" is opened before each case. An empty page afterwards then proves the
    // refused template cleared it.
    saveNew(u"Bon"_s, u"Texte bon"_s);

    const struct {
        const char* name;
        QString message;
    } cases[] = {
        {"Tableaux",
            u"Le modèle de lettre « Tableaux » contient des tableaux imbriqués sur plus de 8 niveaux : il ne "
            u"peut pas être ouvert."_s},
        {"Paragraphe",
            u"Le modèle de lettre « Paragraphe » contient un paragraphe de plus de 20\u00a0000 caractères : "
            u"il ne "
            u"peut pas être ouvert."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menuItem(u"Bon"_s)->trigger();
        ASSERT_EQ(page().toPlainText(), u"Texte bon"_s);
        dialogs.clear();
        menuItem(QString::fromLatin1(c.name))->trigger();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.last().text, c.message);
        EXPECT_TRUE(page().toPlainText().isEmpty());
        EXPECT_EQ(editor->edNomDoc->text(), QString::fromLatin1(c.name));

        // Merged from the database as the pages print it: refused, nothing
        // merged.
        TLetterDocument merged;
        const TMergeFields fields({TMergeMode::Plain, eleves({Alice}), 0, 0, {}});
        try {
            MergeAll(TLetterTemplate::FromDocument(*editor->CurrentDocument()), fields, merged);
            ADD_FAILURE() << "merged";
        } catch (const ELetterRefused& e) {
            // The merge refuses with the same message, but with "imprimé" in place of "ouvert".
            EXPECT_EQ(e.message(), QString(c.message).replace(u"ouvert"_s, u"imprimé"_s));
        }
        EXPECT_TRUE(merged.isEmpty());
    }
}

TEST_P(FrmEditeurTest, ATemplateNotOursOrEmptyOpensEmptyAndCanBeDeletedOrReplaced)
{
    Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC) VALUES (?, ?, ?, ?)"_s,
        {901, u"Ancien"_s, 1, QByteArray("{\\rtf1 ancien}")});
    Exec(db(), u"INSERT INTO DOCUMENTS (DOCUMENT_ID, NOM, TYPE_DOC, IMAGE_DOC) VALUES (?, ?, ?, ?)"_s,
        {902, u"Vide"_s, 1, QVariant(QMetaType::fromType<QByteArray>())});
    documents = std::make_unique<TDocuments>(dataModule());
    makeEditor();

    menuItem(u"Vide"_s)->trigger();
    // An empty template opens empty without any message.
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_TRUE(page().toPlainText().isEmpty());

    menuItem(u"Ancien"_s)->trigger();
    EXPECT_EQ(dialogs.last().text,
        u"Le document « Ancien » n'est pas un modèle de lettre : il ne peut pas être ouvert."_s);
    EXPECT_TRUE(page().toPlainText().isEmpty());
    EXPECT_FALSE(editor->IsOpen());
    // mrYes answers the question raised by editing a template that did not open.
    dialogs.answerNext(mrYes);  // to start it again
    send(WM_ORVO_EDIT);
    type(u"Nouveau texte"_s);
    send(WM_ORVO_SAVE);
    // The old content of row 901 is replaced by a real letter template.
    EXPECT_TRUE(IsLetterTemplate(
        Scalar(db(), u"SELECT IMAGE_DOC FROM DOCUMENTS WHERE DOCUMENT_ID = 901"_s).toByteArray()));

    menuItem(u"Vide"_s)->trigger();
    dialogs.answerNext(mrCustom1);
    send(WM_ORVO_DELETE);
    EXPECT_EQ(Scalar(db(), u"SELECT COUNT(*) FROM DOCUMENTS WHERE DOCUMENT_ID = 902"_s).toInt(), 0);
}

TEST_P(FrmEditeurTest, ASaveAfterAnotherWorkstationKeepsTheTypedText)
{
    TDocument* document = saveNew(u"Partagé"_s, u"Premier"_s);
    ASSERT_NE(document, nullptr);
    const int id = document->Id;

    // Changed elsewhere: the message, the text kept, and a second Save wins.
    Exec(db(), u"UPDATE DOCUMENTS SET NOM = ? WHERE DOCUMENT_ID = ?"_s, {u"Ailleurs"_s, id});
    send(WM_ORVO_EDIT);
    type(u" et second"_s);
    EXPECT_THROW(send(WM_ORVO_SAVE), EConcurrentChange);
    EXPECT_EQ(page().toPlainText(), u"Premier et second"_s);
    EXPECT_TRUE(editor->IsOpen());
    EXPECT_TRUE(editor->mnuExporter->isEnabled());
    send(WM_ORVO_SAVE);
    // The second Save writes over the other workstation's name.
    EXPECT_EQ(
        Scalar(db(), u"SELECT NOM FROM DOCUMENTS WHERE DOCUMENT_ID = ?"_s, {id}).toString(), u"Partagé"_s);

    // Deleted elsewhere: the message, the text kept; the next Save stores
    // it anew.
    send(WM_ORVO_EDIT);
    type(u"!"_s);
    // The row is deleted after the Edit, so the Save finds no row to update.
    Exec(db(), u"DELETE FROM DOCUMENTS WHERE DOCUMENT_ID = ?"_s, {id});
    EXPECT_THROW(send(WM_ORVO_SAVE), EConcurrentChange);
    EXPECT_EQ(page().toPlainText(), u"Premier et second!"_s);
    EXPECT_EQ(menuItem(u"Partagé"_s), nullptr);
    send(WM_ORVO_SAVE);
    EXPECT_EQ(storedCount(), 1);
    // The following Save inserts a new row, under an id other than the deleted one.
    EXPECT_NE(Scalar(db(), u"SELECT DOCUMENT_ID FROM DOCUMENTS"_s).toInt(), id);
}

TEST_P(FrmEditeurTest, FormattingFollowsTheSelection)
{
    send(WM_ORVO_NEW);
    type(u"abc"_s);
    // Shift+Left selects "c", the last of the three characters.
    QTest::keyClick(&page(), Qt::Key_Left, Qt::ShiftModifier);
    editor->cmbFontSize->setEditText(u"20"_s);
    // The size is applied through textActivated, as when the user confirms the edit.
    emit editor->cmbFontSize->textActivated(u"20"_s);
    editor->findChild<QAction*>(u"btnGras"_s)->trigger();
    const auto formatOfC = [this] {
        QTextCursor c(&page().Letter());
        c.setPosition(3);
        return c.charFormat();
    };
    const int rouge = editor->cmbColor->findText(u"Rouge"_s);
    ASSERT_GE(rouge, 0);
    emit editor->cmbColor->activated(rouge);
    EXPECT_EQ(formatOfC().fontPointSize(), 20);
    EXPECT_EQ(formatOfC().fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOfC().foreground().color(), QColor(Qt::red));
    // A size that is not a whole number: ignored, the previous one shown.
    editor->cmbFontSize->setEditText(u"12,5"_s);
    emit editor->cmbFontSize->textActivated(u"12,5"_s);
    // "12,5" is refused, and the box goes back to 20.
    EXPECT_EQ(editor->cmbFontSize->currentText(), u"20"_s);
    EXPECT_EQ(formatOfC().fontPointSize(), 20);
    // The boxes follow the cursor: on the big bold "c", then on plain text.
    key(Qt::Key_End);
    EXPECT_EQ(editor->cmbFontSize->currentText(), u"20"_s);
    EXPECT_TRUE(editor->findChild<QAction*>(u"btnGras"_s)->isChecked());
    key(Qt::Key_Home);
    // After Home and Right, the cursor follows "a", which is plain.
    key(Qt::Key_Right);
    EXPECT_NE(editor->cmbFontSize->currentText(), u"20"_s);
    EXPECT_FALSE(editor->findChild<QAction*>(u"btnGras"_s)->isChecked());
    editor->btnParagraphe->click();
    EXPECT_TRUE(page().ParagraphMarks());
    editor->findChild<QAction*>(u"btnCentre"_s)->trigger();
    EXPECT_EQ(page().alignment(), Qt::AlignHCenter);
}

TEST_P(FrmEditeurTest, PrintPreviewsTheFirstPupilOrSaysThereIsNothing)
{
    send(WM_ORVO_NEW);
    insertField(17);
    QString merged;
    // The preview's exec is replaced so it records the merged text and returns 0 without showing.
    // The previous function is put back at the end.
    const auto previous = TFrmApercu::SetExecFunc([&merged](TFrmApercu& apercu) {
        merged = apercu.MergedDocument().toPlainText();
        return 0;
    });
    send(WM_ORVO_PRINT);
    // The page holds only field 17, so the merged text is the first pupil's NOM and nothing else.
    EXPECT_EQ(merged, ecole().GetEleve(0)->NOM);
    // A school of year 1990 has no pupils, so printing merges nothing and shows the message.
    TEcole empty(dataModule(), 1990);
    CurrentEcole = &empty;
    merged.clear();
    send(WM_ORVO_PRINT);
    EXPECT_TRUE(merged.isEmpty());
    EXPECT_EQ(dialogs.last().text, u"Aucune information à imprimer"_s);
    TFrmApercu::SetExecFunc(previous);
}

}  // namespace

// Each test runs once for each database backend.
ORVO_INSTANTIATE_BACKENDS(FrmEditeurTest);

}  // namespace FrmEditeurTestFile
