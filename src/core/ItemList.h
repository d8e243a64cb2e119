#pragma once

#include <QList>
#include <QString>

class TBaseObject;

// The entries of a choice list (a combo box's items) built by the domain
// classes without widgets: each text comes with the record it stands for.
struct TListEntry {
    QString Text;
    TBaseObject* Object = nullptr;
};

using TItemList = QList<TListEntry>;
