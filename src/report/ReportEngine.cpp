/*
 * Holds a template, a data source, variables and options for the layout. Prepare and PrepareBatch
 * build a fresh LayoutInput from these on each call.
 */
#include "report/ReportEngine.h"

#include "core/GlobalParams.h"
#include "core/TextCase.h"
#include "report/TemplateParser.h"

namespace report {

ReportEngine::ReportEngine()
    : m_language(GlobalParams.Langue)
{
}

void ReportEngine::LoadTemplate(const QByteArray& xml)
{
    // Parsing into a local first means a throw leaves the previous template and m_loaded
    // untouched.
    ReportTemplate parsed = ParseTemplate(xml);
    m_template = std::move(parsed);
    m_loaded = true;
}

void ReportEngine::SetVariable(const QString& name, const QString& value)
{
    // Keys are case-folded, so layout lookups with upper-cased names find them.
    if (value.isEmpty())
        m_variables.remove(UpperAZ(name));
    else
        m_variables.insert(UpperAZ(name), value);
}

QString ReportEngine::Variable(const QString& name) const
{
    return m_variables.value(UpperAZ(name));
}

LayoutInput ReportEngine::MakeInput() const
{
    LayoutInput input;
    input.layoutTemplate = &m_template;
    input.source = m_source;
    input.variables = m_variables;
    input.pictures = m_pictures;
    // The clock is read once per prepare, so Date and Time are the same on every page.
    input.now = (m_clock ? *m_clock : CurrentClock()).Now();
    input.language = m_language;
    input.title = m_title;
    input.templateName = m_templateName;
    return input;
}

Document ReportEngine::Prepare() const
{
    // Without a template, this returns an empty document.
    return m_loaded ? LayoutReport(MakeInput()) : Document();
}

Document ReportEngine::PrepareBatch() const
{
    return m_loaded ? LayoutBatch(MakeInput()) : Document();
}

}  // namespace report
