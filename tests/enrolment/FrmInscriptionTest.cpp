/*
 * Drives the enrolment wizard page through its menu choices (new enrolment, modification,
 * deletion, closing the year, enrolling for the next year), once for each database backend. Each
 * test checks the ELEVES, ETUDES and ADRESSE rows the page writes or keeps, the messages it shows
 * and the broadcasts it sends. A test opens the page, selects a pupil by setting CurrentEleve and
 * dispatching the change message, chooses a menu entry, and then moves with Next, Last and Finish.
 * Dialog answers must be queued before the step that shows the message. The documents fixture adds
 * letter templates and swaps the preview's exec for a recorder, and the step fixture runs a table
 * of spoiled fields through Next and through Finish.
 */
#include "InscriptionFixture.h"
#include "StatementCounter.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "documents/FrmApercu.h"
#include "documents/LetterTemplate.h"
#include "enrolment/ResponsableEdit.h"
#include "model/Adresses.h"
#include "model/Classe.h"
#include "model/Documents.h"
#include "model/Etudes.h"
#include "model/Traductions.h"
#include "widgets/ExceptionGuard.h"
#include "widgets/QtDialogService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

namespace FrmInscriptionTestFile {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;

namespace {

// The message expected when a finish finds the pupil's stored data changed since the page read it.
const QString ChangedElsewhere = u"Ces données ont été modifiées sur un autre poste depuis leur lecture. "
                                 "Elles ont été relues : vérifiez-les puis recommencez la modification."_s;

class FrmInscriptionTest : public InscriptionTest {
protected:
    // Writes an address row straight to the database, either to give a pupil stored guardians or
    // to stand for a change made on another workstation.
    void insertAdresse(int id, int eleveId, int type, const QString& nom)
    {
        Exec(db(),
            u"INSERT INTO ADRESSE (ADRESSE_ID, ELEVE_ID, TYPE_ADRESSE, NOM_RESPONSABLE) VALUES (?, ?, ?, ?)"_s,
            {id, eleveId, type, nom});
    }
    // The types of the pupil's stored addresses, in order.
    QList<int> adresseTypes(int eleveId)
    {
        // Returns the pupil's stored address types in ascending order, so the expected lists read
        // as 0, 1, 2.
        QSqlQuery query(db());
        query.prepare(u"SELECT TYPE_ADRESSE FROM ADRESSE WHERE ELEVE_ID = ? ORDER BY TYPE_ADRESSE"_s);
        query.addBindValue(eleveId);
        EXPECT_TRUE(query.exec());
        QList<int> types;
        while (query.next())
            types.append(query.value(0).toInt());
        return types;
    }
    void selectPupil(int id)
    {
        // Selection mirrors what the program does: the current pupil is set first, then the page
        // is told of the change.
        CurrentEleve = CurrentEcole->FindEleve(id);
        page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    }
    // Toggles the guardian box's checkbox only when its state differs from the wanted one, because
    // a click flips it. The name is typed only into a checked box.
    void setGuardian(TResponsableEdit* box, bool checked, const QString& nom)
    {
        if (box->cbResponsable->isChecked() != checked)
            click(box->cbResponsable);
        if (checked)
            box->edNomResp->setText(nom);
    }
};

// Checks the menu captions and that modification and deletion are enabled only while a pupil is
// selected, and only while the page is on its menu.
TEST_P(FrmInscriptionTest, MenuCaptionsAndChoicesFollowTheCurrentPupil)
{
    openPage();
    EXPECT_EQ(page->KWizard1->ActivePage(), page->wpMenu);
    // The caption carries the next school year and the closing caption the current one, both built
    // from the fixture's current school year.
    EXPECT_EQ(page->rbInscriptionNextYear->text(),
        u"Nouvelle Inscription pour l'année scolaire prochaine (2012 - 2013)"_s);
    EXPECT_EQ(page->rbCloture->text(), u"Clôture de l'année scolaire 2011 - 2012"_s);
    EXPECT_TRUE(page->rbNew->isChecked());
    EXPECT_FALSE(page->rbModif->isEnabled());
    EXPECT_FALSE(page->rbSupprimer->isEnabled());
    // On the menu the Finish button is hidden.
    EXPECT_FALSE(page->KWizard1->Button(TWizardButton::Finish)->isVisible());

    selectPupil(Alice);
    EXPECT_TRUE(page->rbModif->isEnabled());
    EXPECT_TRUE(page->rbSupprimer->isEnabled());
    // Clearing the selection and dispatching again disables the modification choice once more.
    CurrentEleve = nullptr;
    page->Dispatch(WM_ORVO_ELEVE_CHANGED);
    EXPECT_FALSE(page->rbModif->isEnabled());

    // Away from the menu the choices are left as they are.
    choose(page->rbNew);
    // The page is now past the menu, so selecting a pupil must leave the choices as they were.
    selectPupil(Alice);
    EXPECT_FALSE(page->rbModif->isEnabled());
}

// Translations are put in the TRADUCTION table; the next-year caption is expected to be translated
// first and to get the years appended after, while the class-change caption has no years.
TEST_P(FrmInscriptionTest, CaptionsPassThroughTheTranslationTableBeforeTheYearsAreAdded)
{
    for (const auto& [id, original, traduit] :
        {std::tuple{
             1, u"Nouvelle Inscription pour l'année scolaire prochaine"_s, u"Einschreibung nächstes Jahr"_s},
            std::tuple{2, u"Passage de Classe"_s, u"Klassenwechsel"_s}})
        Exec(db(), u"INSERT INTO TRADUCTION (TRADUCTION_ID, ORIGINAL, TRADUIT) VALUES (?, ?, ?)"_s,
            {id, original, traduit});
    TTraductions traductions(dataModule());
    // The translation table is set only while the page opens and is cleared before the local table
    // goes out of scope; the captions stay translated afterwards.
    GlobalParams.Traductions = &traductions;
    openPage();
    GlobalParams.Traductions = nullptr;
    EXPECT_EQ(page->rbInscriptionNextYear->text(), u"Einschreibung nächstes Jahr (2012 - 2013)"_s);
    EXPECT_EQ(page->rbPassageClasse->text(), u"Klassenwechsel"_s);
}

// Checks the default values a new enrolment starts with on the identification and studies pages,
// with the clock held on a fixed day.
TEST_P(FrmInscriptionTest, DefaultsOfANewEnrolment)
{
    const ManualClock clock(EncodeDate(2011, 10, 3));
    // The manual clock is local, so it is removed again right after the choice that reads it.
    SetCurrentClock(&clock);
    openPage();
    choose(page->rbNew);
    SetCurrentClock(nullptr);
    EXPECT_EQ(page->edNationalite->currentText(), u"Belgique"_s);
    EXPECT_EQ(page->cbPaysNais->currentText(), u"Belgique"_s);
    EXPECT_EQ(page->gbDomicile->edPays->currentText(), u"Belgique"_s);
    EXPECT_EQ(page->cmbLangue1->currentText(), u"Français"_s);
    // The enrolment date is the fixed clock's day, written in the day/month/year form with
    // slashes.
    EXPECT_EQ(page->dtInscription->text(), u"03/10/2011"_s);
    EXPECT_GE(page->cmbSexe->findText(u"Féminin"_s), 0);
    EXPECT_GE(page->cmbReligion->findText(u"Morale laïque"_s), 0);
    // The second guardian box starts collapsed and the third hidden; other tests show the third
    // only while the second is checked.
    EXPECT_FALSE(page->gbResponsable2->IsExpanded());
    EXPECT_FALSE(page->gbResponsable3->isVisible());
}

// A step case gives a way to break one field after valid values are typed, the field that must
// then flash and take focus, whether that field is on the studies page, and the expected message.
struct StepCase {
    const char* name;
    std::function<void(TFrmInscription&)> spoil;
    std::function<QWidget*(TFrmInscription&)> field;
    bool onStudies;   // the field is on the studies page
    QString message;  // why the step is refused; empty for the flash alone
};

class FrmInscriptionStepTest : public FrmInscriptionTest {
protected:
    // The one message shown, or none.
    void expectMessage(const QString& message)
    {
        if (message.isEmpty()) {
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
            return;
        }
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, message);
    }
    static std::vector<StepCase> cases()
    {
        // The cases: a blank name, a name of blanks, impossible or unreadable birth, enrolment and
        // leaving dates, a blank class and an option of blanks. Only the date cases show a
        // message, quoting the text as typed; the others only flash their field.
        return {
            {"blank name", [](TFrmInscription& p) { p.edNom->clear(); },
                [](TFrmInscription& p) -> QWidget* { return p.edNom; }, false},
            {"name of blanks", [](TFrmInscription& p) { p.edNom->setText(u"   "_s); },
                [](TFrmInscription& p) -> QWidget* { return p.edNom; }, false},
            {"unreadable birth date", [](TFrmInscription& p) { p.edDateNaissance->setText(u"31/02/2000"_s); },
                [](TFrmInscription& p) -> QWidget* { return p.edDateNaissance; }, false,
                u"La date de naissance 31/02/2000 n'est pas une date : tapez un jour qui existe, sous la "
                "forme jj/mm/aaaa."_s},
            {"birth date of another form",
                [](TFrmInscription& p) { p.edDateNaissance->setText(u"31.02.2013"_s); },
                [](TFrmInscription& p) -> QWidget* { return p.edDateNaissance; }, false,
                u"La date de naissance 31.02.2013 n'est pas une date : tapez un jour qui existe, sous la "
                "forme jj/mm/aaaa."_s},
            {"blank class", [](TFrmInscription& p) { p.cmbClasse->setEditText(QString()); },
                [](TFrmInscription& p) -> QWidget* { return p.cmbClasse; }, true},
            {"blank option", [](TFrmInscription& p) { p.cmbOption->setEditText(u"  "_s); },
                [](TFrmInscription& p) -> QWidget* { return p.cmbOption; }, true},
            {"unreadable enrolment date", [](TFrmInscription& p) { p.dtInscription->setText(u"demain"_s); },
                [](TFrmInscription& p) -> QWidget* { return p.dtInscription; }, true,
                u"La date d'inscription demain n'est pas une date : tapez un jour qui existe, sous la forme "
                "jj/mm/aaaa."_s},
            {"unreadable leaving date", [](TFrmInscription& p) { p.dtSortie->setText(u"1/13/2012"_s); },
                [](TFrmInscription& p) -> QWidget* { return p.dtSortie; }, true,
                u"La date de sortie 1/13/2012 n'est pas une date : tapez un jour qui existe, sous la forme "
                "jj/mm/aaaa."_s},
        };
    }
};

// For each case, Next must stay on the step, flash only the broken field, give it the focus, show
// the expected message if any, and leave the field no longer red.
TEST_P(FrmInscriptionStepTest, NextRefusesTheStepWithAFlashAndTheFocus)
{
    for (const StepCase& step : cases()) {
        SCOPED_TRACE(step.name);
        openPage();
        choose(page->rbNew);
        // Name, class and option are typed valid first, so the broken field is the only reason for
        // a refusal.
        page->edNom->setText(u"NOUVEAU"_s);
        page->cmbClasse->setEditText(u"1A"_s);
        page->cmbOption->setEditText(u"GEN"_s);
        if (step.onStudies) {
            // Two Nexts lead from identification through the address page to the studies page.
            next();
            next();
            ASSERT_EQ(page->KWizard1->ActivePage(), page->wpEtude);
        }
        TWizardPage* stepPage = page->KWizard1->ActivePage();
        step.spoil(*page);
        m_flashed.clear();
        m_dialogs.clear();
        if (!step.message.isEmpty())
            m_dialogs.answerNext(mrCustom1);  // "Ok"
        next();
        QWidget* field = step.field(*page);
        EXPECT_EQ(page->KWizard1->ActivePage(), stepPage);
        EXPECT_EQ(m_flashed, QList<QWidget*>{field});
        EXPECT_TRUE(field->hasFocus());
        expectMessage(step.message);
        // The mandatory yellow (or the edit's own colour) is back.
        EXPECT_NE(field->palette().color(QPalette::Base), QColor(255, 0, 0));
        // The page is deleted so each case opens a fresh one from the menu.
        delete page.data();
    }
}

// The same broken fields, but taken past every step with Last: Finish must check them all, go back
// to the page that holds the field, flash and focus it, and write nothing.
TEST_P(FrmInscriptionStepTest, FinishChecksEveryStepEvenAfterTheLastButton)
{
    for (const StepCase& step : cases()) {
        SCOPED_TRACE(step.name);
        openPage();
        choose(page->rbNew);
        page->edNom->setText(u"NOUVEAU"_s);
        page->cmbClasse->setEditText(u"1A"_s);
        page->cmbOption->setEditText(u"GEN"_s);
        step.spoil(*page);
        // Last reaches the documents page even with a broken field, so Next's checks are skipped
        // on the way.
        click(page->btnLast);
        ASSERT_EQ(page->KWizard1->ActivePage(), page->wpDocument);
        m_flashed.clear();
        m_dialogs.clear();
        if (!step.message.isEmpty())
            m_dialogs.answerNext(mrCustom1);  // "Ok"
        finish();
        // The page shown after the refusal is the one that holds the broken field: studies or
        // identification.
        EXPECT_EQ(page->KWizard1->ActivePage(), step.onStudies ? page->wpEtude : page->wpIdentification);
        EXPECT_EQ(m_flashed, QList<QWidget*>{step.field(*page)});
        expectMessage(step.message);
        EXPECT_TRUE(step.field(*page)->hasFocus());
        EXPECT_FALSE(pageClosed());
        // Five pupils is the fixture's count, so no pupil was added.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM ELEVES"_s), 5);
        delete page.data();
    }
}

// The name, class and option fields are expected to carry the mandatory light yellow as soon as
// the page opens.
TEST_P(FrmInscriptionTest, MandatoryFieldsArePaintedLightYellow)
{
    openPage();
    for (QWidget* field : {static_cast<QWidget*>(page->edNom), static_cast<QWidget*>(page->cmbClasse),
             static_cast<QWidget*>(page->cmbOption)})
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xCF))
            << field->objectName().toStdString();
}

