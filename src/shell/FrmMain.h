#pragma once

#include "core/widgets/OrvoForm.h"

class TDataModule1;

// The main window of a session. Closing it ends the program.
class TFrmMain : public TOrvoForm {
    Q_OBJECT
public:
    explicit TFrmMain(TDataModule1& dataModule, QWidget* parent = nullptr);

private:
    TDataModule1& m_dataModule;
};

extern TFrmMain* FrmMain;
