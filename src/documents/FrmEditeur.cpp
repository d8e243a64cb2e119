/*
 * The editor of the letter templates kept in the documents collection. It holds a page editor, a
 * row for the template's name, module and "memorise" box, and a ribbon whose commands are recorded
 * in FRibbon under named groups. Choosing a template in the documents menu shows it read-only,
 * which is the closed state. New or Edit switches to the open state, where typing, fields, fonts,
 * margins, import and export work. Saving checks the name and the template's bounds, writes the
 * template to the collection and closes the page again. FOpen, FCurrent, FRefused, FMarges and the
 * snapshot FOpened are the state these steps share; HasTypedChanges and AskLeave use the snapshot
 * to ask before leaving.
 */
#include "documents/FrmEditeur.h"

#include "core/Constants.h"
#include "core/Dialogs.h"
#include "core/Exceptions.h"
#include "core/GlobalParams.h"
#include "documents/FieldTreeCombo.h"
#include "documents/FrmApercu.h"
#include "documents/FrmMarge.h"
#include "documents/Marges.h"
#include "documents/OrvoFile.h"
#include "documents/PageEdit.h"
#include "model/CodesDocuments.h"
#include "model/Documents.h"
#include "model/Ecole.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The group keys name the ribbon's groups in FRibbon.groups, tag each recorded command, and are
// what GroupShown compares against.
const QString GrpPressePapier = QStringLiteral("grpPressePapier");
const QString GrpPolice = QStringLiteral("grpPolice");
const QString GrpTableau = QStringLiteral("grpTableau");
const QString GrpRechercher = QStringLiteral("grpRechercher");
const QString GrpChamps = QStringLiteral("grpChamps");
const QString GrpDocuments = QStringLiteral("grpDocuments");
const QString GrpParagraphe = QStringLiteral("grpParagraphe");
const QString GrpMiseEnPage = QStringLiteral("grpMiseEnPage");

// The groups an open template shows; "Documents" is always shown, the
// others never.
const QStringList OpenGroups = {GrpChamps, GrpPolice, GrpParagraphe, GrpPressePapier, GrpMiseEnPage};

// The sizes the editable size box lists; any other whole size can still be typed, and
// cmbFontSizeChange checks it.
constexpr int DefaultFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Asked by AskLeave, and only when the open template differs from its snapshot.
const QString TemplateQuestion
    = QStringLiteral("Voulez-vous sauvegarder les modifications apportées à ce document ?");
}  // namespace

// Centimetres to twips, at 1440 per inch over 2.54 cm; for example 2.5 cm gives 1417.32, rounded
// to 1417.
int MargeTwips(double cm)
{
    return int(std::lround(cm * 566.929));
}

TFrmEditeur::TFrmEditeur(TDocuments& documents, TCodesDocuments& codes, TParametres& parametres,
    TORVOGlobalParams& params, QWidget* parent)
    : TOrvoForm(parent)
    , FDocuments(documents)
    , FCodes(codes)
    , FParametres(parametres)
    , FParams(params)
{
    setObjectName(QStringLiteral("FrmEditeur"));
    DeclareMessages({WM_ORVO_NEW, WM_ORVO_EDIT, WM_ORVO_SAVE, WM_ORVO_DELETE, WM_ORVO_PRINT});
    // The page is built before the ribbon, because the ribbon's actions connect to WPRichText1.
    buildPage();
    buildRibbon();
    // The opening: the field tree, the modules with the first selected, the
    // documents menu, the closed state; nothing is shown on the page yet.
    cmbCode->Fill(FCodes);
    cmbModule->setCurrentIndex(0);
    fillDocumentsMenu();
    closedState();
    // The page stays hidden until a template is chosen or a new one is started; WMPrint refuses
    // while it is hidden.
    WPRichText1->hide();
}

TFrmEditeur::~TFrmEditeur() = default;

