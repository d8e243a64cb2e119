/*
 * Runs the postpone and aggravate dialogs for one schedule entry and applies the accepted values
 * to the register. Each function returns false only when its dialog is not accepted. An EOrvoError
 * raised by the register is shown as a message, and the function still returns true, so the caller
 * rebuilds its view either way.
 */
#include "discipline/SanctionActions.h"

#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "discipline/FrmAgravationSanction.h"
#include "discipline/FrmRepportSanction.h"
#include "model/DisciplineRegistre.h"

#include <QDialog>

bool PostponeEntry(QWidget* parent, TRegistreDiscipline& registre, THoraireSanction& entry,
    const std::function<int(TFrmRepportSanction&)>& exec)
{
    TFrmRepportSanction dialog(parent);
    dialog.Prepare(entry.DateSanction, entry.HeureDebut, entry.HeureFin);
    if (exec(dialog) != QDialog::Accepted)
        return false;
    try {
        // The chosen day and times are read after the dialog has closed but while it still exists;
        // it is destroyed when the function returns.
        registre.Repporter(&entry, dialog.Day(), dialog.HeureDebut(), dialog.HeureFin());
    } catch (const EOrvoError& error) {
        ShowInformation(error.message());
    }
    return true;
}

bool AggravateEntry(QWidget* parent, TRegistreDiscipline& registre, THoraireSanction& entry,
    TSanction& sanction, const std::function<int(TFrmAgravation2&)>& exec)
{
    TFrmAgravation2 dialog(registre.DataModule(), registre.TypeSanctions(), parent);
    dialog.Prepare(entry, sanction);
    if (exec(dialog) != QDialog::Accepted)
        return false;
    // The register takes the new fact and sanction only when it records
    // them; otherwise they go with the dialog.
    try {
        registre.Aggraver(&entry, dialog.NouveauFait(), dialog.NouvelleSanction());
        dialog.TakeFait();
        dialog.TakeSanction();
    } catch (const EOrvoError& error) {
        ShowInformation(error.message());
    }
    return true;
}
