#pragma once

// Runs checks again under a month-first locale, so that a result taken from
// the workstation's formats instead of the program's fixed ones shows.

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

// While alive: English (United States) as Qt's default locale and, when the
// system has it, as the C library's locale; both restored at the end.
class MonthFirstLocale {
public:
    MonthFirstLocale()
        : m_savedQt(QLocale())
        , m_savedC(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (const char* name : {"en_US.UTF-8", "en_US.utf8", "en_US"}) {
            if (std::setlocale(LC_ALL, name))
                break;
        }
    }
    ~MonthFirstLocale()
    {
        std::setlocale(LC_ALL, m_savedC.c_str());
        QLocale::setDefault(m_savedQt);
    }
    MonthFirstLocale(const MonthFirstLocale&) = delete;
    MonthFirstLocale& operator=(const MonthFirstLocale&) = delete;

private:
    QLocale m_savedQt;
    std::string m_savedC;
};

// Runs `check` in the tests' neutral locale, then in the month-first one.
template <typename Check> void InEachLocale(Check check)
{
    {
        SCOPED_TRACE("neutral locale");
        check();
    }
    {
        SCOPED_TRACE("month-first locale");
        const MonthFirstLocale monthFirst;
        check();
    }
}
