#pragma once

#include "widgets/OrvoForm.h"

#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class TDataModule1;
class TProfesseur;

// The first window of the program: connects to the school database, loads
// the users and the teachers, and lets a teacher (picked by name) or a user
// (by code) log in. On success it opens the main window and steps aside.
class TFrmLogin : public TOrvoForm {
    Q_OBJECT
public:
    // Connects the data module; false when the program must end.
    using Connector = std::function<bool(TDataModule1&)>;
    // Opens the main window of the session that just began.
    using SessionStarter = std::function<void()>;

    TFrmLogin(TDataModule1& dataModule, Connector connector, SessionStarter startSession,
        QWidget* parent = nullptr);

    // Connects and loads AllUtilisateurs and AllProfesseurs; false when the
    // user gave up connecting (the program ends without loading anything).
    bool FormCreate();

protected:
    void showEvent(QShowEvent* event) override;
    // Enter validates (in the name box with no password yet, it moves on to
    // the password); Escape quits, as "Annuler" does.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void AdvGlowButton1Click();  // "Valider"
    void AdvGlowButton2Click();  // "Annuler"
    void refuse(const QString& message);
    void upperCasePassword(const QString& text);
    void teacherChosen(int index);
    void focusPassword();

    TDataModule1& m_dataModule;
    Connector m_connector;
    SessionStarter m_startSession;
    QComboBox* edNom;
    QLineEdit* edMotdePasse;
    QPushButton* validateButton;
    QPushButton* cancelButton;
    TProfesseur* m_pickedTeacher = nullptr;  // the teacher chosen from the list, until the text is edited
    bool m_listJustClosed = false;           // the name box's list closed, its choice not yet reported
    bool m_filled = false;
    bool m_sessionStarted = false;  // since the window was last shown
};

extern TFrmLogin* FrmLogin;
