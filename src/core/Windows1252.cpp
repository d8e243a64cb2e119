/*
 * Converts between QString and Windows-1252 bytes. Bytes 0x00-0x7F and 0xA0-0xFF map to the same
 * code point. Bytes 0x80-0x9F go through the Cp1252High table, and the writer searches that table
 * in the other direction.
 */
#include "core/Windows1252.h"

#include <QList>

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 where the code page has no character.
constexpr char16_t Cp1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

char Cp1252Byte(char32_t code)
{
    // Code points that Windows-1252 shares with Latin-1 are their own byte.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    // Otherwise the code point's position i in the table gives the byte 0x80 + i. A C1 control is
    // not in the table and becomes '?'.
    for (int i = 0; i < 32; ++i) {
        if (Cp1252High[i] != 0 && Cp1252High[i] == code)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QString FromWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Only bytes 0x80-0x9F use the table. An entry of 0 falls back to the byte's own value.
        const char16_t high = code >= 0x80 && code < 0xA0 ? Cp1252High[code - 0x80] : 0;
        text.append(QChar(high != 0 ? high : char16_t(code)));
    }
    return text;
}

QByteArray ToWindows1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // toUcs4 joins each surrogate pair into one code point, so a character outside the BMP gives a
    // single '?'. The reserve of one byte per UTF-16 unit is therefore always enough.
    for (const char32_t code : text.toUcs4())
        bytes.append(Cp1252Byte(code));
    return bytes;
}
