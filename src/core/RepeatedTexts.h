#pragma once

#include <QString>

#include <array>

// Short texts that come again and again in the rows of one read (grades,
// codes, flags): each is made once, the next ones are copies of it, which
// share its characters rather than taking memory of their own.
class TRepeatedTexts {
public:
    // The text of the bytes; `found`, when given, tells whether it was
    // made before.
    QString Text(const char* utf8, int size, bool* found = nullptr);

private:
    static constexpr int MaxSize = 15;
    struct TSlot {
        int Size = -1;  // none yet
        char Bytes[MaxSize];
        QString Text;
    };
    std::array<TSlot, 256> m_slots;
};
