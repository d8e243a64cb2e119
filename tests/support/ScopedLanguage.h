#pragma once

// While alive: the school's language (GlobalParams.Langue) is the one given,
// "F" for a French-speaking school, "D" for a German-speaking one; the former
// one is restored at the end.

#include "core/GlobalParams.h"

#include <QString>

#include <utility>

class ScopedLanguage {
public:
    explicit ScopedLanguage(const QString& langue)
        : m_saved(std::exchange(GlobalParams.Langue, langue))
    {
    }
    ~ScopedLanguage() { GlobalParams.Langue = m_saved; }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    QString m_saved;
};
