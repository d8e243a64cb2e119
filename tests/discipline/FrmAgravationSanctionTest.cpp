/*
 * Tests the dialog that aggravates a sanction left undone. The dialog is prepared from one
 * schedule entry and the old sanction, and it shows a prefilled two-line reason, the old work and
 * every kind of sanction. It refuses incomplete input with a message and stays open, and on
 * validation it hands a new fact and sanction to the caller. SetUp builds the dialog from a
 * "Retenue 1H" sanction due 5/10/2011, and Fill types the reason, kind and grid rows as a user
 * would. Each test runs once for every database backend.
 */
#include "discipline/FrmAgravationSanction.h"
#include "TestDatabase.h"
#include "core/DateTime.h"
#include "discipline/ScheduleGrid.h"
#include "model/DisciplineRegistre.h"
#include "model/TypeSanctions.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace FrmAgravationSanctionTestFile {

using namespace Qt::StringLiterals;

namespace {

// Expected whenever the reason, the kind or a dated entry is missing, including a grid with no row
// at all.
const QString Mandatory
    = u"Le motif, la sanction attribuée et une date de sanction sont des informations obligatoires"_s;
// Expected when a row has a time but no day, even though another row is fully dated.
const QString DayMissing = u"Une date de sanction est obligatoire pour chaque horaire introduit."_s;

class FrmAgravationSanctionTest : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // The base may skip the backend or fail to open it; nothing below can run without the
        // database.
        if (IsSkipped() || HasFatalFailure())
            return;
        kinds = std::make_unique<TTypeSanctions>(dataModule());
        // The combo-box test compares item by item, so at least one kind must exist.
        ASSERT_GT(kinds->Total(), 0);
        old = std::make_unique<TSanction>(dataModule());
        old->TYPE = u"Retenue 1H"_s;
        old->TRAVAIL = u"Copier le règlement"_s;
        // Shown in the prefilled reason as 05/10/2011.
        entry.DateSanction = EncodeDate(2011, 10, 5);
        NewDialog();
    }

    void NewDialog()
    {
        // The dialog keeps the kinds pointer, so kinds must stay alive as long as the dialog does.
        dialog = std::make_unique<TFrmAgravation2>(dataModule(), kinds.get());
        dialog->Prepare(entry, *old);
    }

    // Fills the dialog as a user would, the grid's rows given as
    // {day, start, end}; each row is copied into its entry.
    void Fill(const QString& motif, const QString& kind, const QList<QStringList>& rows)
    {
        dialog->memMotif->setPlainText(motif);
        dialog->cmbTypeSanction->setEditText(kind);
        for (int i = 0; i < rows.size(); ++i) {
            for (int col = 0; col < 3; ++col)
                dialog->HyperGrid2->SetCell(col, i + 1, rows[i][col]);
            // The cells alone are only text; the dialog copies a row into its entry only when this
            // signal is emitted.
            emit dialog->HyperGrid2->RowEdited(i + 1);
        }
    }

    std::unique_ptr<TTypeSanctions> kinds;
    std::unique_ptr<TSanction> old;
    THoraireSanction entry;
    // Declared after kinds and old, so it is destroyed before the objects it was prepared from.
    std::unique_ptr<TFrmAgravation2> dialog;
};

}  // namespace

TEST_P(FrmAgravationSanctionTest, StartsWithTheTwoLineReasonTheOldWorkAndTheKindsOfSanction)
{
    EXPECT_EQ(dialog->windowTitle(), u"Agravation d'une Sanction"_s);
    EXPECT_EQ(dialog->memMotif->toPlainText(),
        u"La sanction suivante a été imposée : Retenue 1H\net n'a pas été accomplie à la date du 05/10/2011"_s);
    EXPECT_EQ(dialog->memTravail->toPlainText(), u"Copier le règlement"_s);
    ASSERT_EQ(dialog->cmbTypeSanction->count(), kinds->Total());
    for (int i = 0; i < kinds->Total(); ++i)
        EXPECT_EQ(dialog->cmbTypeSanction->itemText(i), kinds->GetItem(i)->LIBELLE);
    EXPECT_EQ(dialog->HyperGrid2->ColCount(), 3);
    // The new fact and sanction already exist before validation, and the sanction has no schedule
    // entry yet.
    ASSERT_NE(dialog->NouveauFait(), nullptr);
    ASSERT_NE(dialog->NouvelleSanction(), nullptr);
    EXPECT_EQ(dialog->NouvelleSanction()->HoraireCount(), 0);
}