void TFrmEditeur::buildPage()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanNomDoc = new QWidget(this);
    PanNomDoc->setObjectName(QStringLiteral("PanNomDoc"));
    auto* nameRow = new QHBoxLayout(PanNomDoc);
    nameRow->setContentsMargins(6, 4, 6, 4);
    auto* nameLabel = new QLabel(QStringLiteral("Nom du document :"), PanNomDoc);
    nameLabel->setObjectName(QStringLiteral("lblNomDoc"));
    edNomDoc = new QLineEdit(PanNomDoc);
    edNomDoc->setObjectName(QStringLiteral("edNomDoc"));
    edNomDoc->setMaxLength(200);  // DOCUMENTS.NOM
    nameLabel->setBuddy(edNomDoc);
    // Typing in the name clears the red border that save sets when the name is empty.
    connect(edNomDoc, &QLineEdit::textEdited, this, [this] { setNameError(false); });
    auto* moduleLabel = new QLabel(QStringLiteral("Module:"), PanNomDoc);
    moduleLabel->setObjectName(QStringLiteral("Label2"));
    cmbModule = new QComboBox(PanNomDoc);
    cmbModule->setObjectName(QStringLiteral("cmbModule"));
    // One entry per module, in order, so the combo's index is the value stored as the template's
    // TypeDoc.
    for (const QStringView module : ModulesDocument)
        cmbModule->addItem(module.toString());
    moduleLabel->setBuddy(cmbModule);
    cbSaveDoc = new QCheckBox(QStringLiteral("Mémoriser la date de l'impression"), PanNomDoc);
    cbSaveDoc->setObjectName(QStringLiteral("cbSaveDoc"));
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(edNomDoc, 1);
    nameRow->addWidget(moduleLabel);
    nameRow->addWidget(cmbModule);
    nameRow->addWidget(cbSaveDoc);
    layout->addWidget(PanNomDoc);

    // The page on the desk, in the middle.
    auto* desk = new QWidget(this);
    desk->setObjectName(QStringLiteral("PanDesk"));
    desk->setAutoFillBackground(true);
    QPalette deskPalette = desk->palette();
    deskPalette.setColor(QPalette::Window, deskPalette.color(QPalette::Dark));
    desk->setPalette(deskPalette);
    auto* deskLayout = new QHBoxLayout(desk);
    deskLayout->setContentsMargins(0, 0, 0, 0);
    WPRichText1 = new TPageEdit(desk);
    WPRichText1->setObjectName(QStringLiteral("WPRichText1"));
    // The width is fixed to the page's own width plus a vertical scroll bar and 4 pixels, so the
    // text never reflows with the window; the stretches on both sides centre the page.
    WPRichText1->setFixedWidth(int(std::ceil(WPRichText1->PageSizePixels().width()))
        + WPRichText1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
    deskLayout->addStretch();
    deskLayout->addWidget(WPRichText1);
    deskLayout->addStretch();
    layout->addWidget(desk, 1);

    PopLoadDoc = new QMenu(this);
    PopLoadDoc->setObjectName(QStringLiteral("PopLoadDoc"));
    mnuExporter = PopLoadDoc->addAction(QStringLiteral("Exporter un document"));
    mnuExporter->setObjectName(QStringLiteral("mnuExporter"));
    mnuImporter = PopLoadDoc->addAction(QStringLiteral("Importer un document"));
    mnuImporter->setObjectName(QStringLiteral("mnuImporter"));
    connect(mnuExporter, &QAction::triggered, this, [this] { mnuExporterClick(); });
    connect(mnuImporter, &QAction::triggered, this, [this] { mnuImporterClick(); });
    WPRichText1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Export and import are enabled or disabled from the read-only state just before the menu pops
    // up.
    connect(WPRichText1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopLoadDocPopup();
        PopLoadDoc->popup(WPRichText1->viewport()->mapToGlobal(at));
    });
    // The ribbon's font controls follow the format at the cursor.
    connect(WPRichText1, &QTextEdit::currentCharFormatChanged, this,
        [this](const QTextCharFormat& format) { selectionFormatChanged(format); });
}

// The action is parented to the editor, so the editor deletes it; the ribbon finds it through
// FRibbon.commands under its group.
QAction* TFrmEditeur::addAction(const QString& group, const QString& name, const QString& caption)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    FRibbon.commands.append({group, action, nullptr});
    return action;
}

void TFrmEditeur::addWidget(const QString& group, QWidget* widget)
{
    // A widget entry carries no action; addAction records the reverse.
    FRibbon.commands.append({group, nullptr, widget});
}

