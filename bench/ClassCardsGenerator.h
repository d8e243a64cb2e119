#pragma once

#include <QSqlDatabase>

// The shape of a generated class with its report cards.
struct ClassCardsShape {
    int year = 2012;
    int pupils = 30;
    int periods = 6;
    int subjects = 14;
    int classCard = 1;
};

// Fills an empty school database (schema created) with grid 3A/GEN of
// `subjects` subjects, a model of kind 1 with `periods` periods spread over
// the school year (every third one an exam) with a numeric behaviour grade,
// its class card, and `pupils` pupils of 3A, each with his card graded in
// every row (a not-graded code here and there).
// Deterministic; one transaction. Pupil ids are 1..pupils.
void GenerateClassCards(QSqlDatabase db, const ClassCardsShape& shape);
