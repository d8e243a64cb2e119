#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTreeWidget;
class QWidget;
class THyperGrid;

// What the class overview's print says besides its rows.
struct TBulletinClasseHeader {
    QString Classe;
    QString LibellePeriode;  // "Total Annuel" in annual mode
    QString TotCote;         // the reference of the statistics
    QString SeuilEchec;      // a number below it prints in red
};

// The list view the "Bulletin Classe" report prints from the overview's
// grid: one column per grid column, one item per row below the titles (the
// pupils, then the statistics), " " for every empty text.
std::unique_ptr<QTreeWidget> BulletinClasseListView(const THyperGrid& grid);

// The template the overview prints with (a resource of its own).
QByteArray BulletinClasseTemplate();

// Prints the overview at once, in the preview.
void PrintBulletinClasse(const THyperGrid& grid, const TBulletinClasseHeader& header, QWidget* owner);
