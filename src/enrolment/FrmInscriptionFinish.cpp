// The finish of an enrolment: the pupil, his study record and his
// addresses written together.
#include "core/DataModule.h"
#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/QueryInternal.h"
#include "enrolment/ComboChoice.h"
#include "enrolment/FrmInscription.h"
#include "model/Adresses.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Etudes.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"
#include "widgets/WizardFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalBlocker>

namespace {

// The code of the chosen coded item, or kept when none is chosen, so an unchosen combo never
// blanks a stored code.
QString codeOf(const QComboBox* combo, const QString& kept)
{
    const auto* item = ChosenComboObject<TTypeItem>(combo);
    return item ? item->CODE : kept;
}

// The same for country combos, read from PAYS_CODE.
QString countryOf(const QComboBox* combo, const QString& kept)
{
    const auto* pays = ChosenComboObject<TPays>(combo);
    return pays ? pays->PAYS_CODE : kept;
}

// The code of the chosen item of a German course-language combo (empty for
// its blank item); the stored one while no item is chosen.
QString germanCode(const QComboBox* combo, const QString& stored)
{
    // The blank item's data is empty, so choosing it writes an empty code. Index -1, set by
    // chooseGermanCode for an empty or unknown code, keeps the stored one.
    return combo->currentIndex() < 0 ? stored : combo->currentData().toString();
}

// Before a modification is written, under a lock of the pupil's row: an
// address of a type he had none of when read, or a study record of the
// year he had none of, that another workstation wrote meanwhile, makes the
// whole finish a change made elsewhere, not a second row.
void checkNothingAddedElsewhere(TDataModule1& dm, TEleve& eleve, const QList<int>& newTypes, bool newEtude)
{
    // Only on PostgreSQL is the pupil's row locked with FOR UPDATE, inside the transaction
    // WriteInscription opened; on other backends the checks below run without that lock.
    if (dm.Backend() == DatabaseBackend::PostgreSQL)
        TQueryInternal(dm).Run(
            QStringLiteral("SELECT ELEVE_ID FROM ELEVES WHERE ELEVE_ID = ? FOR UPDATE"), {eleve.Id});
    // For example, the pupil was read with no second guardian and the user checks that box, so
    // newTypes holds 1. If another workstation stored a type-1 address meanwhile, the finish stops
    // with EConcurrentChange.
    if (!newTypes.isEmpty()) {
        TQueryInternal stored(dm);
        stored.Run(
            QStringLiteral("SELECT DISTINCT TYPE_ADRESSE FROM ADRESSE WHERE ELEVE_ID = ?"), {eleve.Id});
        while (stored.next()) {
            if (newTypes.contains(stored.value(0).toInt()))
                throw EConcurrentChange();
        }
    }
    // An open study record (no leaving date) of the owner's year counts as added elsewhere when
    // the record in memory is still new.
    if (newEtude && eleve.Owner()) {
        TQueryInternal open(dm);
        open.Run(QStringLiteral("SELECT ETUDE_ID FROM ETUDES WHERE ELEVE_ID = ? AND ANNEE = ? "
                                "AND DATE_SORTIE IS NULL"),
            {eleve.Id, eleve.Owner()->Year()});
        if (open.next())
            throw EConcurrentChange();
    }
}

}  // namespace

// Copies the identification, privacy and notes fields onto the pupil in memory. Combos with no
// choice and untouched date boxes keep the pupil's current value.
void TFrmInscription::storeEleve(TEleve& eleve) const
{
    eleve.CTI_ID = edMatricule->text();
    eleve.NOM = edNom->text();
    eleve.PRENOM = edPrenom->text();
    eleve.SEXE_TYPE = codeOf(cmbSexe, eleve.SEXE_TYPE);
    eleve.CODE_NATIONALITE = countryOf(edNationalite, eleve.CODE_NATIONALITE);
    eleve.NISS = edRegNat->text();
    eleve.DATE_NAISSANCE = typedDate(edDateNaissance, eleve.DATE_NAISSANCE);
    eleve.LIEU_NAISSANCE = edLieuNaissance->text();
    eleve.CODE_PAYS_NAISSANCE = countryOf(cbPaysNais, eleve.CODE_PAYS_NAISSANCE);
    eleve.TELEPHONE = edGsmEleve->text();
    eleve.EMAIL = edEmail->text();
    eleve.NUMERO_COMPTE = edCompteBancaire->text();
    eleve.ECOLE_PREC = edNomEcolePrec->text();
    eleve.ETUDE_PREC = edEtudePrec->text();
    eleve.NoPhoto = cbPasDroitImage->isChecked();
    eleve.NoExportData = cbPasExportCoordonee->isChecked();
    eleve.NOTES = memNotes->toPlainText();
}

