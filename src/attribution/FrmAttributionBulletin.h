#pragma once

#include "attribution/AttributionPeriodGrid.h"
#include "widgets/OrvoForm.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <memory>

class QLabel;
class QProgressBar;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TClasseBulletin;
class TClassesBulletins;
class TDataModule1;
class TEcole;
class TGrilleClasse;
class THyperGrid;
class TMatieres;
class TModeleBulletin;
class TModelesBulletins;
class TProfesseurs;
class TReportPageBox;
class TWizardFrame;
class TWizardPage;

// The wizard that gives the class grids of the displayed year a report-card
// model (a class card and every pupil's card), or corrects the dates and
// maxima of the class cards already given, and replaces a model's template
// by a file. It works on its own models, class cards, subjects and teachers
// and writes only on "&Terminer". However it closes, the displayed school is
// read again afterwards, so that nothing keeps the school's former models
// and class cards. The page is freed when it closes.
class TFrmAttributionBulletin : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmAttributionBulletin(QWidget* parent = nullptr);
    ~TFrmAttributionBulletin() override;

    // Loads the collections and fills the lists; the first showing runs it.
    void FormShow();

    // The handlers, callable as the controls call them.
    void NextButtonClick();
    void FinishButtonClick();
    void CancelButtonClick();
    // Chooses the model of the node and previews its template.
    void tvModeleBulletinClick(QTreeWidgetItem* node);
    // "&Mettre à jour le modèle": the chosen model's template from a file.
    void Changerdemodle1Click();
    // Ticks the grid's item as a click in its check box does.
    void lstBulletinClasseTick(QTreeWidgetItem* item);
    void LstBulletinAModifierChange(QTreeWidgetItem* item);

    TModeleBulletin* ChosenModele() const { return FModele; }
    TClasseBulletin* ClasseBulletinOf(const TGrilleClasse* grille) const;
    // The wizard's own collections.
    TModelesBulletins* Modeles() const { return FModeles.get(); }
    TClassesBulletins* ClassesBulletins() const { return FClasses.get(); }

    TWizardFrame* wmWizard1 = nullptr;
    TWizardPage* wpStart = nullptr;
    TWizardPage* wpModifBulletin = nullptr;
    TWizardPage* wpModeleBulletin = nullptr;
    TWizardPage* wpPeriode = nullptr;
    TWizardPage* wpBulletinClasse = nullptr;
    TWizardPage* wpEnd = nullptr;

    QRadioButton* rbNewModele = nullptr;
    QRadioButton* rbModifPeriode = nullptr;
    QTreeWidget* tvModeleBulletin = nullptr;
    TReportPageBox* frxPreview1 = nullptr;
    // The engine's refusal of a stored template that cannot be previewed.
    QLabel* lblPreviewRefus = nullptr;
    THyperGrid* grdPeriode = nullptr;
    QTreeWidget* lstBulletinClasse = nullptr;
    QTreeWidget* LstBulletinAModifier = nullptr;
    THyperGrid* grdPeriodeAModifier = nullptr;
    QWidget* panProgress = nullptr;
    QProgressBar* pbGrilles = nullptr;
    QProgressBar* pbEleves = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // FrmAttributionBulletinLayout.cpp
    void buildPages();
    void buildStartPage();
    void buildModelePages();
    void buildCorrectionPage();
    void buildEndPage();

    // FrmAttributionBulletin.cpp
    void fillGrilles();
    void fillModeles();
    void showPreview();
    void activePageChanged(TWizardPage* page);
    void wpPeriodePage();
    // Takes the period grid's values into the model; false, with the
    // message shown, when a cell does not read.
    bool wpPeriodeExitPage();
    void wpModifBulletinPage();
    void grdPeriodeAModifierCellEdited(int col, int row);
    void updateModeleNextButton();
    void showModeleOf(QTreeWidgetItem* item, const TClasseBulletin* classe);
    // A grid whose new class card another workstation stored first takes
    // the stored card.
    void takeStoredClasses();
    // What the wizard writes of a model: label, template and periods.
    struct TModeleValues {
        const TModeleBulletin* Modele = nullptr;
        QString Libelle;
        QByteArray Layout;
        QList<TPeriodeValues> Periodes;
        bool operator==(const TModeleValues&) const = default;
    };
    // The models (and periods) this wizard changed.
    QList<TModeleValues> modelesToWrite() const;
    static TModeleValues valuesOf(const TModeleBulletin& modele);
    // True when each model, read again, holds what this wizard would write.
    bool storedAsWanted(const QList<TModeleValues>& wanted) const;
    bool finishAttribution();
    bool finishCorrection();
    // The school is read again, once, whichever way the wizard ends.
    void announceSchoolChanged();

    TEcole* FEcole = nullptr;
    TDataModule1* FDataModule = nullptr;
    int FAnnee = 0;
    std::unique_ptr<TModelesBulletins> FModeles;
    std::unique_ptr<TClassesBulletins> FClasses;
    std::unique_ptr<TMatieres> FMatieres;
    std::unique_ptr<TProfesseurs> FProfesseurs;
    TModeleBulletin* FModele = nullptr;
    TClasseBulletin* FClasseAModifier = nullptr;
    // Grids given a class card by this wizard, in ticking order.
    QList<TGrilleClasse*> FAttribuees;
    // Every grid's class card: stored, or given by this wizard.
    QHash<const TGrilleClasse*, TClasseBulletin*> FClasseOf;
    QSet<const TGrilleClasse*> FCochees;  // ticked on the grids' page
    QSet<TClasseBulletin*> FModifiees;
    bool FShown = false;
    bool FCorrectionFilled = false;
    bool FAnnounced = false;
};
