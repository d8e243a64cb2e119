#pragma once

#include "core/ItemList.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TAdresse;
class TLocalites;

// The lists the boxes of the enrolment wizard choose from, filled once when
// the page is shown.
struct TResponsableLists {
    TItemList Pays;
    TItemList Titres;     // coded list 4
    TItemList Qualites;   // coded list 5
    TItemList Codes;      // every postal code
    TItemList Localites;  // every locality name
    const TLocalites* AllLocalites = nullptr;
};

// One address of a pupil with its guardian, editable, as the enrolment
// wizard's second step shows it: the legal domicile (no check box), or a
// further guardian whose box is checked to have one. A collapsed box shows
// only its check box. The fourteen fields are named as on the record card,
// followed by the box's suffix ("", "2" or "3").
class TResponsableEdit : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int CollapsedHeight = 20;
    static constexpr int ExpandedHeight = 140;

    // With a check box caption the box is a further guardian's, with its
    // check box and the button that copies the legal domicile.
    TResponsableEdit(const QString& title, const QString& suffix, const QString& checkCaption,
        const char* copyButtonName, QWidget* parent = nullptr);

    void SetLists(const TResponsableLists& lists);
    // Shows the address: codes as the labels or names of their entries, none
    // chosen for a code not in the list.
    void Fill(const TAdresse& adresse);
    // Writes the fields into the address; a code whose box has no entry
    // chosen keeps its value.
    void Store(TAdresse& adresse) const;
    // Empties the fourteen fields.
    void ClearFields();
    // Street, number, box, postal code, locality and country of the other
    // box.
    void CopyDomicile(const TResponsableEdit& domicile);

    // Collapsed to its check box, or expanded to show the fields.
    void SetExpanded(bool expanded);
    bool IsExpanded() const { return FExpanded; }

    // When the postal code box is left: its localities, or every locality
    // when it is empty. A code with one locality fills it; a locality that
    // is not the code's is emptied.
    void edCPPropertiesValidate();
    // A locality chosen from the list sets the postal code.
    void edLocalitePropertiesChange(int index);

    QCheckBox* cbResponsable = nullptr;  // null for the legal domicile
    QPushButton* btnCopy = nullptr;      // null for the legal domicile
    QLineEdit* edAdresse = nullptr;
    QLineEdit* edNumero = nullptr;
    QLineEdit* edBoite = nullptr;
    QLineEdit* edCP = nullptr;
    QComboBox* edLocalite = nullptr;
    QComboBox* edPays = nullptr;
    QComboBox* edTitResp = nullptr;
    QLineEdit* edNomResp = nullptr;
    QLineEdit* edPrenomResp = nullptr;
    QComboBox* cbQualiteResp = nullptr;
    QLineEdit* edTelResp = nullptr;
    QLineEdit* edTelBurResp = nullptr;
    QLineEdit* edGsmResp = nullptr;
    QLineEdit* edEmailResp = nullptr;

private:
    QWidget* FFields = nullptr;
    bool FExpanded = true;
    const TResponsableLists* FLists = nullptr;
};
