/*
 * Translates the grid's two sets of alignment numbers, cell flags and header values, into Qt
 * alignments.
 */
#include "grid/sheettypes.h"

namespace grid {

Qt::Alignment alignmentFromFlags(int flags)
{
    Qt::Alignment alignment;
    switch (flags & 3) {
    case 1:
        alignment = Qt::AlignHCenter;
        break;
    case 2:
        alignment = Qt::AlignRight;
        break;
    default:
        alignment = Qt::AlignLeft;
    }
    if (flags & 4)
        alignment |= Qt::AlignVCenter;
    else if (flags & 8)
        alignment |= Qt::AlignBottom;
    else
        alignment |= Qt::AlignTop;
    return alignment;
}

Qt::Alignment alignmentFromHeaderAlign(int headerAlign)
{
    // HeaderAlign values end at 6, so a number above 255 is read as cell flags instead: AlignRight
    // gives right and vertically centred.
    if (headerAlign > 255)
        return alignmentFromFlags(headerAlign);
    switch (headerAlign) {
    case HeaderLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case HeaderRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignCenter;
    }
}

} // namespace grid
