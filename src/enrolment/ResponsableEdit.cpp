/*
 * Binds one address record to a group box of line edits and combo boxes. The constructor builds
 * the widgets, SetLists fills the combo boxes and the postal-code completer, and Fill and Store
 * copy between a TAdresse and the fields. The postal code and the locality steer each other:
 * leaving the code box narrows the locality list, and picking a locality writes its code. SetLists
 * has to run before those two handlers do anything, because they read the lists it keeps.
 */
#include "enrolment/ResponsableEdit.h"

#include "enrolment/ComboChoice.h"
#include "model/Adresses.h"
#include "model/Localites.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// The street is held to 60 characters as the layout has it; the other
// texts to their columns in ADRESSE.
constexpr int MaxAdresse = 60;
// Field lengths: numbers and phones use MaxShort, the postal code MaxCode, and names, email and
// the editable locality MaxLong.
constexpr int MaxShort = 50;
constexpr int MaxCode = 20;
constexpr int MaxLong = 250;

// Builds the entries' texts in list order; SetLists uses them as the postal-code completer's
// words.
QStringList textsOf(const TItemList& list)
{
    QStringList texts;
    texts.reserve(list.size());
    for (const TListEntry& entry : list)
        texts.append(entry.Text);
    return texts;
}

}  // namespace

