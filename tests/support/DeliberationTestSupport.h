#pragma once

#include "ReportCardPageDriver.h"
#include "model/MetaClasses.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QRadioButton;

namespace ReportCardSchool {

// The report-card page in deliberation on Alice's card of 2A (kind 1, the
// default periods), today in the first session.
class DeliberationTest : public ReportCardPageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the school and the class table again (the main window gives
    // the school its class table).
    void reload();
    // The level and teaching type of class 2A, read again by the school.
    void setClasse(int niveau, int typeEnseignement);
    // Alice's stored session results.
    void setResults(int r1, int r2);
    // A column of Alice's study record of 2012; the name is the test's own
    // literal.
    QVariant storedEtude(const char* column);
    // Opens the page in deliberation in that session.
    void openSession(int session);
    // Clicks the named button with that mouse button.
    void press(const char* name, Qt::MouseButton button = Qt::LeftButton);
    // The texts of the dialogs shown since the last clear.
    QStringList dialogTexts() const;
    // The name of the checked decision button, empty when none.
    QString checkedDecision() const;
    // Whether the control shows while the page does.
    bool shown(const char* name) const;

    std::unique_ptr<TMetaClasses> m_metaClasses;
};

}  // namespace ReportCardSchool