// Guardian boxes checked at the finish of a new enrolment, and the address
// rows they give.
struct NewGuardians {
    // The second and third guardian boxes to check, and the address types expected back: 0 from
    // the home box, 1 from the second and 2 from the third.
    bool second;
    bool third;
    QList<int> types;
};

// Enrols a new pupil with zero, one or two extra guardians and checks the pupil, studies and
// address rows, the new current pupil and the single select broadcast.
TEST_P(FrmInscriptionTest, ANewEnrolmentWritesPupilRecordAndAddressesAndSelectsHim)
{
    for (const NewGuardians& guardians : {NewGuardians{false, false, {0}}, NewGuardians{true, false, {0, 1}},
             NewGuardians{true, true, {0, 1, 2}}}) {
        SCOPED_TRACE(testing::Message() << guardians.second << guardians.third);
        m_recorder->Received.clear();
        openPage();
        choose(page->rbNew);
        page->edPrenom->setText(u"Zoé"_s);
        page->edDateNaissance->setText(u"02/05/1999"_s);
        // Sex index 1 is expected to be stored as the code "W".
        page->cmbSexe->setCurrentIndex(1);
        typeNewPupil(u"ZOLA"_s, u"1A"_s, u"GEN"_s);
        // btnStart returns to the menu; Next then leads to identification, and a second Next to
        // the address page.
        click(page->btnStart);
        next();
        next();
        ASSERT_EQ(page->KWizard1->ActivePage(), page->wpAdresse);
        page->gbDomicile->edNomResp->setText(u"ZOLA"_s);
        setGuardian(page->gbResponsable2, guardians.second, u"SECOND"_s);
        // The third box is set only together with the second, since it shows only while the second
        // is checked.
        if (guardians.third)
            setGuardian(page->gbResponsable3, true, u"TROISIEME"_s);
        click(page->btnLast);
        finish();
        ASSERT_TRUE(pageClosed());

        const int id = Scalar(db(), u"SELECT MAX(ELEVE_ID) FROM ELEVES WHERE NOM = 'ZOLA'"_s).toInt();
        EXPECT_GT(id, 100) << "the id comes from the ELEVES counter";
        EXPECT_EQ(
            Scalar(db(), u"SELECT SEXE_TYPE FROM ELEVES WHERE ELEVE_ID = ?"_s, {id}).toString(), u"W"_s);
        EXPECT_EQ(Scalar(db(), u"SELECT CODE_NATIONALITE FROM ELEVES WHERE ELEVE_ID = ?"_s, {id}).toString(),
            u"BEL"_s);
        // One studies row is expected for the fixture's current school year, with class 1A, grid
        // GEN and the default language code F.
        EXPECT_EQ(
            count(u"SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID = ? AND ANNEE = 2011 AND CLASSE_CODE = '1A' "
                  "AND GRILLE_CODE = 'GEN' AND CODE_LANGUE = 'F'"_s,
                {id}),
            1);
        EXPECT_EQ(adresseTypes(id), guardians.types);
        // The new pupil becomes current and belongs to the current school.
        ASSERT_NE(CurrentEleve, nullptr);
        EXPECT_EQ(CurrentEleve->Id, id);
        EXPECT_EQ(CurrentEleve->Owner(), CurrentEcole);
        EXPECT_EQ(m_recorder->Received, QList<int>{WM_ORVO_SELECT_ELEVE});
    }
}

