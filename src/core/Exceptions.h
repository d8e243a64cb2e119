#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of the program's exceptions: a French message for the user.
class EOrvoError : public std::exception {
public:
    explicit EOrvoError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The database cannot be reached or is not a usable school database.
class EConnectionFailed : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// A statement failed; carries the database's message.
class EDatabaseError : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// A unique or foreign key refused a row: for rows that hang on a master,
// the master or the row changed on another workstation.
class EKeyRefused : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// A collection could not open or save; carries the database's message.
class EDistributor : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// The connection to the database was lost during a statement. Nothing was
// repeated; the data module has tried to reconnect, so the user's next action
// may work again.
class EConnectionLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// The connection was lost while a COMMIT was on its way: the changes may or
// may not be stored. Whoever saved must read its rows again.
class ECommitUnknown : public EConnectionLost {
public:
    using EConnectionLost::EConnectionLost;
};

// A text the domain was to write holds a character no field may hold or is
// longer than its column: nothing was written.
class EIncorrectText : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};

// The disk that holds the database is full: the statement stored nothing,
// and the transaction it ran in is rolled back.
class EDiskFull : public EDatabaseError {
public:
    EDiskFull()
        : EDatabaseError(Message())
    {
    }
    static QString Message()
    {
        return QStringLiteral("Le disque est plein : les modifications n'ont pas été enregistrées.");
    }
};

// A row written from memory was changed or deleted on another workstation
// since this one read it. The save was rolled back and the records read
// again.
class EConcurrentChange : public EDistributor {
public:
    EConcurrentChange()
        : EDistributor(Message())
    {
    }
    static QString Message()
    {
        return QStringLiteral("Ces données ont été modifiées sur un autre poste depuis leur lecture. "
                              "Elles ont été relues : vérifiez-les puis recommencez la modification.");
    }
};

// A list was asked for an entry at an index it does not have.
class EListIndexError : public EOrvoError {
public:
    explicit EListIndexError(qsizetype index)
        : EOrvoError(QStringLiteral("Index de liste hors limites (%1)").arg(index))
    {
    }
};
