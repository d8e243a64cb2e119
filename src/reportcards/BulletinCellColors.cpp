/*
 * Colours one report-card grid cell from its position, its column's prefix and the rule flags.
 * ApplyBulletinCellColors writes into the attributes step by step, each later step overriding an
 * earlier one. Row 0 is the header, row 1 the title row and rows from 2 the body. In competence
 * mode the function returns after the separator and locking steps, so failure colours apply only
 * outside that mode. A locked cell gets the same colour for background and text.
 */
#include "reportcards/BulletinCellColors.h"

#include "reportcards/BulletinColumns.h"

namespace {

const QColor Titre(0xCC, 0xCC, 0xFF);
const QColor Matiere(0x99, 0x99, 0xFF);
const QColor Seuil(0xFA, 0xFA, 0xFA);
const QColor Navy(0x00, 0x00, 0x80);
const QColor EchecAnnuel(0xC8, 0x00, 0x00);

void SetColors(TGridCellAttributes& attributes, const QColor& background, const QColor& text)
{
    attributes.Background = background;
    attributes.FontColor = text;
}

// Background and text alike: the cell's text does not show.
void SetLocked(TGridCellAttributes& attributes, const TBulletinLockColors& lock)
{
    SetColors(attributes, lock.Verrou, lock.Verrou);
}

}  // namespace

QColor MentionColor(const QString& text)
{
    // The comparisons are exact and case-sensitive.
    if (text == u"grün")
        return QColor(0x6E, 0xFF, 0x60);
    if (text == u"orange")
        return QColor(0xFF, 0x8B, 0x51);
    if (text == u"rot")
        return QColor(0xFF, 0x42, 0x42);
    return Qt::white;
}

TBulletinLockColors BulletinLockColors(bool embedded)
{
    if (embedded)
        return {Qt::white, QColor(0xFF, 0x00, 0x00), Qt::black};
    return {QColor(0xEF, 0xEF, 0xEF), QColor(0x80, 0x00, 0x00), QColor(0x80, 0x80, 0x80)};
}

void ApplyBulletinCellColors(
    const TBulletinColorRules& rules, const TBulletinCell& cell, TGridCellAttributes& attributes)
{
    const bool body = cell.Row >= 2;
    if (cell.Col == 0 && cell.Row == 0)
        attributes.Background = rules.GridBackground;
    // In competence mode the threshold colouring below overrides this mention colour.
    if (body && cell.Col == 1 && rules.Alternatif)
        attributes.Background = MentionColor(cell.Text);
    if (body && cell.Col == 0)
        SetColors(attributes, Matiere, Qt::white);
    if (rules.Competence && body && cell.Col == 1)
        SetColors(attributes, Seuil, Qt::blue);
    // Subject rows of class category 3 stay unlocked.
    if (rules.Competence && body && (cell.Col == 1 || cell.Col == 2) && cell.HasMatiere
        && cell.CategorieClasse != 3)
        SetLocked(attributes, rules.Lock);
    if (cell.Row == 1) {
        if (cell.Col == 0) {
            SetColors(attributes, Titre, Qt::black);
        } else {
            // Title cells beyond column 0 take the lock background with bold navy text.
            SetColors(attributes, rules.Lock.Verrou, Navy);
            attributes.Bold = true;
        }
    }
    if (cell.LastRow) {
        if (cell.Col == 0)
            SetColors(attributes, Titre, Qt::black);
        else if (cell.Prefix == BulletinPrefix::MaxMatiere)
            SetLocked(attributes, rules.Lock);
    }
    if (rules.Competence) {
        if (cell.Row == cell.SeparatorRow) {
            if (cell.Col == 0)
                SetColors(attributes, Titre, Qt::black);
            else
                SetLocked(attributes, rules.Lock);
        }
        // Only applies when a separator exists. Every grade, threshold and attitude cell below it
        // is locked.
        if (cell.SeparatorRow >= 0 && cell.Row > cell.SeparatorRow
            && (cell.Prefix == BulletinPrefix::Cote || cell.Prefix == BulletinPrefix::Seuil
                || cell.Prefix == BulletinPrefix::Attitude))
            SetLocked(attributes, rules.Lock);
        // Competence grids stop here, so no failure colouring is ever applied to them.
        return;
    }
    if (body && cell.Prefix == BulletinPrefix::Cote && cell.HasMatiere && cell.Echec) {
        // A failed grade in a read-only column uses the lock's failure colour, and it is bold only
        // on the embedded page.
        if (cell.ColumnReadOnly) {
            attributes.FontColor = rules.Lock.EchecVerrou;
            attributes.Bold = rules.Embedded;
        } else {
            attributes.FontColor = QColor(0xFF, 0x00, 0x00);
            attributes.Bold = true;
        }
    }
    // A yearly failure marks the annual total and percentage columns, separately from the
    // per-grade failure above.
    if (body && (cell.Prefix == BulletinPrefix::TotalAn || cell.Prefix == BulletinPrefix::Pourcent)
        && cell.HasMatiere && cell.EchecAnnuel) {
        attributes.FontColor = EchecAnnuel;
        attributes.Bold = true;
    }
}