// A new enrolment writes each of its rows once, whatever the number of
// fields typed: the same statements for the mandatory fields alone as for
// every field of every page.
TEST_P(FrmInscriptionTest, AFinishWritesEachRowOnceWhateverTheFieldsTyped)
{
    // Fills every optional field of the identification, studies and notes parts, and the address
    // and contact fields of all three guardian boxes.
    const auto fillEverything = [](TFrmInscription& p) {
        p.edMatricule->setText(u"M-1"_s);
        p.edPrenom->setText(u"Zoé"_s);
        p.cmbSexe->setCurrentIndex(1);
        p.edRegNat->setText(u"99.05.02-123.45"_s);
        p.edDateNaissance->setText(u"02/05/1999"_s);
        p.edLieuNaissance->setText(u"Eupen"_s);
        p.edGsmEleve->setText(u"0470 00 00 00"_s);
        p.edEmail->setText(u"zoe@example.org"_s);
        p.edCompteBancaire->setText(u"BE00 0000 0000 0000"_s);
        p.edSousClasse->setText(u"B"_s);
        p.cmbReligion->setCurrentIndex(1);
        p.cmbLangue2->setCurrentIndex(1);
        p.cmbLangueGeo->setCurrentIndex(0);
        p.edNomEcolePrec->setText(u"Athénée"_s);
        p.edEtudePrec->setText(u"6P"_s);
        p.cbPasDroitImage->setChecked(true);
        p.memNotes->setPlainText(u"allergie"_s);
        for (TResponsableEdit* box : {p.gbDomicile, p.gbResponsable2, p.gbResponsable3}) {
            box->edAdresse->setText(u"Rue Haute"_s);
            box->edNumero->setText(u"12"_s);
            box->edBoite->setText(u"b"_s);
            box->edPrenomResp->setText(u"Jean"_s);
            box->edTelResp->setText(u"087 00 00 00"_s);
            box->edGsmResp->setText(u"0470 11 11 11"_s);
            box->edEmailResp->setText(u"jean@example.org"_s);
        }
    };
    // Collects each run's statement texts so the two runs can be compared by count.
    QList<QStringList> finishes;
    for (const bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "every field" : "mandatory fields");
        openPage();
        choose(page->rbNew);
        // Each run uses its own name so the second pupil cannot be taken for the first.
        typeNewPupil(everything ? u"ZOLA"_s : u"ZOLB"_s, u"1A"_s, u"GEN"_s);
        click(page->btnStart);
        next();
        next();
        ASSERT_EQ(page->KWizard1->ActivePage(), page->wpAdresse);
        page->gbDomicile->edNomResp->setText(u"DOMICILE"_s);
        setGuardian(page->gbResponsable2, true, u"SECOND"_s);
        setGuardian(page->gbResponsable3, true, u"TROISIEME"_s);
        if (everything)
            fillEverything(*page);
        click(page->btnLast);
        // The counter starts only after Last, so only the finish's statements are counted.
        StatementCounter counter(StatementCounter::ConnectionsOf(dataModule(), u"DOCUMENT"_s));
        finish();
        ASSERT_TRUE(pageClosed());
        // The drivers' reads of the catalog, made once per connection, aside.
        QStringList texts = counter.texts();
        texts.removeIf([](const QString& text) {
            return text.contains(u"pg_class"_s) || text.contains(u"pragma"_s, Qt::CaseInsensitive);
        });
        // Each run's statements are kept, without the catalog reads, for the final comparison.
        finishes.append(texts);
        // A new pupil has no stored studies or addresses, so the finish is expected not to read
        // those tables.
        EXPECT_EQ(texts.filter(u"FROM ETUDES"_s).size() + texts.filter(u"FROM ADRESSE"_s).size(), 0)
            << "a new pupil has nothing stored to read";
        EXPECT_EQ(counter.statementsWith(u"INSERT INTO ELEVES"_s), 1);
        EXPECT_EQ(counter.statementsWith(u"INSERT INTO ETUDES"_s), 1);
        // The three addresses go in one statement (new rows are sent together).
        EXPECT_EQ(counter.statementsWith(u"INSERT INTO ADRESSE"_s), 1);
        // Nothing new is written twice, so no UPDATE of any of the three tables is expected.
        EXPECT_EQ(counter.statementsWith(u"UPDATE ELEVES"_s) + counter.statementsWith(u"UPDATE ETUDES"_s)
                + counter.statementsWith(u"UPDATE ADRESSE"_s),
            0);
        EXPECT_EQ(adresseTypes(CurrentEleve->Id), (QList<int>{0, 1, 2}));
    }
    ASSERT_EQ(finishes.size(), 2);
    // Equal counts mean typing more fields adds no statement.
    EXPECT_EQ(finishes.at(1).size(), finishes.at(0).size()) << finishes.at(1).join(u"\n"_s).toStdString();
}

// The guardian boxes of a modification of Alice, who has addresses of
// types 0, 1 and 2, and the rows left.
TEST_P(FrmInscriptionTest, AModificationWritesRemovesOrKeepsTheAddressesOfItsBoxes)
{
    // The same shape as NewGuardians: the boxes left checked and the address types expected to
    // remain.
    struct Case {
        bool second;
        bool third;
        QList<int> types;
    };
    // Ids grow across passes so each pass inserts rows with new ids.
    int nextId = 40;
    for (const Case& guardians : {Case{true, true, {0, 1, 2}}, Case{false, true, {0, 2}},
             Case{true, false, {0, 1}}, Case{false, false, {0}}}) {
        SCOPED_TRACE(testing::Message() << guardians.second << guardians.third);
        // Each pass starts from Alice holding addresses of types 0, 1 and 2, and then rereads her
        // cached address list so the page sees them.
        Exec(db(), u"DELETE FROM ADRESSE"_s);
        insertAdresse(nextId++, Alice, 0, u"DOMICILE"_s);
        insertAdresse(nextId++, Alice, 1, u"SECOND"_s);
        insertAdresse(nextId++, Alice, 2, u"TROISIEME"_s);
        CurrentEcole->FindEleve(Alice)->Adresses()->Reread();
        openPage();
        selectPupil(Alice);
        choose(page->rbModif);
        EXPECT_EQ(page->edNom->text(), CurrentEleve->NOM);
        next();
        // Both stored guardians are expected to show as checked boxes on the address page.
        EXPECT_TRUE(page->gbResponsable2->cbResponsable->isChecked());
        EXPECT_TRUE(page->gbResponsable3->cbResponsable->isChecked());
        EXPECT_EQ(page->gbResponsable3->edNomResp->text(), u"TROISIEME"_s);
        // The third box is unchecked before the second, because unchecking the second hides the
        // third.
        if (!guardians.third)
            click(page->gbResponsable3->cbResponsable);
        if (!guardians.second) {
            click(page->gbResponsable2->cbResponsable);
            EXPECT_FALSE(page->gbResponsable3->isVisible());
        }
        page->gbDomicile->edNomResp->setText(u"DOMICILE2"_s);
        click(page->btnLast);
        finish();
        ASSERT_TRUE(pageClosed());
        // Unchecked boxes lose their rows and checked ones keep them, while the home row (type 0)
        // carries the name typed here.
        EXPECT_EQ(adresseTypes(Alice), guardians.types);
        EXPECT_EQ(
            Scalar(db(), u"SELECT NOM_RESPONSABLE FROM ADRESSE WHERE ELEVE_ID = ? AND TYPE_ADRESSE = 0"_s,
                {int(Alice)})
                .toString(),
            u"DOMICILE2"_s);
        if (guardians.third) {
            EXPECT_EQ(
                Scalar(db(), u"SELECT NOM_RESPONSABLE FROM ADRESSE WHERE ELEVE_ID = ? AND TYPE_ADRESSE = 2"_s,
                    {int(Alice)})
                    .toString(),
                u"TROISIEME"_s);
        }
        // The tree is filled again, the pupil selected, as after a new
        // enrolment.
        EXPECT_EQ(m_recorder->Received, QList<int>{WM_ORVO_SELECT_ELEVE});
        m_recorder->Received.clear();
        // After the finish the current pupil is again the school's record for Alice.
        EXPECT_EQ(CurrentEleve, CurrentEcole->FindEleve(Alice));
    }
}

