#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One table of an Access file as its reading process wrote it: every value
// as text, NULL empty.
struct TAccessTable {
    QString Name;
    QStringList Columns;
    QList<QStringList> Rows;
};

// Reads tables of an Access file through a child process (the program
// started with its hidden --read-access option; AccessTableDump.h): a file
// that crashes libmdb, never answers or floods the output costs the child,
// not the program. The rows arrive as they are read.
class TAccessReader {
public:
    // The program started as the child: this program unless another was set
    // (the tests start the built program).
    static void SetProgram(const QString& program);
    static QString Program();

    void SetTimeLimit(int milliseconds) { FTimeLimit = milliseconds; }
    void SetOutputLimit(qint64 bytes) { FOutputLimit = bytes; }

    // The tables in the order asked, or false with the French message in
    // `error` (the file refused, the child crashed, ran out of time or
    // wrote more than allowed); nothing is answered then.
    bool Read(const QString& file, const QStringList& tables, QList<TAccessTable>& result, QString& error);

    // What is made of the tables read: false with the French message in
    // `error`.
    using TTake = std::function<bool(QList<TAccessTable>& tables, QString& error)>;

    // The tables handed to `take` as soon as the child has written them all,
    // while it ends, so that the work on them and the child's exit (over a
    // millisecond) overlap. False with the reader's message when the child
    // then fails, whatever `take` answered (what it made is to be dropped),
    // or with the message of `take`.
    bool Read(const QString& file, const QStringList& tables, const TTake& take, QString& error);

private:
    int FTimeLimit = 120000;
    qint64 FOutputLimit = 256LL * 1024 * 1024;
};
