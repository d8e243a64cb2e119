#pragma once

#include "model/ParamDiplomes.h"
#include "widgets/OrvoForm.h"

#include <QList>

#include <memory>

class QLabel;
class QRadioButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TClasse;
class TEcole;
class TEleve;
class THyperGrid;
struct TGridCellAttributes;
class TWizardFrame;
class TWizardPage;

// The certificate wizard, a working page of the main window: for one
// certificate type and one session, it records the result of each pupil of
// the classes that lead to that certificate, a click at a time, and prints
// the type's documents (the minutes of the class councils, the certificates
// of the successful pupils). It works on the displayed school; the page is
// freed when it closes.
class TFrmCertificat : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmCertificat(QWidget* parent = nullptr);
    ~TFrmCertificat() override;

    // Step 1 with no type chosen, session 1, the rules read again.
    void FormShow();

    // The handlers, callable as the controls call them.
    void CertificatClick(int typeCertificat);
    void RadioButton1Click();
    void RadioButton2Click();
    void wpResultatPage();
    void cxTreeView1Click();
    // A click on a cell of the result grid (left button).
    void grdCertificatMouseDown(int col, int row);
    void wpChoixDocumentPage();
    void DocumentClick(int numero);
    void WpDocumentPage();
    void btnAllClick();
    void btnNoneClick();
    void KWizard1FinishButtonClick();
    void KWizard1CancelButtonClick();

    int TypeCertificat() const { return FType; }
    int Session() const { return FSession; }
    TClasse* ChosenClasse() const { return FClasse; }
    const TRapportCertificat& ChosenDocument() const { return FDocument; }
    // The pupils of the checked nodes of the check tree, in tree order.
    QList<TEleve*> CheckedEleves() const;

    TWizardFrame* KWizard1 = nullptr;
    TWizardPage* wpChoixCertificat = nullptr;
    TWizardPage* wp = nullptr;
    TWizardPage* wpResultat = nullptr;
    TWizardPage* wpChoixDocument = nullptr;
    TWizardPage* WpDocument = nullptr;

    QWidget* sbCertificat = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QTreeWidget* classTree = nullptr;  // cxTreeView1
    THyperGrid* grdCertificat = nullptr;
    QLabel* lblAucunEleve = nullptr;
    QWidget* sbDocument = nullptr;
    QRadioButton* rbToutEleve = nullptr;
    QRadioButton* rbReussi = nullptr;
    QTreeWidget* checkTree = nullptr;  // HTMLTreeview1
    QToolButton* btnAll = nullptr;
    QToolButton* btnNone = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // FrmCertificatLayout.cpp
    void buildPages();
    void buildChoixCertificat();
    void buildSession();
    void buildResultat();
    void buildChoixDocument();
    void buildDocument();

    // FrmCertificat.cpp
    void activePageChanged(TWizardPage* page);
    void buildCertificatButtons();
    void fillClassTree();
    void fillDocuments();
    void resetGrid();
    void fillGrid();
    void showMark(int row, TEleve* eleve);
    // Every pupil's diplomas read again and their marks shown.
    void rereadGrid();
    void colorCell(int col, int row, TGridCellAttributes& attributes) const;
    void checkNode(QTreeWidgetItem* node);
    void setAllChecked(bool checked);
    QList<TClasse*> treeClasses() const;
    bool treeHasEleves() const;

    TEcole* FEcole = nullptr;
    std::unique_ptr<TParamDiplomes> FParamDiplomes;
    std::unique_ptr<TDocumentsDiplomes> FDocumentsDiplomes;
    int FType = 0;
    int FSession = 1;
    TClasse* FClasse = nullptr;
    TRapportCertificat FDocument;
    bool FShown = false;
};
