/*
 * Holds the statement helpers the fixtures share, the inserts for pupils, studies and class rows,
 * and the two-year school's Build. Exec and Scalar both go through run, which binds the values in
 * order to the ? placeholders and reports any error as a non-fatal gtest failure, so the test goes
 * on. The insert helpers all write through Exec, and Build uses them to lay down the school with
 * ids under 100 before raising the counters.
 */
#include "SchoolFixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace SchoolFixture {

namespace {
// A prepare error is reported and the unprepared query returned; its next() then yields no row, so
// Scalar returns an invalid QVariant. ADD_FAILURE does not stop the test.
QSqlQuery run(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query;
    }
    // Values bind in list order, so the list must follow the placeholders one for one.
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query;
}

// Empty text becomes a typed string NULL, so a default {} such as sousClasse is stored as NULL,
// not as ''.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
}  // namespace

void Exec(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    run(db, sql, values);
}

QVariant Scalar(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query = run(db, sql, values);
    // Only the first row's first column is read; further rows are ignored.
    return query.next() ? query.value(0) : QVariant();
}

void InsertEleve(QSqlDatabase db, int id, const QString& nom, const QString& prenom, const QString& sexe,
    TDateTime naissance)
{
    // The birth date goes through DateTimeToSql, so Emma's 0 is converted like any other date.
    Exec(db,
        QStringLiteral(
            "INSERT INTO ELEVES (ELEVE_ID, NOM, PRENOM, SEXE_TYPE, DATE_NAISSANCE) VALUES (?, ?, ?, ?, ?)"),
        {id, nom, prenom, sexe, DateTimeToSql(naissance)});
}

void InsertEtude(QSqlDatabase db, const EtudeRow& row)
{
    // The four text fields go through textOrNull and both dates through DateTimeToSql; the two
    // session results are bound as plain ints.
    Exec(db,
        QStringLiteral(
            "INSERT INTO ETUDES (ETUDE_ID, ELEVE_ID, ANNEE, CLASSE_CODE, GRILLE_CODE, SOUS_CLASSE, "
            "DATE_INSCRIPTION, DATE_SORTIE, CODE_RELIGION, RESULTAT_SESSION1, RESULTAT_SESSION2) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.id, row.eleveId, row.annee, textOrNull(row.classe), textOrNull(row.grille),
            textOrNull(row.sousClasse), DateTimeToSql(row.inscription), DateTimeToSql(row.sortie),
            textOrNull(row.religion), row.resultat1, row.resultat2});
}

void InsertMetaClasse(QSqlDatabase db, int id, const QString& code, int niveau, int type)
{
    Exec(db,
        QStringLiteral("INSERT INTO METACLASSE (METACLASSE_ID, CLASSE_CODE, NIVEAU, TYPE_ENSEIGNEMENT) "
                       "VALUES (?, ?, ?, ?)"),
        {id, code, niveau, type});
}

void Build(QSqlDatabase db)
{
    // Levels 1 and 2 each have two classes; only 2B has TYPE_ENSEIGNEMENT 2.
    InsertMetaClasse(db, 1, QStringLiteral("1A"), 1, 1);
    InsertMetaClasse(db, 2, QStringLiteral("1B"), 1, 1);
    InsertMetaClasse(db, 3, QStringLiteral("2A"), 2, 1);
    InsertMetaClasse(db, 4, QStringLiteral("2B"), 2, 2);

    InsertEleve(db, Alice, QStringLiteral("DUBOIS"), QStringLiteral("Alice"), QStringLiteral("W"),
        EncodeDate(2000, 5, 15));
    InsertEleve(db, Bob, QStringLiteral("MARTIN"), QStringLiteral("Bob"), QStringLiteral("M"),
        EncodeDate(1999, 2, 3));
    InsertEleve(db, Chloe, QStringLiteral("LEROY"), QStringLiteral("Chloé"), QStringLiteral("W"),
        EncodeDate(2000, 11, 20));
    InsertEleve(db, David, QStringLiteral("PETIT"), QStringLiteral("David"), QStringLiteral("M"),
        EncodeDate(2001, 1, 1));
    InsertEleve(db, Emma, QStringLiteral("MARTIN"), QStringLiteral("Emma"), QStringLiteral("W"), 0);

    // Each year's studies start on 1 September of that year.
    const TDateTime start1 = EncodeDate(Year1, 9, 1);
    const TDateTime start2 = EncodeDate(Year2, 9, 1);
    const QString gen = QStringLiteral("GEN");
    InsertEtude(
        db, {Alice2011, Alice, Year1, QStringLiteral("1A"), gen, {}, start1, 0, QStringLiteral("K"), 1, 0});
    InsertEtude(
        db, {Bob2011, Bob, Year1, QStringLiteral("1A"), gen, {}, start1, 0, QStringLiteral("M"), 3, 2});
    InsertEtude(db,
        {Chloe2011, Chloe, Year1, QStringLiteral("1B"), gen, {}, start1, EncodeDate(2012, 3, 10),
            QStringLiteral("I"), 1, 0});
    InsertEtude(
        db, {Emma2011, Emma, Year1, QStringLiteral("1B"), gen, {}, start1, 0, QStringLiteral("X"), 2, 0});
    InsertEtude(
        db, {Alice2012, Alice, Year2, QStringLiteral("2A"), gen, {}, start2, 0, QStringLiteral("K"), 0, 0});
    // Bob leaves 2A on 15/01/2013 and his 2B/LAT study starts the next day, so his two 2012
    // records do not overlap.
    InsertEtude(db,
        {Bob2012A, Bob, Year2, QStringLiteral("2A"), gen, {}, start2, EncodeDate(2013, 1, 15),
            QStringLiteral("M"), 0, 0});
    InsertEtude(db,
        {Bob2012B, Bob, Year2, QStringLiteral("2B"), QStringLiteral("LAT"), {}, EncodeDate(2013, 1, 16), 0,
            QStringLiteral("M"), 0, 0});
    InsertEtude(
        db, {Emma2012, Emma, Year2, QStringLiteral("2A"), gen, {}, start2, 0, QStringLiteral("P"), 0, 0});

    // 100 lies above every id inserted here, all of which are below 100.
    Exec(db,
        QStringLiteral(
            "UPDATE COUNTERS SET VALEUR = 100 WHERE TABLE_NAME IN ('ELEVES', 'ETUDES', 'ADRESSE')"));
}

}  // namespace SchoolFixture
