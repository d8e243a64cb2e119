#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

// Floors that read every value the loaders read, not only step over the
// rows: shared by the benchmarks of the pages that read report cards.

// Runs the prepared query and reads out every column of every row; the
// number of values read.
inline int ReadEveryValue(QSqlQuery& query)
{
    query.exec();
    const int columns = query.record().count();
    int values = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(query.value(i));
        values += columns;
    }
    return values;
}

// The card loader's three statements for the cards of one class card (the
// cards, their periods, their subject rows), each read out whole; the
// number of values read.
inline int ReadClassCardValues(const QSqlDatabase& db, int year, int classCard)
{
    static const QStringList statements = [] {
        const QString cards = QStringLiteral("B.ANNEESCOLAIRE = ? AND B.BULLETINCLASSEID = ?");
        return QStringList{
            QStringLiteral("SELECT * FROM BULLETIN_ELEVE B WHERE %1 ORDER BY BULLETINID").arg(cards),
            QStringLiteral(
                "SELECT P.* FROM BULLETIN_ELEVE_PERIODE P WHERE P.BULLETINID IN (SELECT B.BULLETINID "
                "FROM BULLETIN_ELEVE B WHERE %1) ORDER BY P.BULLETINID, P.PERIODE_NUM")
                .arg(cards),
            QStringLiteral(
                "SELECT M.* FROM BULLETIN_ELEVE_MATIERE M WHERE M.BULLETINID IN (SELECT B.BULLETINID "
                "FROM BULLETIN_ELEVE B WHERE %1) ORDER BY M.BULLETINID, M.PERIODE_NUM, M.MATIEREID")
                .arg(cards)};
    }();
    int values = 0;
    for (const QString& sql : statements) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(sql);
        query.addBindValue(year);
        query.addBindValue(classCard);
        values += ReadEveryValue(query);
    }
    return values;
}
