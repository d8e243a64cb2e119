#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>

class QImage;
class TDataModule1;
class TEleve;

// The stored photos of several pupils read together, for the pages that
// show or print a class of them: one statement for the list (the page
// passes one class at a time), in place of one per pupil.
//
// The answer maps ELEVE_ID to the stored bytes; a pupil without a photo is
// not in it. Pupils of no school, or without an id, are left out.
QHash<int, QByteArray> ReadElevePhotos(TDataModule1& dataModule, const QList<TEleve*>& eleves);

// The picture of stored photo bytes; false, leaving `photo` alone, when
// they are empty or are not a picture that can be decoded. Given a size,
// the picture is decoded straight to that size (a JPEG decodes faster so).
bool DecodeElevePhoto(const QByteArray& stored, QImage& photo, const QSize& size = QSize());
