#pragma once

#include "core/Exceptions.h"
#include "documents/LetterTemplate.h"

#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class TMergeFields;

// A merge field is an anchor whose address is this scheme and its id.
inline constexpr QLatin1StringView MergeFieldScheme("field:");

// Replaces each merge field of the document (an anchor "field:<id>") by the
// text `value` gives for its name; the text keeps the field's character
// format without the anchor.
void MergeFieldsOf(QTextDocument& document, const std::function<QString(const QString& name)>& value);

// The bounds of a letter, so that no template, however written, keeps the
// workstation busy without end: beyond the template's own bounds
// (LetterTemplate.h), with what drives its layout brought within the page
// (LetterLayout.h), a letter longer than a page limit is refused. The pages
// are counted on the first pupil's letter.
inline constexpr int MaxLetterPages = 30;

// A template the merge refuses for going beyond those bounds; the message
// names the template.
class ELetterRefused : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// The merge loop: for each pupil of `fields`, the template loaded afresh
// from its content, its fields merged, and the letter appended to
// `merged`, each letter after the first beginning on a new page;
// `afterEach` runs after each letter. An empty
// pupil list gives an empty document. False, leaving `merged` empty, when
// the content is not a letter template. A template beyond the bounds above
// stops the merge with ELetterRefused, as any error while merging does,
// leaving `merged` empty.
bool MergeAll(const TLetterTemplate& letter, const TMergeFields& fields, TLetterDocument& merged,
    const std::function<void()>& afterEach = {});

// The page layout of the letters: A4 portrait with the template's margins
// (a negative margin as 0).
QPageLayout LetterPageLayout(const TLetterMargins& marges);

// Lays the merged letters out on the device's pages (as the device's page
// layout sets them) and paints them, a new page for each letter. The
// document is laid out for the device, so the one painted on screen and
// on paper break their pages alike. False when the device cannot be
// painted on.
bool PaintLetters(TLetterDocument& merged, QPagedPaintDevice& device);
