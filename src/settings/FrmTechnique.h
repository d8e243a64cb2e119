#pragma once

#include "widgets/OrvoForm.h"

class QPushButton;
class TDataModule1;
class TParametres;

// The technical page of the special administrator: the database upgrade,
// the backup, and a hidden editor of one setting by its number (Shift and
// the right button on the upgrade button).
class TFrmTechnique : public TOrvoForm {
    Q_OBJECT
public:
    // The program's settings (Parametres), and the data module they were
    // read with.
    explicit TFrmTechnique(QWidget* parent = nullptr);
    TFrmTechnique(TDataModule1& dataModule, TParametres& parametres, QWidget* parent = nullptr);

    // The pg_dump program of the PostgreSQL backup; empty (the default):
    // the server's version's, else the one on the PATH.
    void SetPgDumpProgram(const QString& program) { FPgDump = program; }

    void btnEtape1Click();
    void AdvGlowButton2Click();
    void EditParametre();

    QPushButton* btnEtape1 = nullptr;
    QPushButton* AdvGlowButton2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDataModule1& FDataModule;
    TParametres& FParametres;
    QString FPgDump;
};
