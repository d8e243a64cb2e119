/*
 * Caches short UTF-8 texts in 256 slots chosen by a hash, one text per slot; a different text
 * landing in a taken slot replaces it.
 */
#include "core/RepeatedTexts.h"

#include <cstring>

QString TRepeatedTexts::Text(const char* utf8, int size, bool* found)
{
    if (found)
        *found = false;
    // Empty or longer texts skip the cache and always report not found.
    if (size <= 0 || size > MaxSize)
        return QString::fromUtf8(utf8, size);
    // FNV-1a over the bytes picks the one slot the text may be in.
    quint32 hash = 2166136261u;
    for (int i = 0; i < size; ++i)
        hash = (hash ^ quint8(utf8[i])) * 16777619u;
    TSlot& slot = m_slots[(hash ^ (hash >> 8) ^ (hash >> 16)) & 0xff];
    if (slot.Size != size || std::memcmp(slot.Bytes, utf8, std::size_t(size)) != 0) {
        slot.Text = QString::fromUtf8(utf8, size);
        std::memcpy(slot.Bytes, utf8, std::size_t(size));
        slot.Size = size;
    } else if (found) {
        *found = true;
    }
    return slot.Text;
}
