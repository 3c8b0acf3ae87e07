#pragma once

#include <algorithm>
#include <vector>

#include <QString>
#include <QStringView>

namespace core {

// Texts laid one after another in a few large blocks, each handed out as a QString that shares its block: the many
// cells of a long list that hold one of its repeated texts (a payer's name, a row's number within its day, a fee
// level) hold one block between them and touch its one header, where each text's own header lay anywhere in the heap
// and every copy made written to it. A text handed out keeps its block after the pool is gone.
class TextPool
{
public:
    // Where a text was put: which block, from which character, how many.
    struct Place
    {
        quint32 offset = 0;
        quint32 length = 0;
        quint8 block = 0;
    };
    static constexpr size_t kMaxBlocks = 255;
    // Characters of a block (256 kB): a year's names of a big school take a few blocks, a book's numbers and fee
    // levels a corner of one, and a block below glibc's huge pages is resident only where it was written.
    static constexpr qsizetype kBlockRoom = qsizetype(1) << 17;

    // Puts the text in the pool; false when the pool is full.
    bool put(QStringView text, Place &place)
    {
        if (m_blocks.empty() || m_used + text.size() > m_blocks.back().constAllocatedCapacity()) {
            if (m_blocks.size() == kMaxBlocks)
                return false;
            m_blocks.emplace_back(Data::allocate(std::max(kBlockRoom, text.size())));
            if (!m_blocks.back().d_ptr())
                qBadAlloc();
            m_used = 0;
        }
        QString::DataPointer &block = m_blocks.back();
        std::copy_n(text.utf16(), text.size(), block.data() + m_used);
        place = Place {quint32(m_used), quint32(text.size()), quint8(m_blocks.size() - 1)};
        m_used += text.size();
        return true;
    }
    // The text put at place, sharing its block; a null text for an empty one.
    QString at(const Place &place) const
    {
        if (place.length == 0)
            return {};
        QString::DataPointer &block = const_cast<QString::DataPointer &>(m_blocks[place.block]);
        block.d_ptr()->ref();
        return QString(QString::DataPointer(block.d_ptr(), block.data() + place.offset, place.length));
    }
    // The text put in and handed back sharing its block; a string of its own when the pool is full.
    QString add(QStringView text)
    {
        Place place;
        return put(text, place) ? at(place) : text.toString();
    }

private:
    using Data = QTypedArrayData<char16_t>;

    std::vector<QString::DataPointer> m_blocks;   // each holds its block; their own sizes stay 0
    qsizetype m_used = 0;                         // characters put in the last block
};

} // namespace core
