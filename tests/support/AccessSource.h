#pragma once

#include "JetWriter.h"

#include <QList>
#include <QString>
#include <QVariant>

// The seven tables the pupil import reads, as the other program's Access
// database holds them, built from pupils given in code.
namespace AccessSource {

struct Classe {
    int id = 0;
    QVariant code;    // [Classe]
    QVariant groupe;  // [Numéro Groupe], a number
};

// A null QVariant is NULL in the file.
struct Pupil {
    int id = 0;
    QVariant matricule;
    QVariant nom;
    QVariant prenom;
    QVariant sexe;  // [Code Sexe]
    QVariant lieu;
    QVariant naissance;    // a QDate
    QVariant nationalite;  // [Code Nationalité], the join key
    QVariant option;       // [Code Option Philosophique]
    QVariant langue2, langue3, langue4;
    QVariant responsableNom, responsablePrenom, rue, numero, boite;
    QVariant localite;  // [Responsable Localité ID]
    QVariant titre;     // [Responsable Titre ID]
    QVariant qualite;   // [Responsable Code Qualité]
    QVariant registre;
    QVariant paysNaissance;  // [Lieu de Naissance Code Nationalité]
    QList<int> classes;      // the [Classe ID]s he is enrolled in
};

// Nationalities "BE" (Belge), "FR" (Française), "DE" (Allemande); places 1
// (4000 Liège), 2 (5000 Namur), 3 (4700 Eupen); year 1, section 1.
QList<jet::Table> Tables(const QList<Classe>& classes, const QList<Pupil>& pupils);

// The file's bytes.
QByteArray Database(const QList<Classe>& classes, const QList<Pupil>& pupils, jet::Layout* layout = nullptr);

}  // namespace AccessSource
