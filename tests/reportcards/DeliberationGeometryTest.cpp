// The deliberation panels as the main window shows them at its default
// size: every decision, box and sentence whole and within reach of the
// mouse.
#include "DeliberationTestSupport.h"
#include "core/Dialogs.h"
#include "core/GlobalParams.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace DeliberationGeometryTestFile {

namespace {

using namespace ReportCardSchool;

// The panel in which the main window hosts its pages at its default size
// (1280 x 860).
constexpr QSize HostSize(1016, 778);

class DeliberationGeometryTest : public DeliberationTest {
protected:
    void setAttestations(int typeEnseignement, const QList<int>& types)
    {
        Exec(db(), QStringLiteral("DELETE FROM ATTESTATIONS"));
        int id = 1;
        for (int type : types) {
            Exec(db(),
                QStringLiteral("INSERT INTO ATTESTATIONS (ATTESTATION_ID, NIVEAU, TYPE_ENSEIGNEMENT, "
                               "TYPE_RESULTAT) VALUES (?, ?, ?, ?)"),
                {id++, 2, typeEnseignement, type});
        }
    }

    void openAtHostSize(int session)
    {
        openSession(session);
        page().resize(HostSize);
        QApplication::processEvents();
    }

    // Shown, as large as it asks to be (a text box: two lines at least),
    // clipped by none of the widgets it lies in, and the topmost widget
    // under its centre.
    void expectWhole(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        SCOPED_TRACE(widget->objectName().toStdString() + " " + textOf(widget).toStdString());
        ASSERT_TRUE(widget->isVisibleTo(&page()));
        if (qobject_cast<QPlainTextEdit*>(widget)) {
            EXPECT_GE(widget->height(), 2 * widget->fontMetrics().lineSpacing());
        } else if (!qobject_cast<QListWidget*>(widget)) {  // a list: its items are checked
            EXPECT_GE(widget->width(), widget->sizeHint().width());
            EXPECT_GE(widget->height(), widget->sizeHint().height());
        }
        QRect rect = widget->rect();
        for (QWidget* inner = widget; inner != &page(); inner = inner->parentWidget()) {
            QWidget* outer = inner->parentWidget();
            ASSERT_NE(outer, nullptr);
            rect.translate(inner->pos());
            EXPECT_TRUE(outer->rect().contains(rect))
                << "cut by " << outer->objectName().toStdString() << ": " << rect.x() << "," << rect.y()
                << " " << rect.width() << "x" << rect.height() << " in " << outer->width() << "x"
                << outer->height();
        }
        const QWidget* top = page().childAt(widget->mapTo(&page(), widget->rect().center()));
        EXPECT_TRUE(top == widget || widget->isAncestorOf(top))
            << "under " << (top ? top->objectName().toStdString() : "nothing");
    }

    // Every item of the list within its visible part.
    void expectItemsWhole(QListWidget* list)
    {
        expectWhole(list);
        for (int i = 0; i < list->count(); ++i) {
            SCOPED_TRACE(list->item(i)->text().toStdString());
            const QRect item = list->visualItemRect(list->item(i));
            EXPECT_TRUE(list->viewport()->rect().contains(item));
            EXPECT_GE(item.width(), list->sizeHintForColumn(0));
        }
    }

    // The open list of the box shows every item whole.
    void expectPopupWhole(QComboBox* box)
    {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_GT(box->count(), 0);
        box->showPopup();
        QAbstractItemView* view = box->view();
        EXPECT_GE(view->viewport()->width(), view->sizeHintForColumn(0));
        // No wider than the box or its longest line.
        EXPECT_LE(view->window()->width(), std::max(box->width(), view->sizeHintForColumn(0) + 40));
        box->hidePopup();
    }

    static QString textOf(const QWidget* widget)
    {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            return label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            return button->text();
        return QString();
    }
};

TEST_P(DeliberationGeometryTest, TheFirstDegreeDecisionsAreWhole)
{
    setAttestations(6, {1, 4, 5, 6, 7, 9, 11});
    setClasse(2, 6);
    openAtHostSize(1);
    expectWhole(child<QLabel>("Panel7"));
    const QList<QRadioButton*> buttons
        = child<QWidget>("ScrollBox1")->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 8);
    for (QRadioButton* button : buttons)
        expectWhole(button);
}

TEST_P(DeliberationGeometryTest, TheDecisionsAndTheirBoxesAreWholeInFrenchAndGerman)
{
    struct Case {
        const char* langue;
        int r1;
        QList<const char*> whole;
        QList<const char*> popups;
    };
    const QList<const char*> buttons = {"Panel1", "RbAOA", "rbAob", "rbAoc", "rbAjourne"};
    const Case cases[] = {
        {"F", 2, {"lblForme", "edConseil"}, {}},
        {"D", 1, {"cmbModeleA", "cmbCommentaireConseil", "edConseil"},
            {"cmbModeleA", "cmbCommentaireConseil"}},
        {"D", 2,
            {"lblForme", "lblSection", "cmbRestrictionSection", "lblSubdivision", "cmbRestrictionSubdivision",
                "cmbCommentaireConseil", "edConseil"},
            {"cmbRestrictionSection", "cmbCommentaireConseil"}},
        {"D", 4, {"cmbCommentaireConseil", "edConseil"}, {"cmbCommentaireConseil"}},
    };
    // A class past the first degree: the four decision buttons.
    setClasse(3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.langue << ", decision " << c.r1);
        GlobalParams.Langue = QLatin1String(c.langue);
        setResults(c.r1, 0);
        reload();
        openAtHostSize(1);
        for (const char* name : buttons)
            expectWhole(child<QWidget>(name));
        for (const char* name : c.whole)
            expectWhole(child<QWidget>(name));
        if (c.r1 == 2 && GlobalParams.Langue == QLatin1String("D"))
            expectItemsWhole(child<QListWidget>("cmbForme"));
        for (const char* name : c.popups)
            expectPopupWhole(child<QComboBox>(name));
    }
}

ORVO_INSTANTIATE_BACKENDS(DeliberationGeometryTest);

}  // namespace

}  // namespace DeliberationGeometryTestFile
