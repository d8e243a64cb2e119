#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TDataModule1;
class TFaitDiscipline;
class THoraireSanction;
class TSanction;
class TScheduleGrid;
class TTypeSanctions;

// "Agravation d'une Sanction": the reason, kind, place, work and schedule of
// the heavier sanction that replaces one not carried out. Nothing is
// written here: after OK the caller takes the new fact (its summary is the
// reason) and the new sanction and records them; otherwise they go with the
// dialog.
class TFrmAgravation2 : public QDialog {
    Q_OBJECT
public:
    TFrmAgravation2(TDataModule1& dataModule, const TTypeSanctions* kinds, QWidget* parent = nullptr);
    ~TFrmAgravation2() override;

    // The entry not carried out and its sanction.
    void Prepare(const THoraireSanction& horaire, const TSanction& sanction);

    TFaitDiscipline* NouveauFait() const { return FFait.get(); }
    TSanction* NouvelleSanction() const { return FSanction.get(); }
    // Hand the new objects over to the caller, which then owns them.
    TFaitDiscipline* TakeFait() { return FFait.release(); }
    TSanction* TakeSanction() { return FSanction.release(); }

    QPlainTextEdit* memMotif = nullptr;
    QComboBox* cmbTypeSanction = nullptr;
    QComboBox* cmbLieuSanction = nullptr;
    TScheduleGrid* HyperGrid2 = nullptr;
    QPlainTextEdit* memTravail = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Valider"
    QPushButton* BitBtn2 = nullptr;  // "Annuler"

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BitBtn1Click();
    void CopyRow(int row);
    void ShowDays();

    TDataModule1& FDataModule;
    std::unique_ptr<TFaitDiscipline> FFait;
    std::unique_ptr<TSanction> FSanction;
    // The entries typed, row by row, until the new sanction takes them.
    std::array<std::unique_ptr<THoraireSanction>, 6> FHoraires;
    bool FCanClose = true;
};
