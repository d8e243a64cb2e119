#pragma once

#include "documents/EditorCommands.h"
#include "documents/LetterTemplate.h"
#include "widgets/OrvoForm.h"

#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTextCharFormat;
class QToolButton;
class TCodeDocument;
class TCodesDocuments;
class TDocument;
class TDocuments;
class TFieldTreeCombo;
class TPageEdit;
class TParametres;
struct TORVOGlobalParams;

// The template editor: the letter templates of the school (DOCUMENTS),
// written on an A4 page with merge fields, hosted once in the main window
// and reached by the ribbon's New, Edit, Save, Delete and Print while the
// "Editeur" ribbon page is active. Its ribbon groups are described by
// Ribbon(); the main window lays them out and shows those GroupShown()
// answers for.
//
// States: closed (nothing open, or a template open for reading, read-only)
// and open (editable, after New or Edit). Save and Delete close it.
class TFrmEditeur : public TOrvoForm {
    Q_OBJECT
public:
    TFrmEditeur(TDocuments& documents, TCodesDocuments& codes, TParametres& parametres,
        TORVOGlobalParams& params, QWidget* parent = nullptr);
    ~TFrmEditeur() override;

    const TEditorRibbon& Ribbon() const { return FRibbon; }
    bool GroupShown(const QString& name) const;

    bool IsOpen() const { return FOpen; }
    TDocument* CurrentDocument() const { return FCurrent; }
    const TLetterMargins& Marges() const { return FMarges; }

    // The documents menu's entry: opens the template for reading.
    void OpenDocument(TDocument* document);
    // Whether a template open for editing holds typed changes that are not
    // stored: its text, name, module, memorising or margins.
    bool HasTypedChanges() const;
    // Before the program ends: whether a template with typed changes is to
    // be saved ("Oui"), left ("Non") or kept open ("Annuler"; a save that
    // fails keeps it open too).
    TLeaveAnswer AskLeave() override;
    // A node of cmbCode chosen: its field inserted at the cursor; a heading
    // inserts nothing.
    void cmbCodeChange(TCodeDocument* code);
    void AdvGlowButton39Click();  // "Marges"
    void mnuExporterClick();
    void mnuImporterClick();

    QWidget* PanNomDoc = nullptr;
    QLineEdit* edNomDoc = nullptr;
    QComboBox* cmbModule = nullptr;
    QCheckBox* cbSaveDoc = nullptr;
    TPageEdit* WPRichText1 = nullptr;
    QMenu* PopLoadDoc = nullptr;
    QAction* mnuExporter = nullptr;
    QAction* mnuImporter = nullptr;
    QMenu* popRapport = nullptr;
    TFieldTreeCombo* cmbCode = nullptr;
    QFontComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QComboBox* cmbColor = nullptr;
    QToolButton* btnParagraphe = nullptr;

signals:
    // The groups shown changed (the state changed).
    void GroupsChanged();

protected:
    void WMNew() override;
    void WMEdit() override;
    void WMSave() override;
    void WMDelete() override;
    void WMPrint() override;

private:
    void buildPage();
    void buildRibbon();
    QAction* addAction(const QString& group, const QString& name, const QString& caption);
    void addWidget(const QString& group, QWidget* widget);
    void fillDocumentsMenu();
    void closedState();
    void openState();
    void applyMarges();
    void setNameError(bool error);
    void selectionFormatChanged(const QTextCharFormat& format);
    void cmbFontSizeChange();
    void PopLoadDocPopup();
    // Whether the editor answers the ribbon now: shown in its window.
    bool reachable() const;
    // Stores the open template; false when it was not stored (no name).
    bool save();

    // What Save stores of the open template, to tell typed changes.
    struct TTyped {
        QString Nom;
        int Module = 0;
        bool Memorise = false;
        TLetterMargins Marges;
        QByteArray Content;
        bool operator==(const TTyped&) const = default;
    };
    TTyped typed() const;

    TDocuments& FDocuments;
    TCodesDocuments& FCodes;
    TParametres& FParametres;
    TORVOGlobalParams& FParams;
    TEditorRibbon FRibbon;
    TDocument* FCurrent = nullptr;
    TLetterMargins FMarges;
    bool FOpen = false;
    bool FRefused = false;  // the template shown could not be opened
    TTyped FOpened;         // the template as it was opened for editing
    QString FFontSize;      // the size shown before the last typing
    QAction* FBold = nullptr;
    QAction* FItalic = nullptr;
    QAction* FUnderline = nullptr;
    QAction* FStrike = nullptr;
};

// round(cm × 566.929): a margin of the editor's page in twips.
int MargeTwips(double cm);
