#pragma once

#include "core/Exceptions.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QTextDocument>

#include <memory>

class TDocument;

// Page margins of a letter, in cm, as the template stores them. A negative
// margin is kept as typed and applied to the page as 0.
struct TLetterMargins {
    double Haut = 0;
    double Bas = 0;
    double Gauche = 0;
    double Droite = 0;

    bool operator==(const TLetterMargins&) const = default;
};

// A letter template as the merge takes it: its rich-text content (UTF-8 Qt
// rich text, a merge field an anchor "field:<id>") and its margins. The
// caller gives both, so that unsaved text of the template editor and
// templates not stored at all merge alike.
struct TLetterTemplate {
    QByteArray Content;
    TLetterMargins Marges;
    QString Nom;  // the template's name, for the messages; may be empty

    // The content and margins of a stored template.
    static TLetterTemplate FromDocument(const TDocument& document);
};

// A rich-text document that never loads a resource from outside itself:
// images and style sheets named by a file, resource or network address
// stay empty; pictures embedded as "data:" addresses are shown.
class TLetterDocument : public QTextDocument {
public:
    explicit TLetterDocument(QObject* parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The bounds of a template, so that opening, importing, pasting or merging
// one, however written, ends in bounded work: any template within them opens
// in the editor in under a second (bench/LetterBoundsBench.cpp measures it,
// and what a class's letters cost). LetterBounds.h says how each is measured.
//
// What the rich-text parser pays for, counted on the raw text: laying out
// nested tables costs about twice as much with each level, and the parser
// slows down with the depth of what it reads.
inline constexpr int MaxLetterNesting = 8;              // tables in one another
inline constexpr int MaxLetterTables = 64;              // tables in all
inline constexpr qsizetype MaxLetterSize = 512 * 1024;  // bytes of text, the pictures apart
// What layout pays for, counted once parsed: a paragraph is laid out whole,
// at a cost that grows faster than its length, its format runs and its
// changes of writing direction; a table by its cells; floating frames each
// against all the others.
inline constexpr int MaxLetterParagraph = 20000;       // characters of one paragraph
inline constexpr int MaxLetterCells = 1500;            // table cells in all (rows × columns of each table,
                                                       // doubled for each level a table is nested in)
inline constexpr int MaxLetterRuns = 1000;             // differently formatted runs of one paragraph
inline constexpr int MaxLetterDirectionChanges = 500;  // changes of writing direction in one paragraph
inline constexpr int MaxLetterMarks = 8;               // combining marks on one letter
inline constexpr int MaxLetterParagraphMarks = 2000;   // combining marks in one paragraph
inline constexpr int MaxLetterFloats = 20;             // floating pictures and tables
// Pictures cost decoding, not layout: they are bounded by their own measure.
inline constexpr int MaxLetterPictures = 100;                        // pictures in all
inline constexpr qsizetype MaxLetterPictureSize = 2 * 1024 * 1024;   // bytes of one picture
inline constexpr qsizetype MaxLetterPicturesSize = 4 * 1024 * 1024;  // bytes of all the pictures
inline constexpr qint64 MaxLetterPicturePixels = 4'000'000;          // pixels of one picture
inline constexpr qint64 MaxLetterPicturesPixels = 8'000'000;         // pixels of all the pictures

// Content beyond those bounds. Why() says which, as the end of a sentence
// naming the template or its file: "contient des tableaux imbriqués sur
// plus de 8 niveaux".
class ELetterBeyondBounds : public EOrvoError {
public:
    explicit ELetterBeyondBounds(const QString& why);
    const QString& Why() const { return FWhy; }

private:
    QString FWhy;
};

// Whether the content is a letter template of ours: rich text as the
// template editor writes it (docs/letter-templates.md says how it is told
// apart), its tags such that the nesting of its tables can be counted
// before it is parsed. Empty content is not one.
bool IsLetterTemplate(const QByteArray& content);

// The message shown when the content of the document named `nom` (may be
// empty) is not a letter template and cannot be printed.
QString NotALetterTemplateMessage(const QString& nom);

// The whole A4 sheet, in CSS pixels: the page content is brought within
// when no text area is known.
QSizeF LetterPaper();

// The one gate of template content: every way content enters a template or
// leaves it (opening, import, paste, pictures, save, merge) goes through
// these three, which apply the bounds above alike.
//
// Loads the template's content into the document, replacing what it held,
// and brings what drives its layout within `page` (LetterLayout.h). False,
// leaving the document empty, when the content is not a letter template.
// Content beyond the bounds throws ELetterBeyondBounds, leaving the
// document empty: what the parser pays for before it is parsed, what
// layout pays for before anything lays it out (the document must not be
// shown while it loads).
bool LoadLetterTemplate(
    const QByteArray& content, TLetterDocument& document, const QSizeF& page = LetterPaper());

// Whether the content may be stored as a template: false when it is not a
// letter template; ELetterBeyondBounds when it is beyond the bounds.
bool CheckLetterTemplate(const QByteArray& content);

// Rich text from elsewhere (pasted or dropped HTML, whatever wrote it) read
// into the document as LoadLetterTemplate reads a template, under the same
// bounds and brought within `page`; ELetterBeyondBounds leaves it empty.
void LoadForeignRichText(const QString& html, TLetterDocument& document, const QSizeF& page);