TDateTime TFrmInscription::typedDate(const QLineEdit* box, TDateTime stored) const
{
    // The box is matched by object name. A box whose text differs from the snapshot, or that has
    // no snapshot (a new enrolment), is parsed.
    const auto shown = FShownValues.constFind(box->objectName());
    if (shown != FShownValues.cend() && shown->toString() == box->text())
        return stored;
    return ParseDate(box->text());
}

bool TFrmInscription::WriteInscription(bool isNew)
{
    // A modification writes into the pupil's own school, which can differ from the displayed one.
    TEcole* school = isNew ? CurrentEcole : FEleve->Owner();
    if (!school)
        return false;
    TDataModule1& dm = school->DataModule();
    // A new pupil belongs to this method until AddEleve lists him, so both catch blocks delete him
    // only while listed is false.
    TEleve* eleve = isNew ? new TEleve(school) : FEleve;
    bool listed = false;
    dm.BeginTransaction();
    try {
        TAdresses* adresses = isNew ? nullptr : eleve->Adresses();
        // The domicile (type 0) is always wanted; types 1 and 2 follow the guardian check boxes.
        const std::array<bool, 3> wanted{
            true, gbResponsable2->cbResponsable->isChecked(), gbResponsable3->cbResponsable->isChecked()};
        // Concurrent additions are checked before anything is written, against the addresses and
        // study record as read.
        if (!isNew) {
            QList<int> newTypes;
            for (int type = 0; type < 3; ++type) {
                if (wanted[type] && !adresses->FindByType(type))
                    newTypes.append(type);
            }
            const TEtude* current = eleve->Etude();
            checkNothingAddedElsewhere(dm, *eleve, newTypes, current->State() == osNew);
        }

        storeEleve(*eleve);
        school->AddEleve(eleve);
        listed = true;
        school->Save();

        TEtude* etude = isNew ? new TEtude : eleve->Etude();
        etude->DATE_INSCRIPTION = typedDate(dtInscription, etude->DATE_INSCRIPTION);
        etude->CLASSE_CODE = cmbClasse->currentText();
        etude->SOUS_CLASSE = edSousClasse->text();
        etude->GRILLE_CODE = cmbOption->currentText();
        etude->DATE_SORTIE = typedDate(dtSortie, etude->DATE_SORTIE);
        etude->CODE_RELIGION = codeOf(cmbReligion, etude->CODE_RELIGION);
        etude->CODE_LANGUE = codeOf(cmbLangue1, etude->CODE_LANGUE);
        etude->CODE_LANGUE_2 = codeOf(cmbLangue2, etude->CODE_LANGUE_2);
        etude->CODE_LANGUE_3 = codeOf(cmbLangue3, etude->CODE_LANGUE_3);
        etude->LANGUE_GEOGRAPHIE = germanCode(cmbLangueGeo, etude->LANGUE_GEOGRAPHIE);
        etude->LANGUE_HISTOIRE = germanCode(cmbLangueHistoire, etude->LANGUE_HISTOIRE);
        etude->SECTION_LANGUE = germanCode(cmbSectionLangue, etude->SECTION_LANGUE);
        eleve->SetEtude(etude);

        adresses = eleve->Adresses();
        const std::array<TResponsableEdit*, 3> boxes{gbDomicile, gbResponsable2, gbResponsable3};
        // For each type, a wanted and missing address gets a new row of that type, a wanted and
        // present one is overwritten, and an unwanted and present one is deleted. For example,
        // unchecking the third guardian deletes the type-2 address.
        for (int type = 0; type < 3; ++type) {
            TAdresse* adresse = adresses->FindByType(type);
            if (wanted[type]) {
                if (!adresse) {
                    adresse = new TAdresse;
                    adresse->TYPE_ADRESSE = static_cast<std::uint8_t>(type);
                }
                boxes[type]->Store(*adresse);
                adresses->Add(adresse);
            } else if (adresse) {
                adresses->Delete(adresse);
            }
        }
        adresses->Save();
        dm.Commit();
    } catch (const EConcurrentChange& error) {
        // After the rollback a modification is read again, so the user sees the other
        // workstation's data with his own edits kept and can press Finish again.
        dm.Rollback();
        if (isNew && !listed)
            delete eleve;
        ShowInformation(error.message());
        if (!isNew)
            showStoredAgain();
        return false;
    } catch (const EOrvoError& error) {
        // Rolls back only when the error left the transaction open.
        if (dm.InTransaction())
            dm.Rollback();
        // A new pupil listed by the school left it again with the rollback
        // and lives on with it.
        if (isNew && !listed)
            delete eleve;
        ShowInformation(error.message());
        return false;
    }
    // For a new pupil FEleve now points at the stored one, which the finish selects.
    FEleve = eleve;
    return true;
}

