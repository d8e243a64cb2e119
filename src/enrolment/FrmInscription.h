#pragma once

#include "enrolment/ResponsableEdit.h"
#include "widgets/OrvoForm.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;
class TDocument;
class TEleve;
class TLocalites;
class TPassageClasse;
class TWizardFrame;
class TWizardPage;

// The enrolment wizard, a working page of the main window: from its menu it
// deletes the current pupil's enrolment, enrols a new pupil in the current
// or the next school year, modifies the current pupil's enrolment through
// six steps, passes pupils on to the classes of another year, or closes the
// current school year. The page is freed when it closes.
class TFrmInscription : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmInscription(QWidget* parent = nullptr);
    ~TFrmInscription() override;

    // Fills the lists and prepares the menu and the passage; the first
    // showing runs it.
    void FormShow();

    // The handlers, callable as the controls call them.
    void NextButtonClick();
    void wpMenuNextButtonClick();
    bool wpIdentificationNextButtonClick();
    bool wpEtudeNextButtonClick();
    void KWizard1FinishButtonClick();
    void KWizard1CancelButtonClick();
    void StartButtonClick();
    void LastButtonClick();
    void rbNewClick();
    void cmbClassePropertiesChange();
    void cbResponsable2PropertiesChange();
    void cbResponsable3PropertiesChange();
    void btnSelectAllClick();
    void btnSelectNoneClick();

    // The pupil being modified; null for a new enrolment.
    TEleve* WorkingEleve() const { return FEleve; }

    // Holds a flashed box in red for that many milliseconds; by default the
    // pending paints are processed and the thread waits. Tests look at the
    // box instead of waiting.
    std::function<void(int milliseconds)> Pause;
    // Shows the documents checked at a finish, merged for the pupil; by
    // default in the preview window, modally.
    std::function<void(const QList<const TDocument*>& documents, TEleve* eleve)> PrintDocuments;

    TWizardFrame* KWizard1 = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnLast = nullptr;
    TWizardPage* wpMenu = nullptr;
    TWizardPage* wpIdentification = nullptr;
    TWizardPage* wpAdresse = nullptr;
    TWizardPage* wpEtude = nullptr;
    TWizardPage* wpConfidentialite = nullptr;
    TWizardPage* wpNotes = nullptr;
    TWizardPage* wpDocument = nullptr;
    TWizardPage* WpPassageClasse = nullptr;

    QRadioButton* rbSupprimer = nullptr;
    QRadioButton* rbNew = nullptr;
    QRadioButton* rbModif = nullptr;
    QRadioButton* rbInscriptionNextYear = nullptr;
    QRadioButton* rbPassageClasse = nullptr;
    QRadioButton* rbCloture = nullptr;

    QLineEdit* edMatricule = nullptr;
    QLineEdit* edNom = nullptr;
    QLineEdit* edPrenom = nullptr;
    QComboBox* cmbSexe = nullptr;
    QComboBox* edNationalite = nullptr;
    QLineEdit* edRegNat = nullptr;
    QLineEdit* edDateNaissance = nullptr;
    QLineEdit* edLieuNaissance = nullptr;
    QComboBox* cbPaysNais = nullptr;
    QLineEdit* edGsmEleve = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edCompteBancaire = nullptr;

    TResponsableEdit* gbDomicile = nullptr;
    TResponsableEdit* gbResponsable2 = nullptr;
    TResponsableEdit* gbResponsable3 = nullptr;

    QLineEdit* dtInscription = nullptr;
    QComboBox* cmbClasse = nullptr;
    QLineEdit* edSousClasse = nullptr;
    QComboBox* cmbOption = nullptr;
    QLineEdit* dtSortie = nullptr;
    QComboBox* cmbReligion = nullptr;
    QComboBox* cmbLangue1 = nullptr;
    QComboBox* cmbLangue2 = nullptr;
    QComboBox* cmbLangue3 = nullptr;
    QComboBox* cmbLangueGeo = nullptr;
    QComboBox* cmbLangueHistoire = nullptr;
    QComboBox* cmbSectionLangue = nullptr;
    QLineEdit* edNomEcolePrec = nullptr;
    QLineEdit* edEtudePrec = nullptr;

    QCheckBox* cbPasDroitImage = nullptr;
    QCheckBox* cbPasExportCoordonee = nullptr;
    QPlainTextEdit* memNotes = nullptr;

    QScrollArea* sbDocument = nullptr;
    QToolButton* btnSelectAll = nullptr;
    QToolButton* btnSelectNone = nullptr;
    QList<QCheckBox*> DocumentBoxes;

    TPassageClasse* PassageClasse = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void WMEleveChanged() override;

private:
    // FrmInscriptionLayout.cpp
    void buildPages();
    void buildMenuPage();
    void buildIdentificationPage();
    void buildAdressePage();
    void buildEtudePage();
    void buildOtherPages();
    void addStartAndLastButtons();

    // FrmInscription.cpp
    void fillLists();
    void buildDocumentBoxes();
    void enableMenuChoices();
    void activePageChanged(TWizardPage* page);
    void placePassage(bool afterMenu);
    void deleteInscription();
    void closeYear();
    void switchDisplayedYear(int year);
    void ClearField();
    void SetDefaultField();
    void SetField();
    // Walks the page's mandatory and date fields in order: the first one
    // blank, a date that does not read or a birth date typed outside the
    // plausible range is flashed and focused, and the step is refused; a
    // refused date also says why.
    bool CheckStep(TWizardPage* page);
    // The first field of the page that refuses its step, with the message
    // that explains it (empty for the flash alone); null when none.
    QWidget* refusedField(TWizardPage* page, QString& message) const;
    void refuse(QWidget* field, const QString& message);
    void flash(QWidget* field);
    void closePage();

    // FrmInscriptionFinish.cpp
    // Writes the pupil, his study record and his addresses in one
    // transaction; answers whether they were written.
    bool WriteInscription(bool isNew);
    void storeEleve(TEleve& eleve) const;
    // The date typed in the box; the stored one when the box still shows
    // what SetField put there, so that a date the user did not touch is
    // never rewritten.
    TDateTime typedDate(const QLineEdit* box, TDateTime stored) const;
    // After a change made elsewhere: the pupil is read again; the fields
    // the user changed keep his text.
    void showStoredAgain();
    QHash<QString, QVariant> fieldValues() const;

    std::unique_ptr<TLocalites> FLocalites;
    TResponsableLists FLists;
    QList<const TDocument*> FDocuments;  // the templates of the boxes, by index
    TEleve* FEleve = nullptr;
    // The values SetField showed, by field name.
    QHash<QString, QVariant> FShownValues;
    bool FShown = false;
    bool FWritten = false;  // a finish stored the pupil: the page is done
};