// Stores codes that none of the page's lists holds, changes only the first name, and expects the
// unknown codes to be written back unchanged.
TEST_P(FrmInscriptionTest, AModificationKeepsCodesMissingFromTheLists)
{
    Exec(db(), u"UPDATE ELEVES SET CODE_NATIONALITE = 'XXX', SEXE_TYPE = '?' WHERE ELEVE_ID = ?"_s,
        {int(Bob)});
    Exec(db(), u"UPDATE ETUDES SET CODE_RELIGION = 'Q' WHERE ETUDE_ID = ?"_s, {int(Bob2011)});
    useYear(Year1);
    openPage();
    selectPupil(Bob);
    choose(page->rbModif);
    // The unknown nationality leaves its combo box with nothing selected.
    EXPECT_EQ(page->edNationalite->currentIndex(), -1);
    page->edPrenom->setText(u"Robert"_s);
    click(page->btnLast);
    finish();
    ASSERT_TRUE(pageClosed());
    EXPECT_EQ(
        Scalar(db(), u"SELECT CODE_NATIONALITE FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(),
        u"XXX"_s);
    EXPECT_EQ(
        Scalar(db(), u"SELECT SEXE_TYPE FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(), u"?"_s);
    EXPECT_EQ(
        Scalar(db(), u"SELECT PRENOM FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(), u"Robert"_s);
    EXPECT_EQ(
        Scalar(db(), u"SELECT CODE_RELIGION FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Bob2011)}).toString(),
        u"Q"_s);
}

// Removes the address table so the finish fails on its last write, and expects every row of that
// finish to be gone while the typed values stay on the open page.
TEST_P(FrmInscriptionTest, AFailureAfterThePupilsInsertLeavesNoRowAndKeepsTheFields)
{
    openPage();
    choose(page->rbNew);
    typeNewPupil(u"ZOLA"_s, u"1A"_s, u"GEN"_s);
    exec(u"DROP TABLE ADRESSE"_s);    // the addresses come last
    // The failure shows one message, answered with "Ok".
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    finish();
    EXPECT_FALSE(pageClosed());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ELEVES WHERE NOM = 'ZOLA'"_s), 0);
    // Eight studies rows is the fixture's count, so the new studies row was not kept either.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ETUDES"_s), 8);
    EXPECT_EQ(page->edNom->text(), u"ZOLA"_s);
    // No pupil with id -1 and none named ZOLA is left in the school's list, and nothing is
    // broadcast.
    EXPECT_EQ(CurrentEcole->FindEleve(-1), nullptr);
    for (int i = 0; i < CurrentEcole->Total(); ++i)
        EXPECT_NE(CurrentEcole->GetEleve(i)->NOM, u"ZOLA"_s);
    EXPECT_TRUE(m_recorder->Received.isEmpty());
}

// After a modification shows a pupil's notes and photo flag, going back and choosing a new
// enrolment must empty those fields and leave no working pupil.
TEST_P(FrmInscriptionTest, ANewEnrolmentForgetsThePreviousPupilOnEveryPage)
{
    openPage();
    selectPupil(Alice);
    // The notes and the no-photo flag are set in the database and the school is reread, so the
    // modification shows them.
    Exec(db(), u"UPDATE ELEVES SET NOTES = 'secret', FLG_NO_PHOTO = 1 WHERE ELEVE_ID = ?"_s, {int(Alice)});
    CurrentEcole->Reread();
    choose(page->rbModif);
    EXPECT_EQ(page->memNotes->toPlainText(), u"secret"_s);
    EXPECT_TRUE(page->cbPasDroitImage->isChecked());
    click(page->btnStart);
    choose(page->rbNew);
    EXPECT_EQ(page->WorkingEleve(), nullptr);
    EXPECT_TRUE(page->edNom->text().isEmpty());
    EXPECT_TRUE(page->memNotes->toPlainText().isEmpty());
    EXPECT_FALSE(page->cbPasDroitImage->isChecked());
    EXPECT_TRUE(page->cmbClasse->currentText().isEmpty());
}

// Answers the deletion question "Non" and then "Oui". Both answers close the page, but only "Oui"
// removes the pupil's studies row for the year, while his ELEVES row always stays.
TEST_P(FrmInscriptionTest, DeletionAsksThenDeletesTheRecordOrOnlyCloses)
{
    // "Non", then "Oui".
    for (const int answer : {mrCustom2, mrCustom1}) {
        SCOPED_TRACE(answer);
        m_recorder->Received.clear();
        openPage();
        selectPupil(Alice);
        m_dialogs.answerNext(answer);
        choose(page->rbSupprimer);
        EXPECT_EQ(m_dialogs.last().text,
            u"Confirmez-vous la suppression définitive de l'inscription de "_s + CurrentEleve->NomPrenom()
                + u" ?"_s);
        EXPECT_TRUE(pageClosed());
        // mrCustom1 is "Oui"; only then is the studies row expected gone and a removal broadcast
        // sent.
        const bool deleted = answer == mrCustom1;
        EXPECT_EQ(
            count(u"SELECT COUNT(*) FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Alice2011)}), deleted ? 0 : 1);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Alice)}), 1);
        EXPECT_EQ(m_recorder->Received, deleted ? QList<int>{WM_ORVO_ELEVE_REMOVED} : QList<int>{});
        // Deleting does not change the displayed year.
        EXPECT_EQ(AnneeAffichee, Year1);
    }
}

// The confirmations as the program shows them: "Oui" pressed in the real
// dialog deletes the record, then closes the year.
TEST_P(FrmInscriptionTest, OuiOfTheShownConfirmationDeletesTheRecordAndClosesTheYear)
{
    // Uses the real dialog service. Before each choice, a zero-delay timer is queued that fires
    // inside the modal dialog's loop, records the question and clicks the first button, which must
    // read "Oui".
    QtDialogService shown;
    SetDialogService(&shown);
    QStringList questions;
    const auto pressOuiWhenShown = [&questions] {
        QTimer::singleShot(0, [&questions] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            questions << dialog->findChild<QLabel*>(u"taskText"_s)->text();
            auto* oui = dialog->findChild<QPushButton*>(u"taskButton0"_s);
            ASSERT_NE(oui, nullptr);
            EXPECT_EQ(oui->text(), u"Oui"_s);
            QTest::mouseClick(oui, Qt::LeftButton);
        });
    };

    openPage();
    selectPupil(Alice);
    pressOuiWhenShown();
    choose(page->rbSupprimer);
    EXPECT_TRUE(pageClosed());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ETUDES WHERE ETUDE_ID = ?"_s, {int(Alice2011)}), 0);

    openPage();
    pressOuiWhenShown();
    // On a fresh page, the same press confirms closing the year.
    choose(page->rbCloture);
    EXPECT_TRUE(pageClosed());
    // Parameter 15 holds the school year, which the closing is expected to raise by one.
    EXPECT_EQ(Scalar(db(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 15"_s).toString(), u"2012"_s);
    EXPECT_EQ(questions,
        QStringList({u"Confirmez-vous la suppression définitive de l'inscription de DUBOIS Alice ?"_s,
            u"Confirmez-vous la clôture de l'année scolaire 2011 - 2012 ?"_s}));
    SetDialogService(&m_dialogs);
}

// Confirms the closing and expects the stored year, the global year, the displayed year and the
// school to move on, the user's counter (row 1) to drop to zero, and one year-changed broadcast.
TEST_P(FrmInscriptionTest, ClosingTheCurrentYearRaisesItAndShowsTheNewYear)
{
    openPage();
    m_dialogs.answerNext(mrCustom1);
    choose(page->rbCloture);
    EXPECT_EQ(m_dialogs.last().text, u"Confirmez-vous la clôture de l'année scolaire 2011 - 2012 ?"_s);
    EXPECT_TRUE(pageClosed());
    EXPECT_EQ(Scalar(db(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 15"_s).toString(), u"2012"_s);
    EXPECT_EQ(count(u"SELECT COMPTEUR FROM UTILISATEUR WHERE UTILISATEUR_ID = 1"_s), 0);
    EXPECT_EQ(GlobalParams.AnneeScolaire, 2012);
    EXPECT_EQ(AnneeAffichee, 2012);
    EXPECT_EQ(m_recorder->Received, QList<int>{WM_ORVO_ANNEE_CHANGED});
    EXPECT_EQ(CurrentEcole->Year(), 2012);
}

// With the next year's school current and displayed, closing is still confirmed by one question
// but then changes nothing: stored year, counter and global year stay, and nothing is broadcast.
TEST_P(FrmInscriptionTest, ClosingWhileTheNextYearIsDisplayedClosesNothing)
{
    m_schools.append(new TEcole(dataModule(), Year2));
    CurrentEcole = m_schools.last();
    AnneeAffichee = Year2;
    openPage();
    m_dialogs.answerNext(mrCustom1);
    choose(page->rbCloture);
    EXPECT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_TRUE(pageClosed());
    EXPECT_EQ(Scalar(db(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 15"_s).toString(), u"2011"_s);
    // 7 is the user's counter as the fixture leaves it.
    EXPECT_EQ(count(u"SELECT COMPTEUR FROM UTILISATEUR WHERE UTILISATEUR_ID = 1"_s), 7);
    EXPECT_EQ(GlobalParams.AnneeScolaire, Year1);
    EXPECT_TRUE(m_recorder->Received.isEmpty());
}

// Another workstation closes the year through its own connection first. The page's closing must
// then say so, leave the stored year and counter as they are, and take the stored year as its own.
TEST_P(FrmInscriptionTest, ClosingAYearAnotherWorkstationClosedChangesNothingAndTakesTheStoredYear)
{
    openPage();
    {
        // The other connection lives in this block, so it is closed before the page acts.
        TDataModule1 other(m_settings);
        other.Connect(target());
        TEcole there(other, Year1);
        ASSERT_TRUE(there.CloseYear());
    }
    // The counter is set afterwards, so a value still 3 shows that the page's closing did not
    // reset it.
    Exec(db(), u"UPDATE UTILISATEUR SET COMPTEUR = 3"_s);  // counted since
    m_dialogs.answerNext(mrCustom1);
    // Two answers are queued: the first confirms the closing, the second presses "Ok" on the
    // notice that the year is already closed.
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    choose(page->rbCloture);
    ASSERT_EQ(m_dialogs.calls().size(), 2);
    EXPECT_EQ(
        m_dialogs.last().text, u"L'année scolaire 2011 - 2012 a déjà été clôturée sur un autre poste."_s);
    EXPECT_EQ(Scalar(db(), u"SELECT VALEUR FROM PARAMETRE WHERE PARAMETRE_ID = 15"_s).toString(), u"2012"_s);
    EXPECT_EQ(count(u"SELECT COMPTEUR FROM UTILISATEUR WHERE UTILISATEUR_ID = 1"_s), 3);
    EXPECT_EQ(GlobalParams.AnneeScolaire, 2012);
    EXPECT_EQ(AnneeAffichee, 2012);
    EXPECT_TRUE(pageClosed());
}

// The next-year choice displays the next year, and a new enrolment returns to the current one; a
// year already displayed sends no broadcast.
TEST_P(FrmInscriptionTest, TheNewEnrolmentChoicesSwitchTheDisplayedYear)
{
    openPage();
    choose(page->rbInscriptionNextYear);
    EXPECT_EQ(AnneeAffichee, Year2);
    EXPECT_EQ(CurrentEcole->Year(), Year2);
    click(page->btnStart);
    choose(page->rbNew);
    EXPECT_EQ(AnneeAffichee, Year1);
    click(page->btnStart);
    choose(page->rbNew);  // already displayed: no broadcast
    // Two broadcasts in all: one for the switch to the next year and one for the switch back.
    EXPECT_EQ(m_recorder->Received, (QList<int>{WM_ORVO_ANNEE_CHANGED, WM_ORVO_ANNEE_CHANGED}));

    // The next year's enrolment is written in the next year's school.
    click(page->btnStart);
    choose(page->rbInscriptionNextYear);
    // The pupil enrolled from the next-year choice is written with a studies row for the next
    // year.
    typeNewPupil(u"ZOLA"_s, u"2A"_s, u"GEN"_s);
    finish();
    ASSERT_TRUE(pageClosed());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ETUDES E JOIN ELEVES P ON P.ELEVE_ID = E.ELEVE_ID "
                    "WHERE P.NOM = 'ZOLA' AND E.ANNEE = 2012"_s),
        1);
}

// The wizard's Cancel button is expected to close the page.
TEST_P(FrmInscriptionTest, CancelClosesThePage)
{
    openPage();
    click(page->KWizard1->Button(TWizardButton::Cancel));
    EXPECT_TRUE(pageClosed());
}

// Checks that a postal code lists its localities and a locality fills its code, then copying a
// guardian's address, unchecking a box, and a checkbox that must not touch the guardians.
TEST_P(FrmInscriptionTest, PostalCodeAndLocalityCompleteEachOther)
{
    openPage();
    choose(page->rbNew);
    page->edNom->setText(u"ZOLA"_s);
    next();
    ASSERT_EQ(page->KWizard1->ActivePage(), page->wpAdresse);
    TResponsableEdit* box = page->gbDomicile;
    box->edCP->setText(u"4500"_s);
    // The validate and change handlers are called directly, so no focus change is needed.
    box->edCPPropertiesValidate();
    QStringList names;
    for (int i = 0; i < box->edLocalite->count(); ++i)
        names.append(box->edLocalite->itemText(i));
    EXPECT_EQ(names, (QStringList{u"Huy"_s, u"Tihange"_s}));
    box->edCP->clear();
    box->edCPPropertiesValidate();
    // With no code, all three fixture localities are listed.
    EXPECT_EQ(box->edLocalite->count(), 3);
    const int liege = box->edLocalite->findText(u"Liège"_s);
    box->edLocalite->setCurrentIndex(liege);
    box->edLocalitePropertiesChange(liege);
    // Picking Liège fills its code, 4000.
    EXPECT_EQ(box->edCP->text(), u"4000"_s);

    box->edAdresse->setText(u"Rue Haute"_s);
    // Checking the second guardian shows the third box.
    click(page->gbResponsable2->cbResponsable);
    EXPECT_TRUE(page->gbResponsable3->isVisible());
    // The second box's copy button takes the home box's street, code and locality.
    click(page->gbResponsable2->btnCopy);
    EXPECT_EQ(page->gbResponsable2->edAdresse->text(), u"Rue Haute"_s);
    EXPECT_EQ(page->gbResponsable2->edCP->text(), u"4000"_s);
    EXPECT_EQ(page->gbResponsable2->edLocalite->currentText(), u"Liège"_s);
    // A privacy box changes nothing of the guardians.
    page->cbPasDroitImage->setChecked(true);
    EXPECT_EQ(page->gbResponsable2->edAdresse->text(), u"Rue Haute"_s);
    // Unchecked, the box empties.
    click(page->gbResponsable2->cbResponsable);
    // Unchecking the second guardian empties its fields and hides the third box again.
    EXPECT_TRUE(page->gbResponsable2->edAdresse->text().isEmpty());
    EXPECT_FALSE(page->gbResponsable3->isVisible());
}

// Typing a class key by key into the class box is expected to refill the option list with that
// class's grids.
TEST_P(FrmInscriptionTest, TheOptionsAreThoseOfTheTypedClass)
{
    openPage();
    choose(page->rbNew);
    page->edNom->setText(u"ZOLA"_s);
    next();
    next();
    ASSERT_EQ(page->KWizard1->ActivePage(), page->wpEtude);
    page->cmbClasse->setFocus();
    QTest::keyClicks(page->cmbClasse->lineEdit(), u"2A"_s);
    QStringList options;
    for (int i = 0; i < page->cmbOption->count(); ++i)
        options.append(page->cmbOption->itemText(i));
    EXPECT_EQ(options, (QStringList{u"GEN"_s, u"LAT"_s}));
}

// Two workstations modify the same pupil: the second finish is refused,
// the pupil is read again and what the user typed stays.
TEST_P(FrmInscriptionTest, ASecondModificationDoesNotPutBackTheFirstOnesValues)
{
    openPage();
    selectPupil(Alice);
    choose(page->rbModif);
    // The database change after the page has read Alice stands for another workstation's edit.
    Exec(db(), u"UPDATE ELEVES SET TELEPHONE = '0499', NOM = 'AUTRE' WHERE ELEVE_ID = ?"_s, {int(Alice)});
    page->edPrenom->setText(u"Alicia"_s);
    click(page->btnLast);
    // The refusal of the finish is answered with "Ok".
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    finish();
    EXPECT_FALSE(pageClosed());
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text, ChangedElsewhere);
    EXPECT_EQ(Scalar(db(), u"SELECT TELEPHONE FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Alice)}).toString(),
        u"0499"_s);
    // Stored TELEPHONE is shown in the GSM field, so it, like the name, shows the reread value,
    // while the first name typed keeps the user's text.
    EXPECT_EQ(page->edGsmEleve->text(), u"0499"_s);
    EXPECT_EQ(page->edNom->text(), u"AUTRE"_s);
    EXPECT_EQ(page->edPrenom->text(), u"Alicia"_s);
    // Checked again, the finish goes through.
    finish();
    EXPECT_TRUE(pageClosed());
    EXPECT_EQ(Scalar(db(), u"SELECT PRENOM FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Alice)}).toString(),
        u"Alicia"_s);
    EXPECT_EQ(Scalar(db(), u"SELECT TELEPHONE FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Alice)}).toString(),
        u"0499"_s);
}

// The class album and the pages that walk a class list a renamed pupil
// where the tree now sorts him.
TEST_P(FrmInscriptionTest, ARenamedPupilTakesHisNewPlaceInHisClassAndGrid)
{
    TEleve* alice = CurrentEcole->FindEleve(Alice);
    ASSERT_NE(alice, nullptr);
    // Alice's class list and grid list, both expected sorted by name and first name, with her
    // first.
    const QList<const TElevesListe*> lists{alice->Classe(), alice->Grille()};
    const auto names = [](const TElevesListe* liste) {
        QStringList listed;
        for (int i = 0; liste && i < liste->EleveCount(); ++i)
            listed.append(liste->GetEleve(i)->NomPrenom());
        return listed;
    };
    for (const TElevesListe* liste : lists)
        ASSERT_EQ(names(liste), (QStringList{u"DUBOIS Alice"_s, u"MARTIN Bob"_s}));
    openPage();
    selectPupil(Alice);
    choose(page->rbModif);
    page->edNom->setText(u"ZEGERS"_s);
    click(page->btnLast);
    finish();
    EXPECT_TRUE(pageClosed());
    // The pupil keeps the same class list object, and in both lists the renamed pupil now comes
    // after MARTIN.
    EXPECT_EQ(alice->Classe(), lists.at(0));
    for (const TElevesListe* liste : lists)
        EXPECT_EQ(names(liste), (QStringList{u"MARTIN Bob"_s, u"ZEGERS Alice"_s}));
}

// A second guardian typed on the page while another workstation stores one for Emma: the finish is
// refused, only the stored row of type 1 remains, and the typed name stays in the box.
TEST_P(FrmInscriptionTest, AGuardianAddedElsewhereMeanwhileIsNotAddedTwice)
{
    openPage();
    selectPupil(Emma);
    choose(page->rbModif);
    next();
    click(page->gbResponsable2->cbResponsable);
    page->gbResponsable2->edNomResp->setText(u"ICI"_s);
    // The row is inserted after the page read Emma's addresses, so the page does not know of it.
    insertAdresse(60, Emma, 1, u"AILLEURS"_s);
    click(page->btnLast);
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    finish();
    EXPECT_FALSE(pageClosed());
    EXPECT_EQ(m_dialogs.last().text, ChangedElsewhere);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM ADRESSE WHERE ELEVE_ID = ? AND TYPE_ADRESSE = 1"_s, {int(Emma)}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ADRESSE WHERE ELEVE_ID = ?"_s, {int(Emma)}), 1);
    EXPECT_EQ(page->gbResponsable2->edNomResp->text(), u"ICI"_s) << "what the user typed stays";
}

// A stored birth date shows again in the modification, whatever its year,
// and a finish that changed something else keeps it.
TEST_P(FrmInscriptionTest, AStoredBirthDateShowsAgainAndAFinishKeepsItUntouched)
{
    // The stored dates are a year before 1900, the first year of the calendar, and a plausible
    // one. Each is expected to show again in the modification, and to come back unchanged after a
    // finish that changed only the first name.
    for (const TDateTime stored : {EncodeDate(1850, 5, 1), EncodeDate(1, 1, 1), EncodeDate(1999, 5, 2)}) {
        SCOPED_TRACE(FormatDate(stored).toStdString());
        Exec(db(), u"UPDATE ELEVES SET DATE_NAISSANCE = ? WHERE ELEVE_ID = ?"_s,
            {DateTimeToSql(stored), int(Bob)});
        CurrentEcole->Reread();
        openPage();
        selectPupil(Bob);
        choose(page->rbModif);
        EXPECT_EQ(page->edDateNaissance->text(), FormatDate(stored));
        page->edPrenom->setText(u"Robert"_s);
        click(page->btnLast);
        finish();
        ASSERT_TRUE(pageClosed());
        // No message at all, so the check of plausible birth dates is not applied to an untouched
        // stored date.
        EXPECT_TRUE(m_dialogs.calls().isEmpty());
        EXPECT_EQ(DateTimeFromSql(
                      Scalar(db(), u"SELECT DATE_NAISSANCE FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)})),
            stored);
        EXPECT_EQ(Scalar(db(), u"SELECT PRENOM FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)}).toString(),
            u"Robert"_s);
    }
}

// A birth date typed outside 1900 to today is refused on the step, with the
// field flashed and a message; inside, the step goes on.
// The placeholders, today's enrolment date and the refusal of an
// implausible birth date show the school's form of a date; the words stay
// French.
TEST_P(FrmInscriptionTest, TheDatesTakeTheSchoolsSeparator)
{
    // For each case, the school language sets the date form of the placeholders, the enrolment
    // date and the messages: F gives slashes and jj/mm/aaaa, D gives dots and TT.MM.JJJJ.
    const ManualClock clock(EncodeDate(2011, 10, 3));
    SetCurrentClock(&clock);
    const struct {
        const char* langue;
        const char* placeholder;
        const char* today;
        const char* typed;
        const char* message;
    } cases[] = {
        {"F", "jj/mm/aaaa", "03/10/2011", "01/05/1850",
            "La date de naissance 01/05/1850 n'est pas plausible pour un élève : elle doit être comprise "
            "entre le 01/01/1900 et aujourd'hui (03/10/2011)."},
        {"D", "TT.MM.JJJJ", "03.10.2011", "01.05.1850",
            "La date de naissance 01.05.1850 n'est pas plausible pour un élève : elle doit être comprise "
            "entre "
            "le 01.01.1900 et aujourd'hui (03.10.2011)."},
        {"D", "TT.MM.JJJJ", "03.10.2011", "31.02.2013",
            "La date de naissance 31.02.2013 n'est pas une date : tapez un jour qui existe, sous la forme "
            "TT.MM.JJJJ."},
        {"D", "TT.MM.JJJJ", "03.10.2011", "14.03.1850",
            "La date de naissance 14.03.1850 n'est pas plausible pour un élève : elle doit être comprise "
            "entre le 01.01.1900 et aujourd'hui (03.10.2011)."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        // The language is set before the page opens, for each case.
        GlobalParams.Langue = QLatin1String(c.langue);
        m_dialogs.clear();
        m_flashed.clear();
        openPage();
        choose(page->rbNew);
        EXPECT_EQ(page->edDateNaissance->placeholderText(), QLatin1String(c.placeholder));
        EXPECT_EQ(page->dtInscription->placeholderText(), QLatin1String(c.placeholder));
        EXPECT_EQ(page->dtInscription->text(), QLatin1String(c.today));
        page->edNom->setText(u"ZOLA"_s);
        page->edDateNaissance->setFocus();
        QTest::keyClicks(page->edDateNaissance, QLatin1String(c.typed));
        // Every case here ends in a message, so an "Ok" is always queued before Next.
        m_dialogs.answerNext(mrCustom1);  // "Ok"
        next();
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, QString::fromUtf8(c.message));
        delete page.data();
    }
    // The clock is removed only after all the cases, which all rely on the fixed day.
    SetCurrentClock(nullptr);
}

TEST_P(FrmInscriptionTest, ATypedBirthDateOutsideThePlausibleRangeIsRefusedWithAMessage)
{
    // The fixed clock sets "today", the upper limit of the plausible range.
    const ManualClock clock(EncodeDate(2011, 10, 3));
    SetCurrentClock(&clock);
    struct Case {
        QString typed;
        bool accepted;
    };
    // Around the range: the day before 1 January 1900 and the day after the clock's day are
    // refused, while 1 January 1900 and the clock's day itself are accepted.
    for (const Case& c :
        {Case{u"01/05/1850"_s, false}, Case{u"01/01/0001"_s, false}, Case{u"31/12/1899"_s, false},
            Case{u"04/10/2011"_s, false}, Case{u"01/01/1900"_s, true}, Case{u"03/10/2011"_s, true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        m_dialogs.clear();
        m_flashed.clear();
        openPage();
        choose(page->rbNew);
        page->edNom->setText(u"ZOLA"_s);
        page->edDateNaissance->setFocus();
        QTest::keyClicks(page->edDateNaissance, c.typed);
        if (!c.accepted)
            m_dialogs.answerNext(mrCustom1);  // "Ok"
        next();
        // An accepted date lets Next go on to the address page with no message.
        if (c.accepted) {
            EXPECT_EQ(page->KWizard1->ActivePage(), page->wpAdresse);
            EXPECT_TRUE(m_dialogs.calls().isEmpty());
        } else {
            EXPECT_EQ(page->KWizard1->ActivePage(), page->wpIdentification);
            ASSERT_EQ(m_dialogs.calls().size(), 1);
            EXPECT_EQ(m_dialogs.last().text,
                u"La date de naissance "_s + c.typed
                    + u" n'est pas plausible pour un élève : elle doit être comprise entre le 01/01/1900 "
                      "et aujourd'hui (03/10/2011)."_s);
            EXPECT_TRUE(m_flashed.contains(page->edDateNaissance));
            EXPECT_TRUE(page->edDateNaissance->hasFocus());
        }
        delete page.data();
    }

    // Past the steps with Last, the finish refuses it too and stores nothing.
    m_dialogs.clear();
    openPage();
    selectPupil(Bob);
    choose(page->rbModif);
    page->edDateNaissance->setText(u"01/05/1850"_s);
    click(page->btnLast);
    m_dialogs.answerNext(mrCustom1);  // "Ok"
    finish();
    EXPECT_FALSE(pageClosed());
    EXPECT_EQ(page->KWizard1->ActivePage(), page->wpIdentification);
    EXPECT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(
        DateTimeFromSql(Scalar(db(), u"SELECT DATE_NAISSANCE FROM ELEVES WHERE ELEVE_ID = ?"_s, {int(Bob)})),
        EncodeDate(1999, 2, 3));
    SetCurrentClock(nullptr);
}

// The German course languages start with nothing chosen in either
// language's school, store nothing untouched, and a choice is taken back
// with the blank item.
TEST_P(FrmInscriptionTest, TheGermanCourseLanguagesStartUnchosenAndAChoiceCanBeTakenBack)
{
    // Reads the three German course-language codes of one studies row.
    const auto stored = [this](int etude) {
        QSqlQuery query(db());
        query.prepare(
            u"SELECT LANGUE_GEOGRAPHIE, LANGUE_HISTOIRE, SECTION_LANGUE FROM ETUDES WHERE ETUDE_ID = ?"_s);
        query.addBindValue(etude);
        EXPECT_TRUE(query.exec());
        EXPECT_TRUE(query.next());
        return QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
    };
    // In both school languages the three combo boxes start with nothing selected, and a finish
    // with them untouched stores empty values.
    for (const QString& langue : {u"F"_s, u"D"_s}) {
        SCOPED_TRACE(langue.toStdString());
        GlobalParams.Langue = langue;
        openPage();
        choose(page->rbNew);
        typeNewPupil(u"ZOLA"_s + langue, u"1A"_s, u"GEN"_s);
        for (const QComboBox* combo : {page->cmbLangueGeo, page->cmbLangueHistoire, page->cmbSectionLangue}) {
            EXPECT_EQ(combo->currentIndex(), -1) << combo->objectName().toStdString();
            EXPECT_TRUE(combo->currentText().isEmpty()) << combo->objectName().toStdString();
        }
        finish();
        ASSERT_TRUE(pageClosed());
        EXPECT_EQ(stored(CurrentEleve->Etude()->Id), (QStringList{QString(), QString(), QString()}));
    }

    // Stored codes DE, FR and BI are expected to show as Deutsch, Französisch and bilingual.
    Exec(db(),
        u"UPDATE ETUDES SET LANGUE_GEOGRAPHIE = 'DE', LANGUE_HISTOIRE = 'FR', SECTION_LANGUE = 'BI' "
        "WHERE ETUDE_ID = ?"_s,
        {int(Bob2011)});
    useYear(Year1);
    openPage();
    selectPupil(Bob);
    choose(page->rbModif);
    EXPECT_EQ(page->cmbLangueGeo->currentText(), u"Deutsch"_s);
    EXPECT_EQ(page->cmbLangueHistoire->currentText(), u"Französisch"_s);
    EXPECT_EQ(page->cmbSectionLangue->currentText(), u"bilingual"_s);
    // The user takes the geography back: the blank item.
    page->cmbLangueGeo->setFocus();
    // Home moves to the blank first item, which takes the geography choice back.
    QTest::keyClick(page->cmbLangueGeo, Qt::Key_Home);
    EXPECT_TRUE(page->cmbLangueGeo->currentText().isEmpty());
    click(page->btnLast);
    finish();
    ASSERT_TRUE(pageClosed());
    // Only the geography is cleared; the other two codes are written back as they were.
    EXPECT_EQ(stored(Bob2011), (QStringList{QString(), u"FR"_s, u"BI"_s}));
}

// Leaving a changed postal code: the locality is one of the code's, the
// only one when it has one; a code the list does not know keeps it.
TEST_P(FrmInscriptionTest, ThePostalCodeKeepsOnlyALocalityOfItsOwn)
{
    struct Case {
        QString before;
        QString code;
        QString after;
    };
    openPage();
    choose(page->rbNew);
    page->edNom->setText(u"ZOLA"_s);
    next();
    ASSERT_EQ(page->KWizard1->ActivePage(), page->wpAdresse);
    TResponsableEdit* box = page->gbDomicile;
    // In turn: a locality not of the code is cleared; an empty one gets the code's only locality;
    // a wrong one is replaced; one matching up to case is written as listed; a right one is kept;
    // and a code not in the list keeps what was there.
    for (const Case& c : {Case{u"Liège"_s, u"4500"_s, QString()}, Case{QString(), u"4000"_s, u"Liège"_s},
             Case{u"Huy"_s, u"4000"_s, u"Liège"_s}, Case{u"tihange"_s, u"4500"_s, u"Tihange"_s},
             Case{u"Huy"_s, u"4500"_s, u"Huy"_s}, Case{u"Aachen"_s, u"52062"_s, u"Aachen"_s}}) {
        SCOPED_TRACE((c.before + u" "_s + c.code).toStdString());
        // Clearing and validating first resets the locality list before each case.
        box->edCP->clear();
        box->edCPPropertiesValidate();
        box->edLocalite->setEditText(c.before);
        box->edCP->setFocus();
        QTest::keyClicks(box->edCP, c.code);
        // The code's suggestion list is closed, and the code box left.
        if (QWidget* suggestions = box->edCP->completer()->popup(); suggestions->isVisible())
            QTest::keyClick(suggestions, Qt::Key_Escape);
        box->edNomResp->setFocus();
        // Moving the focus to the name leaves the code box, which is when the locality is checked.
        EXPECT_EQ(box->edLocalite->currentText(), c.after);
    }
    // A code put there by the program, not typed, leaves the locality alone.
    TAdresse stored;
    stored.CODE_POSTAL = u"4500"_s;
    stored.LOCALITE = u"Ben-Ahin"_s;
    box->Fill(stored);
    box->edCP->setFocus();
    box->edNomResp->setFocus();
    box->edCPPropertiesValidate();
    EXPECT_EQ(box->edLocalite->currentText(), u"Ben-Ahin"_s);
}

// Three templates of the enrolment module (the last one unreadable) and
// one of another module.
class FrmInscriptionDocumentsTest : public FrmInscriptionTest {
protected:
    // Registers the templates in a TDocuments set as the global documents. The preview's exec is
    // swapped for one that records, for each preview, the merged plain text, the page count and
    // the colour of each picture, then returns 0.
    void SetUp() override
    {
        FrmInscriptionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_documents = std::make_unique<TDocuments>(dataModule());
        const auto add = [this](const QString& nom, int type, const QByteArray& content) {
            auto* document = new TDocument;
            document->Nom = nom;
            document->TypeDoc = type;
            document->Content = content;
            document->MargeHaut = 2;
            m_documents->Add(document);
        };
        // Turns HTML into the form QTextDocument writes, stored as UTF-8, as a readable template
        // would be.
        const auto letter = [](const QString& body) {
            QTextDocument document;
            document.setHtml(body);
            return document.toHtml().toUtf8();
        };
        add(u"Bienvenue"_s, 1, letter(u"<p>Bienvenue à l'école</p>"_s));
        add(u"Règlement"_s, 1, letter(u"<p>Règlement des études</p>"_s));
        // This content is not the HTML that letter() produces, and is the template expected to
        // fail.
        add(u"Ancien"_s, 1, QByteArray("{\\rtf1 ancien}"));
        // Type 2 belongs to another module, so it must get no box and never be merged.
        add(u"Absences"_s, 2, letter(u"<p>Absences</p>"_s));
        GlobalParams.Documents = m_documents.get();
        // The previous exec is kept so TearDown can put it back.
        m_previousExec = TFrmApercu::SetExecFunc([this](TFrmApercu& apercu) {
            TLetterDocument& merged = apercu.MergedDocument();
            m_previewed.append(merged.toPlainText());
            m_pages.append(apercu.PageCount());
            // The colour each picture is drawn in, in order.
            QList<QColor> colors;
            for (QTextBlock block = merged.begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (!format.isImageFormat())
                        continue;
                    // Each picture's resource is looked up by its image name in the merged
                    // document.
                    const QVariant drawn
                        = merged.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
                    // The resource may come as a pixmap or as an image; a null image records an
                    // invalid colour.
                    const QImage image = drawn.canConvert<QPixmap>() ? drawn.value<QPixmap>().toImage()
                                                                     : drawn.value<QImage>();
                    colors.append(image.isNull() ? QColor() : image.pixelColor(0, 0));
                }
            }
            m_pictures.append(colors);
            return 0;
        });
    }
    // The exec and the global documents pointer are restored before the page and the documents are
    // destroyed.
    void TearDown() override
    {
        TFrmApercu::SetExecFunc(m_previousExec);
        GlobalParams.Documents = nullptr;
        delete page.data();
        m_documents.reset();
        FrmInscriptionTest::TearDown();
    }
    // A template of the enrolment module, checked on the documents page by
    // its name once the page is open.
    void addTemplate(const QString& nom, const QString& body)
    {
        QTextDocument document;
        document.setHtml(body);
        auto* added = new TDocument;
        added->Nom = nom;
        added->TypeDoc = 1;
        added->Content = document.toHtml().toUtf8();
        m_documents->Add(added);
    }
    // Clicks every document box whose text is the template's name.
    void check(const QString& nom)
    {
        for (QCheckBox* box : std::as_const(page->DocumentBoxes)) {
            if (box->text() == nom)
                click(box);
        }
    }
    // A text followed by that many small tables.
    static QString tables(const QString& text, int count)
    {
        QString body = u"<p>"_s + text + u"</p>"_s;
        for (int i = 0; i < count; ++i)
            body += u"<table border=\"1\"><tr><td>%1</td></tr></table>"_s.arg(i);
        return body;
    }
    // An embedded picture of one colour.
    static QString picture(Qt::GlobalColor color)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(color);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return u"<img src=\"data:image/png;base64,%1\" />"_s.arg(QString::fromLatin1(png.toBase64()));
    }
    QStringList boxTexts()
    {
        QStringList texts;
        for (const QCheckBox* box : std::as_const(page->DocumentBoxes))
            texts.append(box->text());
        return texts;
    }

    std::unique_ptr<TDocuments> m_documents;
    TFrmApercu::TExecFunc m_previousExec;
    QStringList m_previewed;
    QList<int> m_pages;
    QList<QList<QColor>> m_pictures;
};

// Checks one box per enrolment template in order, that All and None check and clear them all, and
// that the second box sits 20 from the left below the first.
TEST_P(FrmInscriptionDocumentsTest, OneBoxPerTemplateOfTheModuleWithAllAndNone)
{
    openPage();
    EXPECT_EQ(boxTexts(), (QStringList{u"Bienvenue"_s, u"Règlement"_s, u"Ancien"_s}));
    choose(page->rbNew);
    typeNewPupil(u"ZOLA"_s, u"1A"_s, u"GEN"_s);
    click(page->btnSelectAll);
    for (const QCheckBox* box : std::as_const(page->DocumentBoxes))
        EXPECT_TRUE(box->isChecked());
    click(page->btnSelectNone);
    for (const QCheckBox* box : std::as_const(page->DocumentBoxes))
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(page->DocumentBoxes.at(1)->geometry().left(), 20);
    EXPECT_GT(page->DocumentBoxes.at(1)->geometry().top(), page->DocumentBoxes.at(0)->geometry().bottom());
}

// With all boxes checked, the unreadable template is reported in one message after the pupil is
// written, while the two readable ones are merged into one preview of two pages, with no document
// log rows.
TEST_P(FrmInscriptionDocumentsTest, TheCheckedTemplatesAreMergedForThePupilEachFromANewPage)
{
    openPage();
    choose(page->rbNew);
    typeNewPupil(u"ZOLA"_s, u"1A"_s, u"GEN"_s);
    click(page->btnSelectAll);
    // The message about the unreadable template is answered with "Ok".
    m_dialogs.answerNext(mrCustom1);  // "Ok" to the unreadable template
    finish();
    ASSERT_TRUE(pageClosed());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ELEVES WHERE NOM = 'ZOLA'"_s), 1) << "the enrolment stays done";
    ASSERT_EQ(m_dialogs.calls().size(), 1);
    EXPECT_EQ(m_dialogs.last().text,
        u"L'élève ZOLA est inscrit ; une partie de ses documents n'a pas pu être préparée : "_s
            + NotALetterTemplateMessage(u"Ancien"_s));
    ASSERT_EQ(m_previewed.size(), 1);
    EXPECT_TRUE(m_previewed.first().contains(u"Bienvenue à l'école"_s));
    EXPECT_TRUE(m_previewed.first().contains(u"Règlement des études"_s));
    EXPECT_FALSE(m_previewed.first().contains(u"Absences"_s));
    EXPECT_EQ(m_pages.first(), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM DOCUMENT_ELEVE"_s), 0) << "nothing is logged";
}

// Each template keeps within its own bounds; the letters joined for the
// pupil go beyond what one template may hold and are shown all the same,
// each template's picture its own.
TEST_P(FrmInscriptionDocumentsTest, EachTemplateIsBoundedOnItsOwnAndTheirJoinedLettersAreShown)
{
    // Each template's 40 tables are within MaxLetterTables while the two together exceed it, so
    // the test shows the limit is applied per template and not to the merged letter.
    static_assert(2 * 40 > MaxLetterTables && 40 <= MaxLetterTables);
    addTemplate(u"Fiche rouge"_s, tables(u"Fiche médicale"_s + picture(Qt::red), 40));
    addTemplate(u"Fiche bleue"_s, tables(u"Fiche de cantine"_s + picture(Qt::blue), 40));
    openPage();
    choose(page->rbNew);
    typeNewPupil(u"ZOLA"_s, u"1A"_s, u"GEN"_s);
    check(u"Fiche rouge"_s);
    check(u"Fiche bleue"_s);
    // The finish runs through RunGuarded, and no message may be shown.
    RunGuarded([this] { finish(); });
    ASSERT_TRUE(pageClosed());
    EXPECT_TRUE(m_dialogs.calls().isEmpty()) << m_dialogs.last().text.toStdString();
    ASSERT_EQ(m_previewed.size(), 1);
    const qsizetype medicale = m_previewed.first().indexOf(u"Fiche médicale"_s);
    EXPECT_GE(medicale, 0);
    EXPECT_GT(m_previewed.first().indexOf(u"Fiche de cantine"_s), medicale);
    // The pictures come in template order, red then blue, each template keeping its own.
    EXPECT_EQ(m_pictures.first(), (QList<QColor>{QColor(Qt::red), QColor(Qt::blue)}));
    EXPECT_GE(m_pages.first(), 2);
}

// A document that cannot be prepared once the pupil is written says what
// was stored and why, naming the template; the page closes, and a double
// click on "Terminer" (the second press reaching the button before the
// closed page is gone) writes him once.
TEST_P(FrmInscriptionDocumentsTest, ADocumentThatFailsAfterThePupilIsWrittenNeverWritesHimTwice)
{
    // 70 tables exceed MaxLetterTables, so the Horaire template cannot be prepared.
    static_assert(70 > MaxLetterTables);
    addTemplate(u"Horaire"_s, tables(u"Horaire des cours"_s, 70));
    struct Case {
        const char* name;
        std::function<void()> spoil;
        QString message;
        bool previewed;
    };
    const QString lost = dataModule().ConnectionLostMessage();
    // First case: the oversized template is reported by name and the other checked template is
    // still previewed. Second case: PrintDocuments is replaced to throw a lost connection, which
    // gives a different message and no preview.
    const std::vector<Case> cases{
        {"a template beyond its bounds", [] {},
            u"L'élève ZOLA est inscrit ; une partie de ses documents n'a pas pu être préparée : Le modèle de "
            "lettre « Horaire » contient plus de 64 tableaux : il ne peut pas être imprimé."_s,
            true},
        {"the pupil's values not read",
            [this, lost] {
                page->PrintDocuments
                    = [lost](const QList<const TDocument*>&, TEleve*) { throw EConnectionLost(lost); };
            },
            u"L'élève ZOLA est inscrit ; ses documents n'ont pas pu être préparés : "_s + lost, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes any ZOLA rows left by the previous case so the counts start from zero.
        Exec(db(),
            u"DELETE FROM ADRESSE WHERE ELEVE_ID IN (SELECT ELEVE_ID FROM ELEVES WHERE NOM = 'ZOLA')"_s);
        Exec(
            db(), u"DELETE FROM ETUDES WHERE ELEVE_ID IN (SELECT ELEVE_ID FROM ELEVES WHERE NOM = 'ZOLA')"_s);
        Exec(db(), u"DELETE FROM ELEVES WHERE NOM = 'ZOLA'"_s);
        m_dialogs.clear();
        m_previewed.clear();
        openPage();
        choose(page->rbNew);
        typeNewPupil(u"ZOLA"_s, u"1A"_s, u"GEN"_s);
        check(u"Horaire"_s);
        check(u"Bienvenue"_s);
        c.spoil();
        QAbstractButton* terminer = page->KWizard1->Button(TWizardButton::Finish);
        // One "Ok" is queued, and exactly one message is expected even though Finish is pressed
        // twice.
        m_dialogs.answerNext(mrCustom1);  // "Ok"
        // Two presses on Finish stand for a double click; the pupil and his studies row must still
        // be written once.
        for (int press = 0; press < 2; ++press)
            RunGuarded([terminer] { QTest::mouseClick(terminer, Qt::LeftButton); });
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM ELEVES WHERE NOM = 'ZOLA'"_s), 1);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM ETUDES WHERE ELEVE_ID IN "
                        "(SELECT ELEVE_ID FROM ELEVES WHERE NOM = 'ZOLA')"_s),
            1);
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, c.message);
        EXPECT_EQ(m_previewed.size(), c.previewed ? 1 : 0);
        if (c.previewed) {
            EXPECT_TRUE(m_previewed.first().contains(u"Bienvenue à l'école"_s));
            EXPECT_FALSE(m_previewed.first().contains(u"Horaire des cours"_s));
        }
        EXPECT_TRUE(pageClosed());
    }
}

// A finish with no template checked must not open any preview.
TEST_P(FrmInscriptionDocumentsTest, NoTemplateCheckedNoPreview)
{
    openPage();
    choose(page->rbNew);
    typeNewPupil(u"ZOLA"_s, u"1A"_s, u"GEN"_s);
    finish();
    ASSERT_TRUE(pageClosed());
    EXPECT_TRUE(m_previewed.isEmpty());
}

// Each of the three fixtures is registered once for each backend.
ORVO_INSTANTIATE_BACKENDS(FrmInscriptionTest);
ORVO_INSTANTIATE_BACKENDS(FrmInscriptionDocumentsTest);
ORVO_INSTANTIATE_BACKENDS(FrmInscriptionStepTest);

}  // namespace

}  // namespace FrmInscriptionTestFile