QHash<QString, QVariant> TFrmInscription::fieldValues() const
{
    QHash<QString, QVariant> values;
    // Only the five data pages are read; the document boxes are outside the snapshot.
    for (TWizardPage* page : {wpIdentification, wpAdresse, wpEtude, wpConfidentialite, wpNotes}) {
        for (const QLineEdit* line : page->findChildren<QLineEdit*>()) {
            // The edit of an editable combo box is read with its box.
            if (!qobject_cast<const QComboBox*>(line->parentWidget()))
                values.insert(line->objectName(), line->text());
        }
        for (const QComboBox* combo : page->findChildren<QComboBox*>())
            values.insert(combo->objectName(), QVariantList{combo->currentIndex(), combo->currentText()});
        for (const QCheckBox* box : page->findChildren<QCheckBox*>())
            values.insert(box->objectName(), box->isChecked());
        for (const QPlainTextEdit* memo : page->findChildren<QPlainTextEdit*>())
            values.insert(memo->objectName(), memo->toPlainText());
    }
    return values;
}

void TFrmInscription::showStoredAgain()
{
    if (!FEleve)
        return;
    const QHash<QString, QVariant> typed = fieldValues();
    const QHash<QString, QVariant> shownBefore = FShownValues;
    try {
        if (TEcole* school = FEleve->Owner())
            school->Reread();
        FEleve->Adresses()->Reread();
    } catch (const EOrvoError& error) {
        ShowInformation(error.message());
    }
    SetField();
    // What the user changed stays as he typed it; the rest shows what is
    // stored now.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        // A field the user left as SetField showed it takes the reread value; only the changed
        // fields are put back.
        if (shownBefore.value(it.key()) == it.value())
            continue;
        // The field is found by object name, the key fieldValues stored.
        QWidget* field = findChild<QWidget*>(it.key());
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->setText(it.value().toString());
        } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
            // Signals are blocked so that restoring the combo reaches no connected slot.
            const QSignalBlocker quiet(combo);
            const QVariantList choice = it.value().toList();
            combo->setCurrentIndex(choice.value(0).toInt());
            if (combo->isEditable())
                combo->setEditText(choice.value(1).toString());
        } else if (auto* box = qobject_cast<QCheckBox*>(field)) {
            const QSignalBlocker quiet(box);
            box->setChecked(it.value().toBool());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
            memo->setPlainText(it.value().toString());
        }
    }
    // The guardian boxes are expanded to match their restored check states, and the third shows if
    // either guardian is checked.
    for (TResponsableEdit* box : {gbResponsable2, gbResponsable3})
        box->SetExpanded(box->cbResponsable->isChecked());
    gbResponsable3->setVisible(
        gbResponsable2->cbResponsable->isChecked() || gbResponsable3->cbResponsable->isChecked());
}
