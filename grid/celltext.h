#pragma once

#include <algorithm>
#include <limits>
#include <utility>

#include <QString>
#include <QStringView>

namespace grid {

// A cell's text in two words where a QString takes three: the string's shared data and where the text starts
// in it. It shares the data as QString copies do (a cell set from a query's value or a repeated name costs no
// characters of its own), and gives back a QString that shares it again. Null, empty and raw texts (literals)
// come back as they went in. A text longer than 2^31 - 1 characters is cut there.
class CellText
{
public:
    CellText() noexcept = default;
    explicit CellText(const QString &text) { take(text); }
    CellText(const CellText &other) : m_word(other.m_word), m_offset(other.m_offset), m_size(other.m_size)
    {
        if (Data *d = header())
            d->ref();
    }
    CellText(CellText &&other) noexcept : m_word(other.m_word), m_offset(other.m_offset), m_size(other.m_size)
    {
        other.m_word = 0;
        other.m_offset = 0;
        other.m_size = 0;
    }
    CellText &operator=(const CellText &other)
    {
        if (this != &other) {
            CellText copy(other);
            swap(copy);
        }
        return *this;
    }
    CellText &operator=(CellText &&other) noexcept
    {
        CellText moved(std::move(other));
        swap(moved);
        return *this;
    }
    CellText &operator=(const QString &text)
    {
        CellText made(text);
        swap(made);
        return *this;
    }
    ~CellText() { release(); }

    void swap(CellText &other) noexcept
    {
        std::swap(m_word, other.m_word);
        std::swap(m_offset, other.m_offset);
        std::swap(m_size, other.m_size);
    }

    QString toString() const
    {
        if (Data *d = header()) {
            d->ref();
            return QString(QString::DataPointer(d, start(d) + m_offset, m_size));
        }
        return m_word == 0 ? QString() : QString(QString::DataPointer(nullptr, const_cast<char16_t *>(raw()), m_size));
    }
    QStringView view() const { return QStringView(chars(), m_size); }
    qsizetype size() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }

private:
    using Data = QTypedArrayData<char16_t>;
    static constexpr quintptr RawMark = 1; // characters not owned by a header (literals, raw data); they are 2-aligned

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
            m_word = reinterpret_cast<quintptr>(p.data()) | RawMark;
            m_size = qint32(size);
            return;
        }
        const qsizetype offset = p.freeSpaceAtBegin();
        if (offset > qsizetype(std::numeric_limits<quint32>::max())) {
            take(QString(text.constData(), size)); // far into its data: a copy of its own
            return;
        }
        d->ref();
        m_word = reinterpret_cast<quintptr>(d);
        m_offset = quint32(offset);
        m_size = qint32(size);
    }
    void release()
    {
        if (Data *d = header(); d && !d->deref())
            Data::deallocate(d);
        m_word = 0;
    }

    quintptr m_word = 0; // the header, or the raw characters marked by RawMark; 0 for a null text
    quint32 m_offset = 0;
    qint32 m_size = 0;
};

} // namespace grid
