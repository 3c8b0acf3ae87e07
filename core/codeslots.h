#pragma once

#include <QByteArrayView>
#include <QHashFunctions>

#include <algorithm>
#include <vector>

namespace core {

// A table of codes as the driver holds them (RowReader::bytes), each stored in its slot beside what the slot keeps,
// so that a look-up reads one slot where a hash of strings goes from bucket to node to key: a year's rows look their
// students up at random over the whole school. Open addressing, never more than half full. Codes of up to
// kInlineCode bytes (a student's has 12); a longer one is the caller's to keep elsewhere (fits).
//
// Slot: the caller's struct, default-constructed empty, with `char code[kInlineCode]` and `quint8 size` (kEmptyCode
// while empty) among its members, laid out as the caller wants them.
inline constexpr qsizetype kInlineCode = 12;
inline constexpr quint8 kEmptyCode = 0xFF;

template <typename Slot>
class CodeSlots
{
public:
    static bool fits(QByteArrayView code) { return code.size() <= kInlineCode; }

    // Room for count codes without growing.
    void reserve(qsizetype count) { grow(count); }

    // The code's slot; when the code is new, a fresh slot holding it and made set. The code must fit.
    Slot &take(QByteArrayView code, bool &made)
    {
        Q_ASSERT(fits(code));
        if (2 * (m_used + 1) > qsizetype(m_slots.size()))
            grow(m_used + 1);
        Slot &slot = m_slots[placeOf(code)];
        made = slot.size == kEmptyCode;
        if (made) {
            std::copy_n(code.data(), code.size(), slot.code);
            slot.size = quint8(code.size());
            ++m_used;
        }
        return slot;
    }

    // The code's slot; nullptr when no slot holds it.
    const Slot *find(QByteArrayView code) const
    {
        if (m_slots.empty() || !fits(code))
            return nullptr;
        const Slot &slot = m_slots[placeOf(code)];
        return slot.size == kEmptyCode ? nullptr : &slot;
    }

private:
    // The code's slot, or the empty one where it goes.
    size_t placeOf(QByteArrayView code) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t at = qHash(code) & mask;; at = (at + 1) & mask) {
            const Slot &slot = m_slots[at];
            if (slot.size == kEmptyCode
                || (slot.size == code.size() && std::equal(code.begin(), code.end(), slot.code)))
                return at;
        }
    }

    // At least twice count slots, a power of two; the slots move over.
    void grow(qsizetype count)
    {
        size_t size = 16;
        while (size < size_t(2 * count))
            size *= 2;
        if (size <= m_slots.size())
            return;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.size != kEmptyCode)
                m_slots[placeOf(QByteArrayView(slot.code, slot.size))] = slot;
        }
    }

    std::vector<Slot> m_slots;
    qsizetype m_used = 0;
};

} // namespace core
