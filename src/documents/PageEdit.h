#pragma once

#include <QByteArray>
#include <QColor>
#include <QMargins>
#include <QTextEdit>

class QImage;
class QTextDocumentFragment;
class TLetterDocument;

// The template editor's word processor: an A4 page (11906 by 16838 twips)
// laid out page by page, its margins drawn, edited as rich text.
//
// Merge fields (anchors "field:<id>" showing their label) behave as one
// object: the cursor steps over them and a selection takes them whole,
// Delete and Backspace remove one whole, and what is typed beside a field
// never becomes part of it. Pictures pasted are embedded in the document
// ("data:" addresses); pasted rich text loads nothing from outside.
//
// Whatever enters the page (paste, drop, a picture) is measured first, with
// the template it would make, against a template's bounds
// (LetterTemplate.h): content beyond them is refused with a message, and
// the page stays as it was.
class TPageEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int PageWidthTwips = 11906;
    static constexpr int PageHeightTwips = 16838;

    explicit TPageEdit(QWidget* parent = nullptr);

    TLetterDocument& Letter() const { return *FLetter; }

    // The page's margins in twips (left, top, right, bottom).
    void SetMarginsTwips(const QMargins& twips);
    QMargins MarginsTwips() const { return FMargins; }
    // The page's size in pixels of the screen.
    QSizeF PageSizePixels() const;
    // The page's text area, within its margins, in pixels of the screen.
    QSizeF TextAreaPixels() const;

    // The colour of the paper: white while editing, the light 3-D colour
    // while closed.
    void SetPaperColor(const QColor& color);
    QColor PaperColor() const { return FPaper; }

    void SetParagraphMarks(bool shown);
    bool ParagraphMarks() const;

    // The template's content: UTF-8 Qt rich text.
    QByteArray Content() const;
    // Replaces the document by the content; false, leaving it empty, when
    // the content is not a letter template. Empty content opens empty.
    // Content beyond a template's bounds throws ELetterBeyondBounds and
    // leaves the page as it was.
    bool LoadContent(const QByteArray& content);
    void ClearContent();

    // Cuts the selection, the fields it touches whole.
    void CutWhole();

    // Inserts a merge field at the cursor, in place of the selection.
    void InsertField(int id, const QString& label);
    // Inserts a picture at the cursor, embedded in the document at most as
    // wide as the text area and kept at the resolution printing it needs.
    // False, the page unchanged, when the template would go beyond its
    // bounds with it (the user is told).
    bool InsertPicture(const QImage& image);

    // The merge field whose text covers the position (start <= position <
    // end): its start and end; {-1, -1} when none.
    std::pair<int, int> FieldAt(int position) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    // What is copied takes the fields it touches whole.
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyPage();
    void applyPage(TLetterDocument& letter);
    // Why the template would be beyond its bounds with the fragment in
    // place of the selection (widened to the fields it touches); empty
    // when it would not be.
    QString beyondWith(const QTextDocumentFragment& fragment) const;
    // Inserts the fragment in place of the selection, as typing does.
    void insertChecked(const QTextDocumentFragment& fragment);
    // Reads what is pasted or dropped into `fragment`, as text alone when
    // `plain`; why it or the template with it would be beyond a template's
    // bounds (a message), or empty.
    QString readPasted(const QMimeData* source, bool plain, QTextDocumentFragment& fragment) const;
    // Keeps the cursor and the selection out of the inside of a field.
    void keepOutOfFields();
    // Widens the cursor's selection to the whole fields it touches.
    void widenToFields(QTextCursor& cursor) const;
    // What is typed next does not take a field's anchor and link marks.
    void leaveFieldFormat();
    bool removeFieldBeside(bool forward);
    double pixelsPerTwip() const;

    TLetterDocument* FLetter;
    QMargins FMargins;
    QColor FPaper = Qt::white;
    int FLastPosition = 0;
    bool FFixing = false;
};

// Whether a character format is that of a merge field.
bool IsFieldFormat(const QTextCharFormat& format);