// The check box exists only when checkCaption is non-empty, and the copy button only when
// copyButtonName is non-null. Every object name gets the suffix, so the second box's postal code
// is "edCP2".
TResponsableEdit::TResponsableEdit(const QString& title, const QString& suffix, const QString& checkCaption,
    const char* copyButtonName, QWidget* parent)
    : QGroupBox(title, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 2, 6, 2);
    if (!checkCaption.isEmpty()) {
        cbResponsable = new QCheckBox(checkCaption, this);
        cbResponsable->setObjectName(QStringLiteral("cbResponsable") + suffix);
        outer->addWidget(cbResponsable);
    }
    // Every field sits inside FFields and only the check box sits outside it, so SetExpanded can
    // hide all the fields in one call.
    FFields = new QWidget(this);
    outer->addWidget(FFields);
    auto* grid = new QGridLayout(FFields);
    grid->setContentsMargins(0, 0, 0, 0);

    const auto name = [&suffix](const char* base) { return QLatin1String(base) + suffix; };
    const auto edit = [&](const char* base, int maxLength) {
        auto* line = new QLineEdit(FFields);
        line->setObjectName(name(base));
        line->setMaxLength(maxLength);
        return line;
    };
    // Only the locality box is editable. NoInsert keeps text the user types out of the item list,
    // so the list holds only what FillComboBox put there.
    const auto combo = [&](const char* base, bool editable) {
        auto* box = new QComboBox(FFields);
        box->setObjectName(name(base));
        box->setEditable(editable);
        if (editable)
            box->lineEdit()->setMaxLength(MaxLong);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    edAdresse = edit("edAdresse", MaxAdresse);
    edNumero = edit("edNumero", MaxShort);
    edBoite = edit("edBoite", MaxShort);
    edCP = edit("edCP", MaxCode);
    edLocalite = combo("edLocalite", true);
    edPays = combo("edPays", false);
    edTitResp = combo("edTitResp", false);
    edNomResp = edit("edNomResp", MaxLong);
    edPrenomResp = edit("edPrenomResp", MaxLong);
    cbQualiteResp = combo("cbQualiteResp", false);
    edTelResp = edit("edTelResp", MaxShort);
    edTelBurResp = edit("edTelBurResp", MaxShort);
    edGsmResp = edit("edGsmResp", MaxShort);
    edEmailResp = edit("edEmailResp", MaxLong);

    // Each logical column takes two grid columns, label then field. Logical column 2 lands in grid
    // columns 4 and 5, which is where the copy button goes on row 4, the row with no third field.
    const auto place = [&](int row, int column, const QString& label, QWidget* field) {
        grid->addWidget(new QLabel(label, FFields), row, column * 2);
        grid->addWidget(field, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("Adresse:"), edAdresse);
    place(0, 1, QStringLiteral("Numéro:"), edNumero);
    place(0, 2, QStringLiteral("Boîte:"), edBoite);
    place(1, 0, QStringLiteral("Code Postal:"), edCP);
    place(1, 1, QStringLiteral("Localité:"), edLocalite);
    place(1, 2, QStringLiteral("Pays:"), edPays);
    place(2, 0, QStringLiteral("Responsable:"), edTitResp);
    place(2, 1, QStringLiteral("Nom:"), edNomResp);
    place(2, 2, QStringLiteral("Prénom:"), edPrenomResp);
    place(3, 0, QStringLiteral("Qualité:"), cbQualiteResp);
    place(3, 1, QStringLiteral("Tél. Domicile:"), edTelResp);
    place(3, 2, QStringLiteral("Tél. Bureau:"), edTelBurResp);
    place(4, 0, QStringLiteral("GSM:"), edGsmResp);
    place(4, 1, QStringLiteral("Email:"), edEmailResp);
    if (copyButtonName) {
        btnCopy = new QPushButton(QStringLiteral("Recopier l'adresse"), FFields);
        btnCopy->setObjectName(QLatin1String(copyButtonName));
        btnCopy->setToolTip(QStringLiteral("Recopie les informations d'adresse du domicile légal"));
        grid->addWidget(btnCopy, 4, 4, 1, 2);
    }

    // activated fires only when the user picks an item, so the programmatic index changes in Fill,
    // ClearFields and the code handler never rewrite the postal code.
    connect(edCP, &QLineEdit::editingFinished, this, &TResponsableEdit::edCPPropertiesValidate);
    connect(edLocalite, &QComboBox::activated, this, &TResponsableEdit::edLocalitePropertiesChange);
}

// Only the address of the lists is kept, so they must outlive this box. The old completer is
// deleted before the new one is set, so repeated calls do not pile up completers under edCP.
void TResponsableEdit::SetLists(const TResponsableLists& lists)
{
    FLists = &lists;
    FillComboBox(edPays, lists.Pays);
    FillComboBox(edTitResp, lists.Titres);
    FillComboBox(cbQualiteResp, lists.Qualites);
    FillComboBox(edLocalite, lists.Localites);
    auto* completer = new QCompleter(textsOf(lists.Codes), edCP);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    delete edCP->completer();
    edCP->setCompleter(completer);
}

// setText leaves the code box unmodified, so the next time the user leaves that box the stored
// locality is not judged against the code.
void TResponsableEdit::Fill(const TAdresse& adresse)
{
    edAdresse->setText(adresse.ADRESSE);
    edNumero->setText(adresse.NUMERO);
    edBoite->setText(adresse.BOITE);
    edCP->setText(adresse.CODE_POSTAL);
    {
        const QSignalBlocker quiet(edLocalite);
        // A name missing from the list gives index -1; the edit text still shows it, so the stored
        // locality survives to Store.
        edLocalite->setCurrentIndex(edLocalite->findText(adresse.LOCALITE, Qt::MatchExactly));
        edLocalite->setEditText(adresse.LOCALITE);
    }
    ChooseComboObject(edPays, [&adresse](const TBaseObject* object) {
        return static_cast<const TPays*>(object)->PAYS_CODE == adresse.CODE_PAYS;
    });
    ChooseComboObject(edTitResp, [&adresse](const TBaseObject* object) {
        return static_cast<const TTypeItem*>(object)->ORD_TYPE == adresse.TITRE_RESPONSABLE;
    });
    edNomResp->setText(adresse.NOM_RESPONSABLE);
    edPrenomResp->setText(adresse.PRENOM_RESPONSABLE);
    ChooseComboObject(cbQualiteResp, [&adresse](const TBaseObject* object) {
        return static_cast<const TTypeItem*>(object)->ORD_TYPE == adresse.QUALITE_RESPONSABLE;
    });
    edTelResp->setText(adresse.TEL_DOMICILE);
    edTelBurResp->setText(adresse.TEL_BUREAU);
    edGsmResp->setText(adresse.TEL_GSM);
    edEmailResp->setText(adresse.EMAIL);
}

// The locality is stored as the visible text, whether it was chosen from the list or typed freely.
void TResponsableEdit::Store(TAdresse& adresse) const
{
    adresse.ADRESSE = edAdresse->text();
    adresse.NUMERO = edNumero->text();
    adresse.BOITE = edBoite->text();
    adresse.CODE_POSTAL = edCP->text();
    adresse.LOCALITE = edLocalite->currentText();
    if (const auto* pays = ChosenComboObject<TPays>(edPays))
        adresse.CODE_PAYS = pays->PAYS_CODE;
    if (const auto* titre = ChosenComboObject<TTypeItem>(edTitResp))
        adresse.TITRE_RESPONSABLE = titre->ORD_TYPE;
    adresse.NOM_RESPONSABLE = edNomResp->text();
    adresse.PRENOM_RESPONSABLE = edPrenomResp->text();
    if (const auto* qualite = ChosenComboObject<TTypeItem>(cbQualiteResp))
        adresse.QUALITE_RESPONSABLE = qualite->ORD_TYPE;
    adresse.TEL_DOMICILE = edTelResp->text();
    adresse.TEL_BUREAU = edTelBurResp->text();
    adresse.TEL_GSM = edGsmResp->text();
    adresse.EMAIL = edEmailResp->text();
}

// Signals are blocked while the combo boxes are reset to index -1. The editable locality box also
// needs its typed text cleared, because an index of -1 does not clear it.
void TResponsableEdit::ClearFields()
{
    for (QLineEdit* line : {edAdresse, edNumero, edBoite, edCP, edNomResp, edPrenomResp, edTelResp,
             edTelBurResp, edGsmResp, edEmailResp})
        line->clear();
    for (QComboBox* box : {edLocalite, edPays, edTitResp, cbQualiteResp}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    }
}

// Locality and country are copied by index, which matches only when both boxes got the same lists
// through SetLists. Title and quality are not copied.
void TResponsableEdit::CopyDomicile(const TResponsableEdit& domicile)
{
    edAdresse->setText(domicile.edAdresse->text());
    edNumero->setText(domicile.edNumero->text());
    edBoite->setText(domicile.edBoite->text());
    edCP->setText(domicile.edCP->text());
    {
        const QSignalBlocker quiet(edLocalite);
        edLocalite->setCurrentIndex(domicile.edLocalite->currentIndex());
        edLocalite->setEditText(domicile.edLocalite->currentText());
    }
    const QSignalBlocker quiet(edPays);
    edPays->setCurrentIndex(domicile.edPays->currentIndex());
}

// setFixedHeight sets both the minimum and the maximum, so expanding has to lift the maximum
// again. For example, collapsed with a check box 18 pixels high, the box is 38 pixels tall.
void TResponsableEdit::SetExpanded(bool expanded)
{
    FExpanded = expanded;
    FFields->setVisible(expanded);
    if (expanded) {
        setMinimumHeight(ExpandedHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(CollapsedHeight + (cbResponsable ? cbResponsable->sizeHint().height() : 0));
    }
}

// Does nothing until SetLists has supplied lists that include AllLocalites.
void TResponsableEdit::edCPPropertiesValidate()
{
    if (!FLists || !FLists->AllLocalites)
        return;
    // The typed locality is read before FillComboBox replaces the items, since refilling can
    // change the edit text.
    const QString typed = edLocalite->currentText();
    // Only a code the user changed judges the locality: a stored address
    // passed through keeps its own.
    const bool changed = edCP->isModified();
    // The flag is reset so that leaving the box again without an edit keeps the locality.
    edCP->setModified(false);
    TItemList names;
    if (edCP->text().isEmpty())
        names = FLists->Localites;
    else
        FLists->AllLocalites->FillNamesOfCode(edCP->text(), names);
    FillComboBox(edLocalite, names);
    const QSignalBlocker quiet(edLocalite);
    // A code the list does not know (abroad) offers nothing and judges
    // nothing: the typed locality stays. Otherwise the locality is one of
    // the code's: the only one, the typed one when it is among them, or
    // none.
    if (!changed || names.isEmpty() || edCP->text().isEmpty()) {
        edLocalite->setEditText(typed);
        return;
    }
    // MatchFixedString compares case-insensitively. With localities "Aa" and "Bb" for a code, a
    // typed "aa" becomes "Aa" and a typed "Cc" becomes -1, which empties the text.
    const int index = names.size() == 1 ? 0 : edLocalite->findText(typed, Qt::MatchFixedString);
    edLocalite->setCurrentIndex(index);
    edLocalite->setEditText(index < 0 ? QString() : edLocalite->itemText(index));
}

// A null object at that index leaves the code as it is. setText also clears the code box's
// modified flag.
void TResponsableEdit::edLocalitePropertiesChange(int index)
{
    if (const auto* localite = static_cast<const TLocalite*>(ComboBoxObject(edLocalite, index)))
        edCP->setText(localite->LOCALITE_CODE);
}
