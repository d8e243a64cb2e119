#pragma once

#include "core/DateTime.h"

#include <QList>
#include <QString>

#include <memory>

class TEleve;
class TFaitDiscipline;

// The three kinds of merge: plain values only, plus absences over a range,
// plus one disciplinary fact per pupil.
enum class TMergeMode : int {
    Plain = 0,
    Absences = 2,
    Discipline = 4,
};

// What one merge covers: the pupils in printing order and, by mode, the
// range of the absence dates or the facts (fact i belongs to pupil i; a
// list shorter than the pupils leaves the others' discipline fields empty).
struct TMergeSource {
    TMergeMode Mode = TMergeMode::Plain;
    QList<TEleve*> Eleves;
    TDateTime Debut = 0;  // Absences: the range of field 201
    TDateTime Fin = 0;
    QList<TFaitDiscipline*> Faits;  // Discipline
};

// The value of every merge field for the pupils of a merge. The pupils'
// addresses, study records and (in the absences mode) absence registers are
// read for the whole list at construction, one statement per table, so that
// merging a class costs the same number of statements as merging one pupil.
class TMergeFields {
public:
    explicit TMergeFields(TMergeSource source);
    ~TMergeFields();
    TMergeFields(const TMergeFields&) = delete;
    TMergeFields& operator=(const TMergeFields&) = delete;

    const TMergeSource& Source() const { return FSource; }
    int Count() const { return static_cast<int>(FSource.Eleves.size()); }

    // The text of the field named `name` (a decimal id of the field
    // catalogue) for the pupil at `index`. A name that is not a number, an
    // id without a value, a record that is missing and an absence or
    // discipline field outside its mode all give an empty text.
    QString Value(int index, const QString& name) const;
    QString Value(int index, int id) const;

private:
    struct TRecords;

    TMergeSource FSource;
    // The records of the pupil last asked for: a letter asks for all its
    // fields for one pupil before the next.
    mutable std::unique_ptr<TRecords> FRecords;
    mutable int FRecordsIndex = -1;
};
