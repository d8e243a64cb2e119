#pragma once

#include <functional>

class QWidget;
class TFrmAgravation2;
class TFrmRepportSanction;
class THoraireSanction;
class TRegistreDiscipline;
class TSanction;

// The two actions the discipline pages offer on a scheduled entry, through
// their dialogs (shown by `exec`, a seam for the tests). Each answers
// whether its dialog was accepted: the register then may have changed, or
// its message said why not, and the page shows it again.

// Moves the entry to the day and hours chosen.
bool PostponeEntry(QWidget* parent, TRegistreDiscipline& registre, THoraireSanction& entry,
    const std::function<int(TFrmRepportSanction&)>& exec);
// Records a new fact and sanction aggravating the sanction from that entry.
bool AggravateEntry(QWidget* parent, TRegistreDiscipline& registre, THoraireSanction& entry,
    TSanction& sanction, const std::function<int(TFrmAgravation2&)>& exec);
