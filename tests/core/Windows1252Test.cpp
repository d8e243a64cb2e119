/*
 * Checks the two conversions between QString and Windows-1252 bytes, case by case, and each
 * failure names its input. Writing maps each code-page character to its single byte and any other
 * character to "?". Reading maps each byte back, and the five unassigned bytes become the control
 * characters of the same value.
 */
#include "core/Windows1252.h"

#include <gtest/gtest.h>

namespace Windows1252TestFile {

namespace {

TEST(ToWindows1252Test, MapsTheCodePageAndReplacesTheRest)
{
    struct Case {
        QString text;
        QByteArray expected;
    };
    const Case cases[] = {
        {QStringLiteral("abc;0"), "abc;0"},
        {QStringLiteral("é à ÿ ß"), "\xE9 \xE0 \xFF \xDF"},
        {QStringLiteral("€ ‚ ƒ Ÿ œ ™"), "\x80 \x82 \x83 \x9F \x9C \x99"},
        {QString(QChar(0xA0)) + QChar(0x81) + QChar(0x9D), "\xA0??"},  // C1 controls are not in it
        {QStringLiteral("Łódź"),
            "?\xF3"
            "d?"},
        {QStringLiteral("a😀b"), "a?b"},  // one character, one "?"
        {QString(), QByteArray()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToWindows1252(c.text), c.expected) << c.text.toStdString();
}

// Reading and writing are not inverses at the gaps: byte 0x81 reads as U+0081, yet U+0081 writes
// as "?".
TEST(FromWindows1252Test, ReadsTheCodePageAndItsGapsAsControls)
{
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"abc;0", QStringLiteral("abc;0")},
        {"\xE9 \xE0 \xFF \xDF", QStringLiteral("é à ÿ ß")},
        {"\x80 \x82 \x83 \x9F \x9C \x99", QStringLiteral("€ ‚ ƒ Ÿ œ ™")},
        {"\x81\x8D\x8F\x90\x9D",
            QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D)},
        {QByteArray("a\0b", 3), QString(QLatin1String("a\0b", 3))},
        {QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromWindows1252(c.bytes), c.expected) << c.bytes.toHex().toStdString();
}

}  // namespace

}  // namespace Windows1252TestFile
