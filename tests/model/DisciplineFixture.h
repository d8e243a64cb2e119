/*
 * Provides the shared fixture for the discipline model tests. SetUp creates the school schema and
 * the fixture school, raises the id counters of the three discipline tables, and builds a
 * sanction-kind table that lives until TearDown. Helpers insert facts, sanctions and schedule
 * entries with bound values, and readers fetch one stored column or a row count for checking what
 * the model wrote. registre builds a full register for one pupil over the school year, sharing the
 * fixture's kind table.
 */
#pragma once

#include "SchoolFixture.h"
#include "StatementCounter.h"
#include "TestDatabase.h"
#include "core/DataModule.h"
#include "core/DateTime.h"
#include "model/DisciplineRegistre.h"
#include "model/TypeSanctions.h"

#include <QSqlQuery>
#include <QVariant>

#include <array>
#include <memory>

// The small school with discipline rows written directly, and readers of
// the stored rows, for the discipline model tests. Rows written here take
// ids below 100; the model's new rows take theirs from 101. School year 2011:
// 01/09/2011 to 30/06/2012.
class DisciplineTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createSchoolSchema();
        SchoolFixture::Build(db());
        SchoolFixture::Exec(db(),
            QStringLiteral("UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN "
                           "('FAIT', 'SANCTION', 'SANCTION_PLANIFICATION')"));
        // Built once the schema and rows exist, from the same data module. It is released in
        // TearDown before BackendTest::TearDown runs.
        m_kinds = std::make_unique<TTypeSanctions>(dataModule());
    }
    void TearDown() override
    {
        m_kinds.reset();
        BackendTest::TearDown();
    }

    QSqlDatabase db() { return dataModule().Database(); }
    // Takes day, month, year in that order, while EncodeDate takes year first; Day(3, 10, 2011) is
    // 3 October 2011.
    static TDateTime Day(int d, int m, int y) { return EncodeDate(y, m, d); }
    static TDateTime First() { return Day(1, 9, 2011); }
    static TDateTime Last() { return Day(30, 6, 2012); }

    // An empty teacher name is bound as a typed null QString variant, so NOM_PROFESSEUR is stored
    // as NULL.
    void insertFait(int id, int eleveId, TDateTime date, const QString& prof = QString())
    {
        SchoolFixture::Exec(db(),
            QStringLiteral("INSERT INTO FAIT_DISCIPLINE (FAIT_ID, ELEVE_ID, DATE_FAIT, NOM_PROFESSEUR) "
                           "VALUES (?, ?, ?, ?)"),
            {id, eleveId, DateTimeToSql(date),
                prof.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : prof});
    }
    // Every sanction inserted here has REALISE '1'; only AGRAV_LVL varies, defaulting to 0.
    void insertSanction(int id, int faitId, const QString& type, int agravLvl = 0)
    {
        SchoolFixture::Exec(db(),
            QStringLiteral("INSERT INTO SANCTION_DISCIPLINE (SANCTION_ID, FAIT_ID, TYPE, REALISE, AGRAV_LVL) "
                           "VALUES (?, ?, ?, '1', ?)"),
            {id, faitId, type, agravLvl});
    }
    // The done flag is stored as the text '1' or '0'.
    void insertHoraire(int id, int sanctionId, TDateTime day, bool realise = false)
    {
        SchoolFixture::Exec(db(),
            QStringLiteral("INSERT INTO SANCTION_PLANIFICATION (SANCTION_PLANIFICATION_ID, SANCTION_ID, "
                           "DATESANCTION, REALISE) VALUES (?, ?, ?, ?)"),
            {id, sanctionId, DateTimeToSql(day), realise ? QStringLiteral("1") : QStringLiteral("0")});
    }

    // One column of one stored row; an invalid QVariant when the row is absent.
    QVariant stored(const QString& table, const QString& key, int id, const QString& column)
    {
        QSqlQuery query(db());
        // Column, table and key are spliced into the text in that order as %1, %2 and %3; only the
        // id is bound.
        query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key));
        query.addBindValue(id);
        EXPECT_TRUE(query.exec());
        return query.next() ? query.value(0) : QVariant();
    }
    // The default condition "1 = 1" counts every row; -1 means the query returned no row.
    int count(const QString& table, const QString& where = QStringLiteral("1 = 1"))
    {
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)));
        return query.next() ? query.value(0).toInt() : -1;
    }

    // The caller owns the register; it borrows m_kinds, which outlives it within a test.
    std::unique_ptr<TRegistreDiscipline> registre(int eleveId)
    {
        return std::make_unique<TRegistreDiscipline>(dataModule(), eleveId, m_kinds.get(), First(), Last());
    }

    std::unique_ptr<TTypeSanctions> m_kinds;
};
