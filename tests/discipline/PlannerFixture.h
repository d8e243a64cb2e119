/*
 * Shared fixture for the sanction planner tests. SetUp seeds five facts, each with one sanction,
 * and seven planned entries into the test database. It then fixes the clock, installs the logged
 * user, the sanction kinds and the school as globals, and opens the planner with dialog hooks that
 * fail the test if they run. Helpers read the page back: rows flattens the grid, row and check
 * find and tick a row by sanction text and date, and stored reads an entry's REALISE and
 * CONTROLEUR. TearDown destroys the page before the globals it reads, and clears each global
 * before the object it points to is released.
 */
#pragma once
// The school the sanction planner's tests share.
#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/Clock.h"
#include "core/GlobalParams.h"
#include "discipline/FrmAgravationSanction.h"
#include "discipline/FrmGestionSanction3.h"
#include "discipline/FrmRepportSanction.h"
#include "model/Ecole.h"
#include "model/TypeSanctions.h"
#include "model/Utilisateurs.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace PlannerFixture {

using namespace Qt::StringLiterals;
using namespace SchoolFixture;
using Col = TFrmGestionSanction3::Column;

// The school of SchoolFixture in 2011, on Tuesday 8 November:
//   Alice: fact 1 by Mme Lambert, "Retenue 1H" of three entries: 7/11
//          (done), 8/11 and 14/11, a letter sent;
//   Bob: fact 2 recorded by aggravation, "Retenue 1H" on 8/11 13:30-14:30;
//   Emma: fact 3, "Renvoi 1 Jour" on 9/11;
//   Chloe: fact 4, "Retenue 1H" on 15/11;
//   David (no study record this year): fact 5, "Retenue 1H" on 8/11.
class FrmGestionSanction3Test : public SchoolDatabaseTest {
protected:
    void SetUp() override
    {
        SchoolDatabaseTest::SetUp();
        // The base may skip the test when its backend is unavailable, or fail; nothing is seeded
        // then.
        if (IsSkipped() || HasFatalFailure())
            return;
        Build(db());
        // Counters at 100 keep the ids the page allocates for new facts, sanctions and entries
        // clear of the fixed ids 1 to 5, 20 to 24 and 40 to 46.
        Exec(db(),
            u"UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('FAIT', 'SANCTION', 'SANCTION_PLANIFICATION')"_s);
        // This is the only user, with code "SEC", which validated entries store as their
        // controller.
        Exec(db(),
            u"INSERT INTO UTILISATEUR (UTILISATEUR_ID, CODE_UTILISATEUR, COMPTEUR) VALUES (1, 'SEC', 1)"_s);
        const struct {
            int fait;
            int eleve;
            QString professeur;
            QString aggravation;
            int sanction;
            QString type;
            TDateTime courrier;
        } faits[] = {
            {1, Alice, u"Mme Lambert"_s, u"0"_s, 20, u"Retenue 1H"_s, EncodeDate(2011, 11, 4)},
            {2, Bob, u"M. Petit"_s, u"1"_s, 21, u"Retenue 1H"_s, 0},
            {3, Emma, QString(), u"0"_s, 22, u"Renvoi 1 Jour"_s, 0},
            {4, Chloe, QString(), u"0"_s, 23, u"Retenue 1H"_s, 0},
            {5, David, QString(), u"0"_s, 24, u"Retenue 1H"_s, 0},
        };
        for (const auto& f : faits) {
            Exec(db(),
                u"INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, RESUMES, NOM_PROFESSEUR, "
                u"AGRAVATION) "
                u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                {f.fait, f.eleve, DateTimeToSql(EncodeDate(2011, 11, 3)), u"Fait n°%1"_s.arg(f.fait),
                    f.professeur, f.aggravation});
            // Every sanction is stored with REALISE '1' and AGRAV_LVL 0. A courrier of 0 stores
            // NULL, so only fact 1 has a letter date.
            Exec(db(),
                u"INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL, "
                u"DATECOURIER) "
                u"VALUES (?, ?, ?, '1', 0, ?)"_s,
                {f.sanction, f.fait, f.type, f.courrier ? QVariant(DateTimeToSql(f.courrier)) : QVariant()});
        }
        const struct {
            int id;
            int sanction;
            TDateTime day;
            TDateTime debut;
            TDateTime fin;
            bool done;
        } entries[] = {
            {40, 20, EncodeDate(2011, 11, 7), 0, 0, true},
            {41, 20, EncodeDate(2011, 11, 8), 0, 0, false},
            {42, 20, EncodeDate(2011, 11, 14), 0, 0, false},
            {43, 21, EncodeDate(2011, 11, 8), EncodeTime(13, 30, 0, 0), EncodeTime(14, 30, 0, 0), false},
            {44, 22, EncodeDate(2011, 11, 9), 0, 0, false},
            {45, 23, EncodeDate(2011, 11, 15), 0, 0, false},
            {46, 24, EncodeDate(2011, 11, 8), 0, 0, false},
        };
        for (const auto& e : entries) {
            // A start or end of 0 stores NULL, so only entry 43 has times.
            Exec(db(),
                u"INSERT INTO SANCTION_PLANIFICATION (SANCTION_PLANIFICATION_ID, SANCTION_ID, DATESANCTION, "
                u"HEURE_DEBUT, HEURE_FIN, REALISE) VALUES (?, ?, ?, ?, ?, ?)"_s,
                {e.id, e.sanction, DateTimeToSql(e.day),
                    e.debut ? QVariant(DateTimeToSql(e.debut)) : QVariant(),
                    e.fin ? QVariant(DateTimeToSql(e.fin)) : QVariant(), e.done ? u"1"_s : u"0"_s});
        }
        // The added 0.4 day puts the clock at 09:36 on 8 November (0.4 × 24 = 9.6 hours).
        m_clock.SetNow(EncodeDate(2011, 11, 8) + 0.4);
        // The page reads this clock, so "today" is fixed for every test.
        SetCurrentClock(&m_clock);
        m_users = std::make_unique<TUtilisateurs>(dataModule());
        // Index 0 is the single user inserted above.
        LoggedUtilisateur = m_users->GetItem(0);
        m_kinds = std::make_unique<TTypeSanctions>(dataModule());
        GlobalParams.TypeSanctions = m_kinds.get();
        ecole = std::make_unique<TEcole>(dataModule(), Year1);
        CurrentEcole = ecole.get();
        // The page is built only after every global it reads is in place.
        page = std::make_unique<TFrmGestionSanction3>();
        page->resize(1100, 600);
        // Any test that expects a dialog replaces these hooks; a dialog reached through the
        // defaults records a failure and is rejected.
        page->ExecRepport = [](TFrmRepportSanction&) {
            ADD_FAILURE() << "unexpected postponement dialog";
            return int(QDialog::Rejected);
        };
        page->ExecAgravation = [](TFrmAgravation2&) {
            ADD_FAILURE() << "unexpected aggravation dialog";
            return int(QDialog::Rejected);
        };
        page->show();
    }

