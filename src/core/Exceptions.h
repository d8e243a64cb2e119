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

// A collection could not open or save; carries the database's message.
class EDistributor : public EOrvoError {
public:
    using EOrvoError::EOrvoError;
};
