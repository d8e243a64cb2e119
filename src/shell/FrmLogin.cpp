#include "shell/FrmLogin.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/TextCase.h"
#include "model/Professeurs.h"
#include "model/Utilisateurs.h"
#include "widgets/ItemListWidgets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTimer>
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
    , validateButton(new QPushButton(QStringLiteral("Valider"), this))
    , cancelButton(new QPushButton(QStringLiteral("Annuler"), this))
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("Identification"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(64, 64));
    picture->setAlignment(Qt::AlignCenter);

    auto* codeLabel = new QLabel(QStringLiteral("Code Utilisateur:"), this);
    codeLabel->setObjectName(QStringLiteral("cxLabel2"));
    codeLabel->setBuddy(edNom);
    auto* passwordLabel = new QLabel(QStringLiteral("Mot de passe:"), this);
    passwordLabel->setObjectName(QStringLiteral("cxLabel3"));
    passwordLabel->setBuddy(edMotdePasse);

    // The teachers' names, or a user code typed freely: no drop-down at the
    // first letter and no completion.
    edNom->setObjectName(QStringLiteral("edNom"));
    edNom->setEditable(true);
    edNom->setInsertPolicy(QComboBox::NoInsert);
    edNom->setCompleter(nullptr);
    edNom->setMinimumWidth(240);
    connect(edNom, qOverload<int>(&QComboBox::activated), this, &TFrmLogin::teacherChosen);
    connect(edNom->lineEdit(), &QLineEdit::textEdited, this, [this] { m_pickedTeacher = nullptr; });
    // The list's closing tells a name picked from it from one reached with
    // the arrow keys in the closed box.
    edNom->view()->window()->installEventFilter(this);

    edMotdePasse->setObjectName(QStringLiteral("edMotdePasse"));
    edMotdePasse->setEchoMode(QLineEdit::Password);
    connect(edMotdePasse, &QLineEdit::textEdited, this, &TFrmLogin::upperCasePassword);

    // The object names are the buttons' names of old, by which tests find
    // them. A focused button answers Enter itself; elsewhere Enter
    // validates.
    validateButton->setObjectName(QStringLiteral("AdvGlowButton1"));
    validateButton->setDefault(true);
    validateButton->setAutoDefault(true);
    cancelButton->setObjectName(QStringLiteral("AdvGlowButton2"));
    cancelButton->setAutoDefault(true);
    connect(validateButton, &QPushButton::clicked, this, &TFrmLogin::AdvGlowButton1Click);
    connect(cancelButton, &QPushButton::clicked, this, &TFrmLogin::AdvGlowButton2Click);

    auto* fields = new QGridLayout;
    fields->addWidget(codeLabel, 0, 0);
    fields->addWidget(edNom, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(edMotdePasse, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(validateButton);
    buttons->addWidget(cancelButton);

    auto* content = new QVBoxLayout;
    content->addLayout(fields);
    content->addStretch();
    content->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(content);

    setTabOrder(edNom, edMotdePasse);
    setTabOrder(edMotdePasse, validateButton);
    setTabOrder(validateButton, cancelButton);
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
    m_sessionStarted = false;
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

void TFrmLogin::keyPressEvent(QKeyEvent* event)
{
    const bool plain = event->modifiers() == Qt::NoModifier
        || (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (!plain) {
        TOrvoForm::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A code typed in the name box is chosen: the password comes next.
        if (edNom->isAncestorOf(focusWidget()) && edMotdePasse->text().isEmpty())
            focusPassword();
        else
            validateButton->click();
        break;
    case Qt::Key_Escape:
        cancelButton->click();
        break;
    default:
        TOrvoForm::keyPressEvent(event);
    }
}

bool TFrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == edNom->view()->window()) {
        // The list reports its choice right after closing, within the same
        // event; a list closed without a choice reports nothing.
        m_listJustClosed = true;
        QTimer::singleShot(0, this, [this] { m_listJustClosed = false; });
    }
    return TOrvoForm::eventFilter(watched, event);
}

void TFrmLogin::teacherChosen(int index)
{
    m_pickedTeacher = static_cast<TProfesseur*>(ComboBoxObject(edNom, index));
    // A teacher picked from the list leads on to the password; browsing
    // the closed box with the arrow keys stays in it.
    if (m_listJustClosed && m_pickedTeacher)
        focusPassword();
    m_listJustClosed = false;
}

void TFrmLogin::focusPassword()
{
    edMotdePasse->setFocus(Qt::OtherFocusReason);
    edMotdePasse->selectAll();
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
    focusPassword();
}

void TFrmLogin::AdvGlowButton1Click()
{
    // One session per showing: the second click of a double click may come
    // in while the first one's session starts, or once the window is gone.
    if (m_sessionStarted)
        return;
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
    m_sessionStarted = true;
    auto startFailed = qScopeGuard([this] { m_sessionStarted = false; });
    if (m_startSession)
        m_startSession();
    startFailed.dismiss();
    // The login window stays alive, hidden and out of sight.
    hide();
    move(-1000, y());
}

void TFrmLogin::AdvGlowButton2Click()
{
    close();
}