    void TearDown() override
    {
        // The page goes first, since it reads the globals cleared and released below.
        page.reset();
        CurrentEcole = nullptr;
        LoggedUtilisateur = nullptr;
        GlobalParams.TypeSanctions = nullptr;
        ecole.reset();
        m_kinds.reset();
        m_users.reset();
        SetCurrentClock(nullptr);
        SchoolDatabaseTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }

    // The range chosen as the user does: a day in each picker, each
    // calendar closed.
    void showRange(QDate first, QDate last)
    {
        for (const auto& [picker, day] :
            {std::pair{page->DateTimePicker1, first}, {page->DateTimePicker2, last}}) {
            // Showing and then hiding each picker's calendar popup plays the close that ends a
            // user's pick, after setDate has put the day.
            picker->setDate(day);
            QWidget* calendar = picker->calendarWidget()->window();
            calendar->show();
            calendar->hide();
        }
    }

    // Each row as "name|class|sanction|date|start|end|teacher".
    QStringList rows() const
    {
        QStringList shown;
        for (int i = 0; i < page->DCTreeGrid1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = page->DCTreeGrid1->topLevelItem(i);
            QStringList cells;
            // ColNom to ColProfesseur are contiguous: seven cells, in the order the expected row
            // strings use.
            for (int col = Col::ColNom; col <= Col::ColProfesseur; ++col)
                cells.append(item->text(col));
            shown.append(cells.join(u'|'));
        }
        return shown;
    }

    QTreeWidgetItem* row(const QString& sanction, const QString& day) const
    {
        // Returns the first match. When none matches it records a failure and returns null, which
        // check skips.
        for (int i = 0; i < page->DCTreeGrid1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = page->DCTreeGrid1->topLevelItem(i);
            if (item->text(Col::ColSanction) == sanction && item->text(Col::ColDate) == day)
                return item;
        }
        ADD_FAILURE() << "no row " << sanction.toStdString() << " " << day.toStdString();
        return nullptr;
    }

    void check(const QString& sanction, const QString& day)
    {
        if (QTreeWidgetItem* item = row(sanction, day))
            item->setCheckState(Col::ColNom, Qt::Checked);
    }

    // The entry's stored "REALISE/CONTROLEUR".
    QString stored(int entry)
    {
        QSqlQuery query(db());
        query.prepare(u"SELECT REALISE, CONTROLEUR FROM SANCTION_PLANIFICATION "
                      u"WHERE SANCTION_PLANIFICATION_ID = ?"_s);
        query.addBindValue(entry);
        // The entry id must exist, or the test fails here.
        EXPECT_TRUE(query.exec() && query.next());
        // A NULL controller reads as an empty string, giving "0/" for an entry never validated.
        return query.value(0).toString() + u'/' + query.value(1).toString();
    }

    std::unique_ptr<TEcole> ecole;
    std::unique_ptr<TFrmGestionSanction3> page;

private:
    ManualClock m_clock;
    std::unique_ptr<TUtilisateurs> m_users;
    std::unique_ptr<TTypeSanctions> m_kinds;
};

}  // namespace PlannerFixture
