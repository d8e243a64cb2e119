#include "shell/FrmLogin.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/TextCase.h"
#include "model/Professeurs.h"
#include "model/Utilisateurs.h"
#include "widgets/ItemListWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TFrmLogin* FrmLogin = nullptr;

TFrmLogin::TFrmLogin(
    TDataModule1& dataModule, Connector connector, SessionStarter startSession, QWidget* parent)
    : TOrvoForm(parent, Qt::Window)
    , m_dataModule(dataModule)
    , m_connector(std::move(connector))
    , m_startSession(std::move(startSession))
    , edNom(new QComboBox(this))
    , edMotdePasse(new QLineEdit(this))
    , AdvGlowButton1(new QPushButton(QStringLiteral("Valider"), this))
    , AdvGlowButton2(new QPushButton(QStringLiteral("Annuler"), this))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Identification"));

    auto* Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(64, 64));
    Image1->setAlignment(Qt::AlignCenter);

    auto* cxLabel2 = new QLabel(QStringLiteral("Code Utilisateur:"), this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    auto* cxLabel3 = new QLabel(QStringLiteral("Mot de passe:"), this);
    cxLabel3->setObjectName(QStringLiteral("cxLabel3"));

    // The teachers' names, or a user code typed freely: no drop-down at the
    // first letter and no completion.
    edNom->setObjectName(QStringLiteral("edNom"));
    edNom->setEditable(true);
    edNom->setInsertPolicy(QComboBox::NoInsert);
    edNom->setCompleter(nullptr);
    edNom->setMinimumWidth(240);
    connect(edNom, qOverload<int>(&QComboBox::activated), this,
        [this](int index) { m_pickedTeacher = static_cast<TProfesseur*>(ComboBoxObject(edNom, index)); });
    connect(edNom->lineEdit(), &QLineEdit::textEdited, this, [this] { m_pickedTeacher = nullptr; });

    edMotdePasse->setObjectName(QStringLiteral("edMotdePasse"));
    edMotdePasse->setEchoMode(QLineEdit::Password);
    connect(edMotdePasse, &QLineEdit::textEdited, this, &TFrmLogin::upperCasePassword);

    AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
    AdvGlowButton1->setDefault(true);
    AdvGlowButton1->setAutoDefault(true);
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    connect(AdvGlowButton1, &QPushButton::clicked, this, &TFrmLogin::AdvGlowButton1Click);
    connect(AdvGlowButton2, &QPushButton::clicked, this, &TFrmLogin::AdvGlowButton2Click);
    connect(edMotdePasse, &QLineEdit::returnPressed, this, &TFrmLogin::AdvGlowButton1Click);

    auto* fields = new QGridLayout;
    fields->addWidget(cxLabel2, 0, 0);
    fields->addWidget(edNom, 0, 1);
    fields->addWidget(cxLabel3, 1, 0);
    fields->addWidget(edMotdePasse, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AdvGlowButton1);
    buttons->addWidget(AdvGlowButton2);

    auto* content = new QVBoxLayout;
    content->addLayout(fields);
    content->addStretch();
    content->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Image1);
    layout->addLayout(content);

    edNom->setFocus();
}

bool TFrmLogin::FormCreate()
{
    if (!m_connector(m_dataModule))
        return false;
    // A second login window connects again and replaces both lists.
    LoggedUtilisateur = nullptr;
    LoggedProfesseur = nullptr;
    delete AllUtilisateurs;
    AllUtilisateurs = nullptr;
    delete AllProfesseurs;
    AllProfesseurs = nullptr;
    AllUtilisateurs = new TUtilisateurs(m_dataModule);
    AllProfesseurs = new TProfesseurs(m_dataModule);
    return true;
}

void TFrmLogin::showEvent(QShowEvent* event)
{
    TOrvoForm::showEvent(event);
    if (!m_filled) {
        m_filled = true;
        FormShow();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void TFrmLogin::FormShow()
{
    if (!AllProfesseurs)
        return;
    TItemList teachers;
    AllProfesseurs->FillList(teachers);
    FillComboBox(edNom, teachers);
    m_pickedTeacher = nullptr;
}

void TFrmLogin::upperCasePassword(const QString& text)
{
    // Only a-z: the comparison folds no other letter.
    const QString upper = UpperAZ(text);
    if (upper == text)
        return;
    const int cursor = edMotdePasse->cursorPosition();
    edMotdePasse->setText(upper);
    edMotdePasse->setCursorPosition(cursor);
}

void TFrmLogin::refuse(const QString& message)
{
    ShowTaskDialog(TaskDialogIcon::Warning, QString(), message);
    edMotdePasse->selectAll();
    edMotdePasse->setFocus();
}

void TFrmLogin::AdvGlowButton1Click()
{
    const QString password = edMotdePasse->text();
    if (m_pickedTeacher && edNom->currentText() == m_pickedTeacher->GetFullName()) {
        if (!m_pickedTeacher->CheckPassword(password)) {
            refuse(QStringLiteral("Le mot de passe professeur introduit est incorrect !"));
            return;
        }
        LoggedProfesseur = m_pickedTeacher;
    } else {
        LoggedUtilisateur
            = AllUtilisateurs ? AllUtilisateurs->Login(edNom->currentText(), password) : nullptr;
        if (!LoggedUtilisateur) {
            refuse(QStringLiteral("Le code ou le mot de passe introduit est incorrect !"));
            return;
        }
    }
    if (m_startSession)
        m_startSession();
    // The login window stays alive, hidden and out of sight.
    hide();
    move(-1000, y());
}

void TFrmLogin::AdvGlowButton2Click()
{
    close();
}