void TFrmEditeur::buildRibbon()
{
    FRibbon.groups = {{GrpPressePapier, QStringLiteral("Presse Papier")},
        {GrpPolice, QStringLiteral("Police - Paragraphe")},
        {GrpTableau, QStringLiteral("Tableau et paramètres")}, {GrpRechercher, QStringLiteral("Rechercher")},
        {GrpChamps, QStringLiteral("Champs d'informations")}, {GrpDocuments, QStringLiteral("Documents")},
        {GrpParagraphe, QStringLiteral("Paragraphe")}, {GrpMiseEnPage, QStringLiteral("Mise en page")}};
    // The ribbon's widgets have no parent until the ribbon takes them; the
    // editor keeps them.
    auto owned = [this](QWidget* widget) {
        // As children of the editor they are deleted with it, and they are hidden so that they do
        // not show over the page until the ribbon places them.
        widget->setParent(this);
        widget->hide();
        return widget;
    };

    QTextEdit* edit = WPRichText1;
    auto withIcon = [](QAction* action, const char* theme) {
        action->setIcon(QIcon::fromTheme(QLatin1String(theme)));
        return action;
    };
    connect(withIcon(addAction(GrpPressePapier, QStringLiteral("btnColler"), QStringLiteral("Coller")),
                "edit-paste"),
        &QAction::triggered, edit, &QTextEdit::paste);
    // Cut goes through the page's CutWhole, not through QTextEdit::cut.
    connect(withIcon(addAction(GrpPressePapier, QStringLiteral("btnCouper"), QStringLiteral("Couper")),
                "edit-cut"),
        &QAction::triggered, WPRichText1, &TPageEdit::CutWhole);
    connect(withIcon(addAction(GrpPressePapier, QStringLiteral("btnCopier"), QStringLiteral("Copier")),
                "edit-copy"),
        &QAction::triggered, edit, &QTextEdit::copy);
    connect(addAction(GrpPressePapier, QStringLiteral("btnCollerSpecial"), QStringLiteral("Coller spécial")),
        &QAction::triggered, edit, &QTextEdit::paste);

    // The four styles show as a letter in that style, their name as a tip,
    // so that the ribbon fits a screen.
    auto toggle = [this](QAction*& field, const QString& name, const QString& caption, const char* theme,
                      const std::function<void(QTextCharFormat&, bool)>& apply) {
        // The button's text is the caption's first letter, for example "G" for "Gras"; the full
        // caption is the tip.
        field = addAction(GrpPolice, name, caption.left(1));
        field->setToolTip(caption);
        field->setCheckable(true);
        field->setIcon(QIcon::fromTheme(QLatin1String(theme)));
        QTextCharFormat look;
        // Applying the style with on set to an empty format gives the font the letter is drawn in,
        // for example a bold G for Gras.
        apply(look, true);
        field->setFont(look.font());
        // Each click merges only its one property into the selection, so the other attributes of
        // the text stay as they were.
        connect(field, &QAction::triggered, this, [this, apply](bool on) {
            QTextCharFormat format;
            apply(format, on);
            WPRichText1->mergeCurrentCharFormat(format);
            WPRichText1->setFocus();
        });
    };
    toggle(FBold, QStringLiteral("btnGras"), QStringLiteral("Gras"), "format-text-bold",
        [](QTextCharFormat& format, bool on) { format.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    toggle(FUnderline, QStringLiteral("btnSouligne"), QStringLiteral("Souligné"), "format-text-underline",
        [](QTextCharFormat& format, bool on) { format.setFontUnderline(on); });
    toggle(FStrike, QStringLiteral("btnBarre"), QStringLiteral("Barré"), "format-text-strikethrough",
        [](QTextCharFormat& format, bool on) { format.setFontStrikeOut(on); });
    toggle(FItalic, QStringLiteral("btnItalique"), QStringLiteral("Italique"), "format-text-italic",
        [](QTextCharFormat& format, bool on) { format.setFontItalic(on); });

    // It has no parent here; the grid layout below reparents it to fontPanel.
    cmbFontName = new QFontComboBox;
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setMaximumWidth(190);
    connect(cmbFontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        // Only the family is merged, so the size and the styles at the cursor are kept.
        format.setFontFamilies({font.family()});
        WPRichText1->mergeCurrentCharFormat(format);
        WPRichText1->setFocus();
    });
    cmbFontSize = new QComboBox;
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    // A typed size is applied but is not added to the list.
    cmbFontSize->setInsertPolicy(QComboBox::NoInsert);
    for (const int size : DefaultFontSizes)
        cmbFontSize->addItem(QString::number(size));
    // Fired when a size is chosen or Enter is pressed in the box; cmbFontSizeChange validates the
    // text.
    connect(cmbFontSize, &QComboBox::textActivated, this, [this] { cmbFontSizeChange(); });
    cmbColor = new QComboBox;
    cmbColor->setObjectName(QStringLiteral("cmbColor"));
    const std::pair<const char*, QColor> colors[] = {{"Noir", Qt::black}, {"Bleu", Qt::blue},
        {"Rouge", Qt::red}, {"Vert", Qt::darkGreen}, {"Jaune", Qt::yellow}, {"Orange", QColor(255, 128, 0)},
        {"Violet", QColor(128, 0, 128)}, {"Gris", Qt::gray}, {"Blanc", Qt::white}};
    for (const auto& [name, color] : colors) {
        QPixmap swatch(12, 12);
        swatch.fill(color);
        // The colour travels as item data and is read back when an entry is activated.
        cmbColor->addItem(QIcon(swatch), QString::fromUtf8(name), color);
    }
    // activated fires only on a user's choice, so the setCurrentIndex-free updates elsewhere never
    // recolour the text.
    connect(cmbColor, &QComboBox::activated, this, [this](int index) {
        WPRichText1->setTextColor(cmbColor->itemData(index).value<QColor>());
        WPRichText1->setFocus();
    });
    // The font's name above its size and colour, so that the ribbon fits a
    // screen.
    auto* fontPanel = new QWidget;
    fontPanel->setObjectName(QStringLiteral("PanPolice"));
    auto* fontGrid = new QGridLayout(fontPanel);
    fontGrid->setContentsMargins(0, 0, 0, 0);
    fontGrid->setSpacing(2);
    fontGrid->addWidget(cmbFontName, 0, 0, 1, 2);
    fontGrid->addWidget(cmbFontSize, 1, 0);
    fontGrid->addWidget(cmbColor, 1, 1);
    addWidget(GrpPolice, owned(fontPanel));

    // The search commands are listed but disabled.
    for (const auto& [name, caption] :
        {std::pair{"btnChercher", "Chercher"}, {"btnAllerA", "Aller à"}, {"btnSelection", "Selection"}})
        addAction(GrpRechercher, QLatin1String(name), QString::fromUtf8(caption))->setEnabled(false);

    auto* label = new QLabel(QStringLiteral("Liste des champs d'informations:"));
    label->setObjectName(QStringLiteral("Label1"));
    cmbCode = new TFieldTreeCombo;
    cmbCode->setObjectName(QStringLiteral("cmbCode"));
    connect(
        cmbCode, &TFieldTreeCombo::codeChosen, this, [this](TCodeDocument* code) { cmbCodeChange(code); });
    auto* fieldPanel = new QWidget;
    fieldPanel->setObjectName(QStringLiteral("PanChamps"));
    auto* fieldColumn = new QVBoxLayout(fieldPanel);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(2);
    fieldColumn->addWidget(label);
    fieldColumn->addWidget(cmbCode);
    addWidget(GrpChamps, owned(fieldPanel));

    popRapport = new QMenu(this);
    popRapport->setObjectName(QStringLiteral("popRapport"));
    QAction* documents
        = addAction(GrpDocuments, QStringLiteral("AdvGlowButton17"), QStringLiteral("Documents"));
    documents->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    // The menu's entries come from fillDocumentsMenu, one per stored template.
    documents->setMenu(popRapport);

    for (const auto& [name, caption, alignment] : {std::tuple{"btnGauche", "Gauche", Qt::AlignLeft},
             {"btnCentre", "Centrer", Qt::AlignHCenter}, {"btnDroite", "Droite", Qt::AlignRight}}) {
        // The flag is converted to Qt::Alignment before the lambda captures it.
        const Qt::Alignment align = alignment;
        connect(addAction(GrpParagraphe, QLatin1String(name), QString::fromUtf8(caption)),
            &QAction::triggered, this, [this, align] {
                WPRichText1->setAlignment(align);
                WPRichText1->setFocus();
            });
    }
    btnParagraphe = new QToolButton;
    btnParagraphe->setObjectName(QStringLiteral("btnParagraphe"));
    btnParagraphe->setText(QStringLiteral("¶"));
    btnParagraphe->setCheckable(true);
    btnParagraphe->setAutoRaise(true);
    connect(btnParagraphe, &QToolButton::toggled, this,
        [this](bool down) { WPRichText1->SetParagraphMarks(down); });
    addWidget(GrpParagraphe, owned(btnParagraphe));

    connect(addAction(GrpMiseEnPage, QStringLiteral("AdvGlowButton39"), QStringLiteral("Marges")),
        &QAction::triggered, this, [this] { AdvGlowButton39Click(); });
}

// Documents is shown in both states, the groups in OpenGroups only while a template is open;
// Tableau and Rechercher are in neither list and so are never shown.
bool TFrmEditeur::GroupShown(const QString& name) const
{
    return name == GrpDocuments || (FOpen && OpenGroups.contains(name));
}

bool TFrmEditeur::reachable() const
{
    // Commands act only while this form would be visible within its window, so a page not in front
    // does nothing with them.
    return isVisibleTo(window());
}

// ---------------------------------------------------------------- states

void TFrmEditeur::closedState()
{
    FOpen = false;
    PanNomDoc->setEnabled(false);
    // A greyed paper and a read-only page mark a template that is only being viewed.
    WPRichText1->SetPaperColor(palette().color(QPalette::Midlight));
    WPRichText1->setReadOnly(true);
    mnuExporter->setEnabled(false);
    mnuImporter->setEnabled(false);
    // GroupShown's answers depend on FOpen, so every change of state announces that the groups
    // changed.
    emit GroupsChanged();
}

void TFrmEditeur::openState()
{
    FOpen = true;
    PanNomDoc->setEnabled(true);
    WPRichText1->SetPaperColor(Qt::white);
    WPRichText1->setReadOnly(false);
    mnuExporter->setEnabled(true);
    mnuImporter->setEnabled(true);
    // The margins are applied before the page is shown in the open state.
    applyMarges();
    WPRichText1->hide();
    WPRichText1->show();
    // The font controls are set at once from the cursor's format, since opening does not move the
    // cursor and no format signal may come.
    selectionFormatChanged(WPRichText1->currentCharFormat());
    WPRichText1->setFocus();
    // The snapshot is taken last, after every field is set; taken earlier, the values just loaded
    // would count as typed changes.
    FOpened = typed();
    emit GroupsChanged();
}

void TFrmEditeur::applyMarges()
{
    // QMargins takes left, top, right, bottom, which is not the order in which TMarges is
    // initialised elsewhere (top, bottom, left, right).
    WPRichText1->SetMarginsTwips(QMargins(MargeTwips(FMarges.Gauche), MargeTwips(FMarges.Haut),
        MargeTwips(FMarges.Droite), MargeTwips(FMarges.Bas)));
}

void TFrmEditeur::setNameError(bool error)
{
    // The style sheet and tip are only touched when the state actually changes, not on every
    // keystroke.
    if (edNomDoc->property("error").toBool() == error)
        return;
    edNomDoc->setProperty("error", error);
    edNomDoc->setStyleSheet(error ? QStringLiteral("QLineEdit { border: 2px solid #d00000; }") : QString());
    edNomDoc->setToolTip(error ? QStringLiteral("Le nom du document est obligatoire.") : QString());
}

void TFrmEditeur::fillDocumentsMenu()
{
    // clear deletes the actions the menu owns, and their connections go with them.
    popRapport->clear();
    for (int i = 0; i < FDocuments.Total(); ++i) {
        TDocument* document = FDocuments.GetItem(i);
        QAction* item = popRapport->addAction(document->Nom);
        // The captured pointer must stay valid until the menu is refilled; save and WMDelete
        // refill it after every change to the collection.
        connect(item, &QAction::triggered, this, [this, document] { OpenDocument(document); });
    }
}

void TFrmEditeur::OpenDocument(TDocument* document)
{
    FCurrent = document;
    // The margins first: the content is brought within the page they leave.
    FMarges = {document->MargeHaut, document->MargeBas, document->MargeGauche, document->MargeDroite};
    applyMarges();
    bool ours = true;
    QString refused;
    try {
        // LoadContent returns false for content that is not a letter template, and throws when the
        // template goes beyond its bounds.
        ours = WPRichText1->LoadContent(document->Content);
    } catch (const ELetterBeyondBounds& beyond) {
        // Nothing of it is shown: it opens empty, to be deleted or replaced.
        WPRichText1->ClearContent();
        refused = QStringLiteral("Le modèle de lettre « %1 » %2 : il ne peut pas être ouvert.")
                      .arg(document->Nom, beyond.Why());
    }
    // After the exception, ours is still true, so the message from the catch is the one that
    // stays.
    if (!ours)
        refused
            = QStringLiteral("Le document « %1 » n'est pas un modèle de lettre : il ne peut pas être ouvert.")
                  .arg(document->Nom);
    // Its empty page must not be saved over it unasked.
    FRefused = !refused.isEmpty();
    edNomDoc->setText(document->Nom);
    setNameError(false);
    cbSaveDoc->setChecked(document->Memorise);
    cmbModule->setCurrentIndex(document->TypeDoc);
    // A chosen template is shown read-only; Edit opens it for typing.
    closedState();
    WPRichText1->show();
    if (FRefused)
        Dialogs().messageBox(refused);
}

// ---------------------------------------------------------------- commands

void TFrmEditeur::WMNew()
{
    if (!reachable())
        return;
    // With no current template, save creates a new TDocument instead of overwriting one.
    FCurrent = nullptr;
    FRefused = false;
    FMarges = DefaultMarges(FParams);
    edNomDoc->clear();
    setNameError(false);
    cbSaveDoc->setChecked(false);
    WPRichText1->ClearContent();
    openState();
}

void TFrmEditeur::WMEdit()
{
    // Without a chosen template there is nothing to edit.
    if (!reachable() || !FCurrent)
        return;
    // A template that could not be opened shows an empty page: editing it
    // starts it again, and saving replaces what is stored.
    if (FRefused
        && Dialogs().questionBox(
               QStringLiteral("Le modèle de lettre « %1 » n'a pas pu être ouvert : le modifier "
                              "le recommence sur une page vide, qui remplacera son contenu "
                              "à la sauvegarde. Voulez-vous le recommencer ?")
                   .arg(FCurrent->Nom),
               QuestionButtons::YesNo)
            != mrYes)
        return;
    FRefused = false;
    // The margins are read again from the stored template before editing, so the page starts from
    // what is stored.
    FMarges = {FCurrent->MargeHaut, FCurrent->MargeBas, FCurrent->MargeGauche, FCurrent->MargeDroite};
    openState();
}

void TFrmEditeur::WMSave()
{
    if (!reachable())
        return;
    if (FRefused) {
        // Its empty page is not what is stored: nothing is written over it.
        Dialogs().messageBox(
            QStringLiteral("Le modèle de lettre « %1 » n'a pas pu être ouvert : sa page vide "
                           "n'est pas sauvegardée à sa place.")
                .arg(FCurrent ? FCurrent->Nom : edNomDoc->text()));
        return;
    }
    save();
}

bool TFrmEditeur::save()
{
    // The name is trimmed, so a name of spaces only counts as empty and is refused.
    if (edNomDoc->text().trimmed().isEmpty()) {
        setNameError(true);
        edNomDoc->setFocus();
        return false;
    }
    // What is stored must open again: the template's bounds first.
    const QByteArray content = WPRichText1->Content();
    try {
        CheckLetterTemplate(content);
    } catch (const ELetterBeyondBounds& beyond) {
        Dialogs().messageBox(QStringLiteral("Le modèle de lettre « %1 » %2 : il n'est pas sauvegardé.")
                                 .arg(edNomDoc->text(), beyond.Why()));
        return false;
    }
    // The current template is updated in place, otherwise a new one is filled and added.
    TDocument* document = FCurrent ? FCurrent : new TDocument;
    document->Nom = edNomDoc->text();
    document->TypeDoc = cmbModule->currentIndex();
    document->Memorise = cbSaveDoc->isChecked();
    document->MargeHaut = float(FMarges.Haut);
    document->MargeBas = float(FMarges.Bas);
    document->MargeGauche = float(FMarges.Gauche);
    document->MargeDroite = float(FMarges.Droite);
    document->Content = content;
    try {
        FDocuments.Add(document);
        FDocuments.Save();
    } catch (const EOrvoError&) {
        // The typed text stays in the editor, still open, to save again or
        // export. A template deleted elsewhere is gone from the collection:
        // the next Save stores the text as a new one.
        if (FDocuments.IndexOf(document) < 0)
            FCurrent = nullptr;
        else
            FCurrent = document;
        fillDocumentsMenu();
        // The error goes on to the caller, and closedState is not reached, so the page stays open
        // with its text.
        throw;
    }
    // A new template becomes the current one, so a later save updates it instead of adding a copy.
    FCurrent = document;
    closedState();
    fillDocumentsMenu();
    return true;
}

TFrmEditeur::TTyped TFrmEditeur::typed() const
{
    // The name, module, memorise box, margins and content, compared as a whole against FOpened.
    return {
        edNomDoc->text(), cmbModule->currentIndex(), cbSaveDoc->isChecked(), FMarges, WPRichText1->Content()};
}

bool TFrmEditeur::HasTypedChanges() const
{
    // A closed editor never reports changes, whatever the page shows.
    return FOpen && typed() != FOpened;
}

TLeaveAnswer TFrmEditeur::AskLeave()
{
    TLeaveAnswer answer;
    if (!HasTypedChanges())
        return answer;
    // "Non" drops nothing here: the typed template goes with the editor.
    switch (Dialogs().questionBox(TemplateQuestion, QuestionButtons::YesNoCancel)) {
    case mrYes:
        // The save runs later, when the caller chooses; it returns false when the name is empty or
        // the template is out of bounds, so the caller can stay.
        answer.Save = [this] { return save(); };
        break;
    case mrNo:
        break;
    default:
        // Cancel, or closing the question, keeps the user on the page.
        answer.Stay = true;
        break;
    }
    return answer;
}

void TFrmEditeur::WMDelete()
{
    if (!reachable())
        return;
    // Any answer but the first custom button cancels the deletion.
    if (ShowConfirmation(QStringLiteral("Confirmez-vous la suppression définitive de ce document ?"))
        != mrCustom1)
        return;
    FRefused = false;
    if (FCurrent) {
        TDocument* document = FCurrent;
        // FCurrent is cleared before the deletion, so even if Save throws it no longer points at
        // the deleted template.
        FCurrent = nullptr;
        FDocuments.Delete(document);
        try {
            FDocuments.Save();
        } catch (const EOrvoError&) {
            // The menu is refilled from the collection as it stands after Delete, before the error
            // goes on.
            fillDocumentsMenu();
            throw;
        }
        fillDocumentsMenu();
    }
    // Even with no current template, the form is emptied, closed and its page hidden.
    edNomDoc->clear();
    setNameError(false);
    cbSaveDoc->setChecked(false);
    closedState();
    WPRichText1->hide();
}

void TFrmEditeur::WMPrint()
{
    // The page must be shown, which it is only after a template is chosen or a new one is started.
    if (!reachable() || !WPRichText1->isVisibleTo(this))
        return;
    // The letter as it stands in the editor, merged for the first pupil of
    // the displayed year; nothing is noted in his document log.
    if (!CurrentEcole || CurrentEcole->Total() == 0) {
        Dialogs().messageBox(QStringLiteral("Aucune information à imprimer"));
        return;
    }
    TLetterTemplate letter;
    letter.Content = WPRichText1->Content();
    letter.Marges = FMarges;
    letter.Nom = edNomDoc->text();
    TFrmApercu apercu(this);
    // The merge uses only the year's first pupil; when PreviewMerge returns false, nothing is
    // shown.
    if (!apercu.PreviewMerge(letter, {CurrentEcole->GetEleve(0)}))
        return;
    apercu.ShowModal();
}

// ---------------------------------------------------------------- fields

void TFrmEditeur::cmbCodeChange(TCodeDocument* code)
{
    // A group heading, a missing choice or a closed editor inserts nothing.
    if (!code || code->IsGroup || !FOpen)
        return;
    // The field's label is LibelleChamps, or the code's name when that is empty.
    WPRichText1->InsertField(code->Id, code->LibelleChamps.isEmpty() ? code->NomCode : code->LibelleChamps);
    WPRichText1->setFocus();
}

// ---------------------------------------------------------------- margins

void TFrmEditeur::AdvGlowButton39Click()
{
    EditMarges(this, FMarges, FParametres, FParams);
    // The margins are applied to the page again, whether or not the dialog changed them.
    applyMarges();
}

// ---------------------------------------------------------------- files

void TFrmEditeur::PopLoadDocPopup()
{
    const bool editable = !WPRichText1->isReadOnly();
    mnuExporter->setEnabled(editable);
    mnuImporter->setEnabled(editable);
}

void TFrmEditeur::mnuExporterClick()
{
    if (WPRichText1->isReadOnly())
        return;
    FileDialogOptions options;
    options.caption = QStringLiteral("Exporter un document");
    options.filter = QStringLiteral("*.orvo");
    options.defaultSuffix = QStringLiteral("orvo");
    const QString fileName = Dialogs().saveFileName(options);
    if (fileName.isEmpty())
        return;
    TOrvoDocument document;
    document.Nom = edNomDoc->text();
    document.Module = cmbModule->currentIndex();
    document.Marges = FMarges;
    document.Content = WPRichText1->Content();
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failed export leaves an existing file as
    // it was; the evaluation stops at the first failing step, and its error is the one reported.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteOrvoDocument(document)) < 0 || !file.commit())
        Dialogs().messageBox(QStringLiteral("Le document n'a pas pu être exporté dans « %1 » : %2.")
                                 .arg(fileName, file.errorString()));
}

void TFrmEditeur::mnuImporterClick()
{
    if (WPRichText1->isReadOnly())
        return;
    FileDialogOptions options;
    options.caption = QStringLiteral("Importer un document");
    options.filter = QStringLiteral("*.orvo");
    options.defaultSuffix = QStringLiteral("orvo");
    const QString fileName = Dialogs().openFileName(options);
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Dialogs().messageBox(
            QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.").arg(fileName, file.errorString()));
        return;
    }
    // A file larger than any template's export is refused unread; a pipe or
    // a device, whose size is not known beforehand, is read no further than
    // that.
    const QString tooLarge = QStringLiteral("est trop grand pour être un document");
    if (file.size() > MaxOrvoFileSize) {
        Dialogs().messageBox(OrvoFileRefusedMessage(fileName, tooLarge));
        return;
    }
    // The whole file is read and checked before anything changes.
    const QByteArray bytes = file.isSequential() ? file.read(MaxOrvoFileSize + 1) : file.readAll();
    if (bytes.size() > MaxOrvoFileSize) {
        Dialogs().messageBox(OrvoFileRefusedMessage(fileName, tooLarge));
        return;
    }
    TOrvoDocument document;
    // An empty string means the file was accepted and document is filled.
    const QString refused = ReadOrvoDocument(bytes, fileName, document);
    if (!refused.isEmpty()) {
        Dialogs().messageBox(refused);
        return;
    }
    try {
        WPRichText1->LoadContent(document.Content);
    } catch (const ELetterBeyondBounds& beyond) {
        Dialogs().messageBox(OrvoFileRefusedMessage(fileName, beyond.Why()));
        return;
    }
    // The name, module and margins change only after the content has loaded; the memorise box is
    // not part of the file and keeps its state.
    edNomDoc->setText(document.Nom);
    setNameError(false);
    cmbModule->setCurrentIndex(document.Module);
    FMarges = document.Marges;
    // FOpened is not updated, so an imported document counts as a typed change when leaving.
    applyMarges();
}

// ---------------------------------------------------------------- formatting

void TFrmEditeur::selectionFormatChanged(const QTextCharFormat& format)
{
    const QFont font = format.font();
    {
        // Blocked so that following the cursor does not merge the font back into the text.
        const QSignalBlocker quiet(cmbFontName);
        cmbFontName->setCurrentFont(font);
    }
    // fontPointSize is 0 when the format sets no size, and the font's own size is used instead;
    // for example, 11.6 points shows as "12".
    const double points = format.fontPointSize() > 0 ? format.fontPointSize() : font.pointSizeF();
    // FFontSize remembers the size last shown or applied, so an invalid entry can be reverted to
    // it.
    FFontSize = QString::number(std::lround(points));
    {
        const QSignalBlocker quiet(cmbFontSize);
        cmbFontSize->setEditText(FFontSize);
    }
    // setChecked does not emit triggered, so updating the buttons merges nothing into the text.
    FBold->setChecked(font.bold());
    FItalic->setChecked(font.italic());
    FUnderline->setChecked(font.underline());
    FStrike->setChecked(font.strikeOut());
}

void TFrmEditeur::cmbFontSizeChange()
{
    bool number = false;
    // Surrounding spaces are ignored: "12 " gives 12, while "12.5" fails toInt and the size is
    // reverted.
    const int size = cmbFontSize->currentText().trimmed().toInt(&number);
    // Zero, negative sizes and sizes above 1638 are refused like text that is not a number.
    if (!number || size <= 0 || size > 1638) {
        // Not a whole size: the previous one again, nothing applied.
        cmbFontSize->setEditText(FFontSize);
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(size);
    WPRichText1->mergeCurrentCharFormat(format);
    // The applied size becomes the one an invalid entry falls back to.
    FFontSize = QString::number(size);
    WPRichText1->setFocus();
}
