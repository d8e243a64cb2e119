#pragma once

// Reads a report template from its XML text. Anything the format does not
// know (an element, an attribute, a value, an expression) refuses the whole
// template with a message that names the line.

#include "core/Exceptions.h"
#include "report/ReportTemplate.h"

#include <QByteArray>

namespace report {

// "Ligne N : ..." for the template's author.
class ETemplateError : public EOrvoError {
public:
    ETemplateError(int line, const QString& message)
        : EOrvoError(QStringLiteral("Ligne %1 : %2").arg(line).arg(message))
        , m_line(line)
    {
    }
    int line() const { return m_line; }

private:
    int m_line;
};

// The largest template read, in bytes: templates are a few hundred
// kilobytes at most; a larger text is not one.
inline constexpr qsizetype MaxTemplateSize = 8 * 1024 * 1024;

// Throws ETemplateError.
ReportTemplate ParseTemplate(const QByteArray& xml);

}  // namespace report