TEST_P(FrmAgravationSanctionTest, IncompleteInputIsRefusedAndTheDialogStaysOpen)
{
    struct Case {
        const char* what;
        QString motif;
        QString kind;
        QList<QStringList> rows;
        QString message;
    };
    const QString motif = u"Absent à la retenue"_s;
    const QString kind = u"Retenue 2H"_s;
    const QStringList dated{u"12/10/2011"_s, u"13:30"_s, u"15:30"_s};
    // The last case puts a complete row first, so the general check passes and only the per-row
    // day check fails.
    const Case cases[] = {
        {"no reason", u"  \n "_s, kind, {dated}, Mandatory},
        {"no kind", motif, QString(), {dated}, Mandatory},
        {"a kind of blanks", motif, u"   "_s, {dated}, Mandatory},
        {"no entry", motif, kind, {}, Mandatory},
        {"an entry without day", motif, kind, {{QString(), QString(), QString()}}, Mandatory},
        {"a time without day", motif, kind, {dated, {QString(), u"08:00"_s, QString()}}, DayMissing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case, so no text or grid row carries over from the previous one.
        NewDialog();
        m_dialogs.clear();
        // Shown so that isVisible tells whether a refusal kept the dialog open.
        dialog->show();
        Fill(c.motif, c.kind, c.rows);
        dialog->BitBtn1->click();
        // Exactly one message box per refused click.
        ASSERT_EQ(m_dialogs.calls().size(), 1);
        EXPECT_EQ(m_dialogs.last().text, c.message);
        EXPECT_TRUE(dialog->isVisible());
        // Closing with OK is refused until a check passes.
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        // A refused check copies nothing into the new sanction or fact.
        EXPECT_EQ(dialog->NouvelleSanction()->HoraireCount(), 0);
        EXPECT_EQ(dialog->NouvelleSanction()->TYPE, QString());
        EXPECT_EQ(dialog->NouveauFait()->RESUMES, QString());
        // Cancel still closes the dialog even though OK was refused.
        dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_P(FrmAgravationSanctionTest, ValidatingGivesTheNewFactAndSanctionToTheCaller)
{
    // The middle row is empty, and the last row has an earlier day than the first, to test
    // skipping and sorting.
    Fill(u"Absent\nà la retenue"_s, u"Renvoi 1 Jour"_s,
        {{u"19/10/2011"_s, u"8:00"_s, QString()}, {QString(), QString(), QString()},
            {u"12/10/2011"_s, u"13:30"_s, u"15:30"_s}});
    dialog->cmbLieuSanction->setEditText(u"Étude"_s);
    dialog->memTravail->setPlainText(u"Rédaction"_s);
    dialog->BitBtn1->click();
    EXPECT_TRUE(m_dialogs.calls().isEmpty());
    // No message box was raised and the dialog closed as accepted.
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));

    // Take hands ownership to the caller; afterwards the dialog's own pointer is null, as checked
    // next.
    std::unique_ptr<TFaitDiscipline> fait(dialog->TakeFait());
    std::unique_ptr<TSanction> sanction(dialog->TakeSanction());
    ASSERT_TRUE(fait && sanction);
    EXPECT_EQ(dialog->NouveauFait(), nullptr);
    EXPECT_EQ(fait->RESUMES, u"Absent\nà la retenue"_s);
    EXPECT_EQ(sanction->TYPE, u"Renvoi 1 Jour"_s);
    EXPECT_EQ(sanction->LIEU, u"Étude"_s);
    EXPECT_EQ(sanction->TRAVAIL, u"Rédaction"_s);
    // The empty row gives no entry; the others come earliest day first.
    ASSERT_EQ(sanction->HoraireCount(), 2);
    EXPECT_EQ(sanction->GetHoraire(0)->DateSanction, EncodeDate(2011, 10, 12));
    EXPECT_EQ(sanction->GetHoraire(0)->HeureDebut, EncodeTime(13, 30));
    EXPECT_EQ(sanction->GetHoraire(0)->HeureFin, EncodeTime(15, 30));
    EXPECT_EQ(sanction->GetHoraire(1)->DateSanction, EncodeDate(2011, 10, 19));
    EXPECT_EQ(sanction->GetHoraire(1)->HeureDebut, EncodeTime(8, 0));
    // An end time left blank stays 0.
    EXPECT_EQ(sanction->GetHoraire(1)->HeureFin, 0);
    // Each entry points back to the sanction that now owns it.
    EXPECT_EQ(sanction->GetHoraire(1)->ParentSanction, sanction.get());
}

ORVO_INSTANTIATE_BACKENDS(FrmAgravationSanctionTest);

}  // namespace FrmAgravationSanctionTestFile
