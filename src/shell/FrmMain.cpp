#include "shell/FrmMain.h"

TFrmMain* FrmMain = nullptr;

TFrmMain::TFrmMain(TDataModule1& dataModule, QWidget* parent)
    : TOrvoForm(parent, Qt::Window)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("ORVO"));
    setAttribute(Qt::WA_QuitOnClose, true);
    TranslateWhenShown();
}
