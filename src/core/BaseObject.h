#pragma once

#include "core/RowValues.h"

#include <QString>
#include <QVariant>

#include <cstdint>

// The edit state of a persistent record.
enum TObjectState : std::uint8_t {
    osNoChange = 0,  // loaded or saved
    osNew = 1,       // appended, not yet inserted
    osDeleted = 2,   // removed, deletion pending
    osModified = 3,  // changed, update pending
    osInvalid = 4,   // declared; the persistence base neither sets nor tests it
};

class TDistributor;

// One record of a table (and the base of the collections).
class TBaseObject {
public:
    TBaseObject() = default;
    virtual ~TBaseObject() = default;
    TBaseObject(const TBaseObject&) = delete;
    TBaseObject& operator=(const TBaseObject&) = delete;

    TObjectState State() const { return FState; }

    int ListIndex = -1;
    int Id = -1;  // the key of the row; -1 while not stored

protected:
    // Written directly by the persistence code only.
    TObjectState FState = osNoChange;
    // The row as this workstation last read or wrote it: an UPDATE or
    // DELETE applies only where the row still holds it.
    TRowSnapshot FReadRow;
    friend class TDistributor;
};
