#pragma once

#include <algorithm>
#include <limits>
#include <utility>

#include <QString>
#include <QStringView>

namespace grid {

// A cell's text in two words where a QString takes three: the string's shared data and where the text starts
// in it, and 16 bits beside them for its holder (the grid keeps a cell's column there). It shares the data as
// QString copies do (a cell set from a query's value or a repeated name costs no characters of its own), and
// gives back a QString that shares it again. Null, empty and raw texts (literals) come back as they went in. A
// text of 2^24 characters or more, or far into its data, is held in a copy of its own; one longer than
// 2^31 - 1 characters is cut there.
//
// Copies and moves carry the 16 bits; assigning a text keeps the target's.
class CellText
{
public:
    using Data = QTypedArrayData<char16_t>;

    CellText() noexcept = default;
    explicit CellText(const QString &text) { take(text); }
    CellText(const CellText &other) : m_word(other.m_word), m_offset(other.m_offset), m_size(other.m_size), m_tag(other.m_tag)
    {
        if (Data *d = header())
            d->ref();
    }
    CellText(CellText &&other) noexcept
        : m_word(other.m_word), m_offset(other.m_offset), m_size(other.m_size), m_tag(other.m_tag)
    {
        other.m_word = 0;
        other.m_offset = 0;
        other.m_size = 0;
    }
    CellText &operator=(const CellText &other)
    {
        if (this != &other) {
            CellText copy(other);
            swapText(copy);
        }
        return *this;
    }
    CellText &operator=(CellText &&other) noexcept
    {
        CellText moved(std::move(other));
        swapText(moved);
        return *this;
    }
    CellText &operator=(const QString &text)
    {
        CellText made(text);
        swapText(made);
        return *this;
    }
    ~CellText() { release(); }

    // Exchanges the texts; each keeps its 16 bits.
    void swapText(CellText &other) noexcept
    {
        std::swap(m_word, other.m_word);
        const quint64 offset = m_offset, size = m_size;
        m_offset = other.m_offset;
        m_size = other.m_size;
        other.m_offset = offset;
        other.m_size = size;
    }
    // Takes the text and the 16 bits of other, which is left null.
    void moveWhole(CellText &&other) noexcept
    {
        CellText moved(std::move(other));
        swapText(moved);
        m_tag = moved.m_tag;
    }

    quint16 tag() const noexcept { return quint16(m_tag); }
    void setTag(quint16 tag) noexcept { m_tag = tag; }

    QString toString() const
    {
        if (Data *d = header()) {
            d->ref();
            return QString(QString::DataPointer(d, start(d) + m_offset, size()));
        }
        return m_word == 0 ? QString() : QString(QString::DataPointer(nullptr, const_cast<char16_t *>(raw()), size()));
    }
    QStringView view() const { return QStringView(chars(), size()); }
    qsizetype size() const noexcept
    {
        if (m_size != LongSize)
            return qsizetype(m_size);
        return header()->allocatedCapacity() - 1; // a long text's own block: its characters and a 0
    }
    bool isEmpty() const noexcept { return m_size == 0; }

    static constexpr qsizetype MaxOffset = (qsizetype(1) << 24) - 1;

    // The characters a text block holds from offset on (up to MaxOffset), size of them (below 2^24 - 1) and a
    // terminating 0 after them; the text holds the block as its copies do.
    static CellText inBlock(Data *block, qsizetype offset, qsizetype size)
    {
        CellText made;
        block->ref();
        made.m_word = reinterpret_cast<quintptr>(block);
        made.m_offset = quint64(offset);
        made.m_size = quint64(size);
        return made;
    }
    // The block whose characters the text shares; null for null, empty and raw texts.
    const void *block() const noexcept { return header(); }
    static char16_t *charsOf(Data *block) { return start(block); }
    // A block with room for capacity characters (and a 0 after them), held once by the caller. Its characters are
    // reached through charsOf only: the allocator declares the pointer it returns beside the block unaliased, so
    // writes through that one could be dropped as never read.
    static Data *allocateBlock(qsizetype capacity)
    {
        Data *block = Data::allocate(capacity).first;
        if (!block)
            qBadAlloc();
        return block;
    }

private:
    static constexpr quintptr RawMark = 1; // characters not owned by a header (literals, raw data); they are 2-aligned
    static constexpr quint64 LongSize = (quint64(1) << 24) - 1; // the size is the own block's, less its 0

    static char16_t *start(Data *d) { return Data::dataStart(d, alignof(typename Data::AlignmentDummy)); }
    Data *header() const noexcept { return (m_word & RawMark) ? nullptr : reinterpret_cast<Data *>(m_word); }
    const char16_t *raw() const noexcept { return reinterpret_cast<const char16_t *>(m_word & ~RawMark); }
    const char16_t *chars() const
    {
        if (Data *d = header())
            return start(d) + m_offset;
        return raw();
    }

    void take(const QString &text)
    {
        static const char16_t empty[1] = {0};
        if (text.isNull())
            return;
        const QString::DataPointer &p = text.data_ptr();
        const qsizetype size = std::min<qsizetype>(p.size, std::numeric_limits<qint32>::max());
        Data *d = p.d;
        if (size == 0) {
            m_word = reinterpret_cast<quintptr>(empty) | RawMark;
            return;
        }
        if (!d) {
            if (size >= qsizetype(LongSize)) {
                takeLong(QStringView(p.data(), size));
                return;
            }
            m_word = reinterpret_cast<quintptr>(p.data()) | RawMark;
            m_size = quint64(size);
            return;
        }
        if (size >= qsizetype(LongSize)) {
            takeLong(QStringView(p.data(), size));
            return;
        }
        const qsizetype offset = p.freeSpaceAtBegin();
        if (offset > MaxOffset) {
            take(QString(text.constData(), size)); // far into its data: a copy of its own
            return;
        }
        d->ref();
        m_word = reinterpret_cast<quintptr>(d);
        m_offset = quint64(offset);
        m_size = quint64(size);
    }
    // A copy in a block of exactly its characters and a 0, whose room gives the size back.
    void takeLong(QStringView text)
    {
        Data *d = allocateBlock(text.size() + 1);
        char16_t *chars = start(d);
        std::copy_n(text.utf16(), text.size(), chars);
        chars[text.size()] = 0;
        m_word = reinterpret_cast<quintptr>(d); // the allocation's reference is the text's
        m_offset = 0;
        m_size = LongSize;
    }
    void release()
    {
        if (Data *d = header(); d && !d->deref())
            Data::deallocate(d);
        m_word = 0;
    }

    quintptr m_word = 0; // the header, or the raw characters marked by RawMark; 0 for a null text
    quint64 m_offset : 24 = 0;
    quint64 m_size : 24 = 0; // LongSize: a long text, see size()
    quint64 m_tag : 16 = 0;
};

static_assert(sizeof(CellText) == 16);

} // namespace grid
