# Precompiled headers for the three libraries: the Qt and standard headers
# that most of their files include, parsed once per library instead of once
# per file. The test programs have none: their files share their parsing
# in unity batches instead (cmake/OrvoTesting.cmake). ORVO_PRECOMPILED_HEADERS=OFF
# builds without them.

option(ORVO_PRECOMPILED_HEADERS "Precompile the common Qt and standard headers" ON)

set(ORVO_PCH_DOMAIN
    <QByteArray> <QDate> <QHash> <QList> <QSet> <QSqlDatabase> <QSqlError> <QSqlQuery> <QSqlRecord>
    <QString> <QStringList> <QVariant>
    <algorithm> <array> <functional> <memory> <optional> <utility> <vector>)
set(ORVO_PCH_REPORTS ${ORVO_PCH_DOMAIN}
    <QColor> <QFont> <QImage> <QPainter> <QRectF> <QTextLayout>)
set(ORVO_PCH_UI ${ORVO_PCH_REPORTS}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QFormLayout> <QGridLayout> <QGroupBox> <QHBoxLayout>
    <QKeyEvent> <QLabel> <QLineEdit> <QPlainTextEdit> <QPushButton> <QRadioButton> <QScrollArea>
    <QTabWidget> <QToolButton> <QTreeWidget> <QVBoxLayout> <QWidget>)

# orvo_precompile(<target> <DOMAIN|REPORTS|UI>)
function(orvo_precompile target kind)
    if(ORVO_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} PRIVATE ${ORVO_PCH_${kind}})
    endif()
endfunction()
