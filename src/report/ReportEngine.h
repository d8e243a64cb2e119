#pragma once

// The report engine as callers use it: load a template, hand over the data,
// variables and pictures, prepare the pages.
//
//   report::ReportEngine engine;
//   engine.LoadTemplate(xml);               // throws ETemplateError
//   engine.SetVariable("NomEcole", name);
//   engine.SetDataSource(&source);
//   report::Document pages = engine.Prepare();
//
// Text is measured with Qt's fonts: a QGuiApplication must exist.

#include "core/Clock.h"
#include "report/PageModel.h"
#include "report/ReportData.h"
#include "report/ReportLayout.h"
#include "report/ReportTemplate.h"

#include <QByteArray>
#include <QHash>

namespace report {

class ReportEngine {
public:
    ReportEngine();

    // Replaces the template; on failure (ETemplateError) the engine keeps
    // the one it had.
    void LoadTemplate(const QByteArray& xml);
    bool HasTemplate() const { return m_loaded; }
    const ReportTemplate& Template() const { return m_template; }

    // Not owned; must outlive Prepare().
    void SetDataSource(const DataSource* source) { m_source = source; }
    // An empty value removes the variable. Names ignore case.
    void SetVariable(const QString& name, const QString& value);
    QString Variable(const QString& name) const;
    void ClearVariables() { m_variables.clear(); }
    void SetPictureProvider(PictureProvider provider) { m_pictures = std::move(provider); }
    // "D" German day and month names, anything else French; the school's
    // language (GlobalParams.Langue) unless set.
    void SetLanguage(const QString& language) { m_language = language; }
    // Where Date and Time come from; the program's clock unless set.
    void SetClock(const Clock* clock) { m_clock = clock; }
    void SetTitle(const QString& title) { m_title = title; }
    // The template's name in messages ("Le modèle … est trop complexe"); the
    // title unless set.
    void SetTemplateName(const QString& name) { m_templateName = name; }

    // Tree or column mode; an engine without a template gives no page.
    // Both throw EReportError for a template that asks too much.
    Document Prepare() const;
    // The whole template once per master record of the source.
    Document PrepareBatch() const;

private:
    LayoutInput MakeInput() const;

    ReportTemplate m_template;
    bool m_loaded = false;
    const DataSource* m_source = nullptr;
    QHash<QString, QString> m_variables;  // upper-cased name -> value
    PictureProvider m_pictures;
    QString m_language;
    const Clock* m_clock = nullptr;
    QString m_title;
    QString m_templateName;
};

}  // namespace report
