#pragma once

#include "widgets/OrvoForm.h"

#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TFrmSortieEleve;
class TRecordCardPrinting;
class TResponsableBox;

// "Signalétique": the record card of the current pupil - his guardians, his
// general information, his study record of the displayed year, his notes
// and the history of his studies. The page keeps no copy of the pupil: the
// active tab is read from CurrentEleve when it becomes active or the pupil
// changes. Only the class teacher, the German schools' three language
// settings and the notes are edited here, each saved at once.
class TFrmSignaletique : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmSignaletique(QWidget* parent = nullptr);
    ~TFrmSignaletique() override;

    // How the leaving dialog is run: modally by default; a test drives it
    // instead and answers its result.
    std::function<int(TFrmSortieEleve&)> ExecSortie;

    // The documents the page prints: the rich-text templates of the pupils'
    // module, after the two German reports in German mode. Built when the
    // page is shown.
    const QStringList& PrintableDocuments() const;

    // Whether typed notes not yet saved are to be saved ("Oui"), dropped
    // ("Non") or kept with the pupil ("Annuler") before the pupil changes
    // or the page goes.
    TLeaveAnswer AskLeave() override;

    // The handlers of the page's editors, callable as the controls call them.
    void cmbTitulaireExit();
    void cmbLangueGeoExit();
    void btnSaveClick();
    void btnCommunicationClick();

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* TabResponsable = nullptr;
    QWidget* TabInfoGenerale = nullptr;
    QWidget* TabEtudeEnCours = nullptr;
    QWidget* TabNotes = nullptr;
    QWidget* TabHistorique = nullptr;

    TResponsableBox* gbResponsable = nullptr;
    TResponsableBox* gbResponsable2 = nullptr;
    TResponsableBox* gbResponsable3 = nullptr;

    QLineEdit* edDateNais = nullptr;
    QLineEdit* edLieuNais = nullptr;
    QLineEdit* edPaysNais = nullptr;
    QLineEdit* edNationalite = nullptr;
    QLineEdit* edRegistreNat = nullptr;
    QLineEdit* edTelEleve = nullptr;
    QLineEdit* edSexe = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edCompteBancaire = nullptr;
    QLineEdit* edNomEcolePrec = nullptr;
    QLineEdit* edEtudePrec = nullptr;
    QCheckBox* cbPasDroitImage = nullptr;
    QCheckBox* cbPasExportCoordonee = nullptr;

    QLineEdit* edDateInscription = nullptr;
    QLineEdit* edDateSortie = nullptr;
    QToolButton* btnCommunication = nullptr;
    QCheckBox* cbEleveLibre = nullptr;
    QLineEdit* edDispenseCoursGeneraux = nullptr;
    QLineEdit* edCodeClasse = nullptr;
    QLineEdit* edCodeGrille = nullptr;
    QLineEdit* edSousClasse = nullptr;
    QLineEdit* edOption = nullptr;
    QComboBox* cmbTitulaire = nullptr;
    QLineEdit* edChoixPhilo = nullptr;
    QLineEdit* edLangue1 = nullptr;
    QLineEdit* edLangue2 = nullptr;
    QLineEdit* edLangue3 = nullptr;
    QLabel* lblLangueGeo = nullptr;
    QComboBox* cmbLangueGeo = nullptr;
    QLabel* lblLangueHistoire = nullptr;
    QComboBox* cmbLangueHistoire = nullptr;
    QLabel* lblSectionLangue = nullptr;
    QComboBox* cmbSectionLangue = nullptr;

    QPlainTextEdit* memNotes = nullptr;
    QToolButton* btnSave = nullptr;

    QTreeWidget* lstHistorique = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void WMEleveChanged() override;
    void WMPrint() override;
    void WMPrintReply(const TPrintReply& reply) override;

private:
    void buildLayout();
    QWidget* buildResponsableTab();
    QWidget* buildInfoGeneraleTab();
    QWidget* buildEtudeEnCoursTab();
    QWidget* buildNotesTab();
    QWidget* buildHistoriqueTab();

    void cxPageControl1Change();
    void lstHistoriqueResize();
    void FillActiveTab();
    void FillResponsables();
    void FillInfoGenerale();
    void FillEtudeEnCours();
    void FillTitulaire();
    void FillLangues();
    void FillNotes();
    void FillHistorique();
    void SetNotesImage();
    // The memo holds typed notes of the pupil shown that are not saved.
    bool NotesPending() const;
    // Writes the memo as the pupil's notes with the school's list; a refused
    // save says why.
    void SaveNotes();
    // Tells that the pupil has no record of the displayed year to write to.
    static void ShowNoInscription();

    std::unique_ptr<TRecordCardPrinting> FPrinting;
    int FNotesEleveId = -1;  // the pupil whose notes the memo was filled with
};
