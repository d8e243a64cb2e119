#pragma once

#include "SchoolFixture.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"
#include "core/GlobalParams.h"
#include "core/Messages.h"
#include "enrolment/FrmInscription.h"
#include "model/Ecole.h"
#include "model/Eleve.h"
#include "model/Globals.h"
#include "model/Grilles.h"
#include "model/MetaClasses.h"
#include "model/Pays.h"
#include "model/TypesLibrarie.h"
#include "widgets/OrvoForm.h"
#include "widgets/WizardFrame.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

// Stands for the main window: records the broadcasts the wizard sends and,
// like it, makes the school of the new displayed year when the year
// changes (the previous one stays alive until the test ends).
class TBroadcastRecorder : public TOrvoForm {
public:
    TBroadcastRecorder()
    {
        DeclareMessages(
            {WM_ORVO_ANNEE_CHANGED, WM_ORVO_ELEVE_REMOVED, WM_ORVO_SELECT_ELEVE, WM_ORVO_REBUILD_TREE});
    }
    QList<int> Received;
    std::function<void()> OnAnneeChanged;

protected:
    void WMAnneeChanged() override
    {
        Received.append(WM_ORVO_ANNEE_CHANGED);
        if (OnAnneeChanged)
            OnAnneeChanged();
    }
    void WMEleveRemoved() override { Received.append(WM_ORVO_ELEVE_REMOVED); }
    void WMSelectEleve() override { Received.append(WM_ORVO_SELECT_ELEVE); }
    void WMRebuildTree() override { Received.append(WM_ORVO_REBUILD_TREE); }
};

// The school of SchoolFixture with the reference lists the wizard fills
// its boxes from; the displayed and current year is `year`.
class InscriptionTest : public SchoolDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() { return dataModule().Database(); }
    int count(const QString& sql, const QVariantList& values = {});
    // Makes `year` the current, displayed and shown year.
    void useYear(int year);
    void openPage();
    // The page has closed (and is freed once deferred deletions run).
    bool pageClosed();

    void click(QAbstractButton* button);
    void next() { click(page->KWizard1->Button(TWizardButton::Next)); }
    void finish() { click(page->KWizard1->Button(TWizardButton::Finish)); }
    // Chooses a menu entry and presses Next.
    void choose(QRadioButton* choice);
    // Types the mandatory fields of a new enrolment, from the identification
    // page to the documents page.
    void typeNewPupil(const QString& nom, const QString& classe, const QString& option);

    std::unique_ptr<TTypesLibrarie> m_types;
    std::unique_ptr<TAllPays> m_pays;
    std::unique_ptr<TGrilles> m_grilles;
    std::unique_ptr<TMetaClasses> m_classes;
    QList<TEcole*> m_schools;  // every school made, freed at the end
    TBroadcastRecorder* m_recorder = nullptr;
    QPointer<TFrmInscription> page;
    QList<QWidget*> m_flashed;
};
