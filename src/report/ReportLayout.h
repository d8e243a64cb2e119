#pragma once

// The layout pass: walks the data through the template's bands and places
// every object on pages of the page model. Names are resolved in this
// order, without regard to case: the system names (Date, Time, Page#,
// TotalPages#, Line#), the template's computed fields, the report's
// variables, then the data; a name that none of them holds prints empty.

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "report/PageModel.h"
#include "report/ReportData.h"
#include "report/ReportTemplate.h"

#include <QHash>
#include <QString>

namespace report {

// A report that cannot be printed; its message is for the user, and no
// page is printed.
class EReportError : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

struct LayoutInput {
    const ReportTemplate* layoutTemplate = nullptr;
    const DataSource* source = nullptr;  // none: no records
    QHash<QString, QString> variables;   // upper-cased name -> value
    PictureProvider pictures;
    TDateTime now = 0;  // Date and Time
    QString language = QStringLiteral("F");
    QString title;
    QString templateName;  // in messages; the title unless set
};

// Tree and column mode: each page of the template walks the records; the
// master band prints once per master record, the detail band once per
// detail record under it, and so on. Pages are numbered through. Throws
// EReportError when the template asks too much (see EvalBudget).
Document LayoutReport(const LayoutInput& input);

// Batch: the whole template (all its pages) once per master record, each
// record's pages numbered from 1.
Document LayoutBatch(const LayoutInput& input);

}  // namespace report
