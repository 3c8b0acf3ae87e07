/*
 * Holds one voucher in memory while it is edited and exchanges it with the database through
 * loadStockVoucher and LuuCT. Edits change only m_voucher; a save hands over a filtered copy and,
 * when it succeeds, copies back the id, number, stored state and line ids. The line ids tie edited
 * lines to their database rows, so copies in and out must keep the line order. The draft key lasts
 * through failed saves and is replaced once a draft is settled, which lets a repeated save
 * recognise what an earlier one stored.
 */
#include "stock_cash/stockvoucherdocument.h"

#include <QUuid>

#include "core/clock.h"
#include "stock_cash/numbering.h"

namespace stock_cash {

StockVoucherDocument::StockVoucherDocument()
{
    clear(GoodsKind::Receipt);
}

void StockVoucherDocument::newKey()
{
    m_voucher.draftKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void StockVoucherDocument::clear(GoodsKind kind)
{
    // Built apart from m_voucher because the partner is still read from the old voucher; every
    // field not set here falls back to its default, so id 0 and no removed lines.
    StockVoucher next;
    next.kind = kind;
    next.date = core::today();
    next.partnerCode = m_voucher.partnerCode;
    m_voucher = next;
    m_cash = {};
    newKey();
}

void StockVoucherDocument::begin(core::Database &db, GoodsKind kind)
{
    // Must come first: the month passed to GetSoCT below is that of the date clear sets. When no
    // number is read, the number stays empty and proposed false.
    clear(kind);
    QString prefix;
    auto number = GetSoCT(db, kind == kGoodsReceipt ? VoucherKind::GoodsReceipt : VoucherKind::GoodsIssue,
                          m_voucher.date.month(), prefix);
    if (number.ok())
        m_voucher.number = number.value();
    m_voucher.proposed = number.ok();
}

core::Result<bool> StockVoucherDocument::load(core::Database &db, qint64 id)
{
    auto loaded = loadStockVoucher(db, id);
    // Both ways of failing leave before m_voucher is assigned, so unsaved edits survive a failed
    // read.
    if (!loaded.ok())
        return loaded.error();
    if (loaded.value().id == 0) {
        clear(m_voucher.kind);
        return false;
    }
    m_voucher = loaded.value();
    // A line's unit cost is edited as the whole number the window shows.
    for (StockLine &line : m_voucher.lines)
        line.unitCost = roundHalfEven(line.unitCost);
    // Emptied before the read, so a failed one cannot leave the previous voucher's cash showing.
    m_cash = {};
    // The cash voucher is shown beside it only; one that cannot be read is not.
    auto cash = linkedCashVoucher(db, id);
    if (cash.ok())
        m_cash = cash.value();
    newKey();
    return true;
}

void StockVoucherDocument::setNumber(const QString &text)
{
    m_voucher.number = text;
}

void StockVoucherDocument::dropProposal()
{
    m_voucher.proposed = false;
}

void StockVoucherDocument::setDate(const QDate &date)
{
    m_voucher.date = date;
}

void StockVoucherDocument::setDescription(const QString &text)
{
    m_voucher.description = text;
}

void StockVoucherDocument::setPartner(const QString &code)
{
    m_voucher.partnerCode = code;
}

void StockVoucherDocument::addLine(const StockLine &line)
{
    StockLine added = line;
    // A line copied from a saved voucher would otherwise still point to that voucher's row.
    added.id = 0;
    added.tt = 0;
    added.stamp = {};
    m_voucher.lines << added;
}

void StockVoucherDocument::setQuantity(int index, double quantity)
{
    if (hasLine(index))
        m_voucher.lines[index].quantity = quantity;
}

void StockVoucherDocument::setPrice(int index, double price)
{
    if (hasLine(index))
        m_voucher.lines[index].unitPrice = price;
}

void StockVoucherDocument::setNote(int index, const QString &note)
{
    if (hasLine(index))
        m_voucher.lines[index].note = note;
}

bool StockVoucherDocument::removeLine(int index)
{
    if (!hasLine(index))
        return false;
    const qint64 id = m_voucher.lines.takeAt(index).id;
    // A line with id 0 has no row yet, so dropping it from the list is enough.
    if (id > 0)
        m_voucher.removedLineIds << id;
    return true;
}

bool StockVoucherDocument::moveLine(int index, int delta)
{
    if (!hasLine(index) || !hasLine(index + delta))
        return false;
    m_voucher.lines.move(index, index + delta);
    return true;
}

bool StockVoucherDocument::orderLines(const QList<int> &order)
{
    const qsizetype count = m_voucher.lines.size();
    if (order.size() != count)
        return false;
    // Equal length, indexes in range and no repeats together make order a full permutation. With 3
    // lines, {2, 0, 1} passes, while {2, 0, 2} is refused at its last entry, before any line has
    // moved.
    QList<bool> named(count, false);
    for (int index : order) {
        if (index < 0 || index >= count || named[index])
            return false;
        named[index] = true;
    }
    QList<StockLine> lines;
    lines.reserve(count);
    for (int index : order)
        lines << m_voucher.lines.at(index);
    m_voucher.lines = std::move(lines);
    return true;
}

StockVoucher StockVoucherDocument::voucher() const
{
    StockVoucher v = m_voucher;
    v.number = v.number.trimmed();
    // Only a new voucher's number is proposed; a saved one keeps its own.
    v.proposed = v.proposed && v.id == 0;
    v.lines.clear();
    for (const StockLine &line : m_voucher.lines)
        if (!line.itemName.isEmpty())
            v.lines << line;
    return v;
}

void StockVoucherDocument::takeLineIds(const QList<StockLine> &saved)
{
    int i = 0;
    for (StockLine &line : m_voucher.lines) {
        // Uses the same itemName test as voucher(), so both skip the same lines. With lines A,
        // unnamed, B and saved ids 7, 8, A takes 7 and B takes 8.
        if (!line.itemName.isEmpty() && i < saved.size())
            line.id = saved.at(i++).id;
    }
}

core::Result<StockVoucher> StockVoucherDocument::save(core::Database &db, const QString &staffCode,
                                                      core::ActivityLog *log, const QString &logLine)
{
    StockVoucher v = voucher();
    if (core::Status saved = LuuCT(db, v, staffCode, log, logLine); !saved.ok())
        return saved.error();
    // The draft key is kept here, since the user has still to choose between the two vouchers.
    if (v.storedDiffers())
        return v;
    if (v.storedBefore) {
        // The stored voucher holds what the document holds: the document is it, as a load reads it.
        if (auto loaded = load(db, v.id); !loaded.ok())
            return loaded.error();
        return v;
    }
    if (v.id == 0) {
        // The last line went: the voucher went with it.
        clear(m_voucher.kind);
        return v;
    }
    m_voucher.id = v.id;
    m_voucher.stored = v.stored;
    // These rows went with the save; ids left here would be handed to the next one again.
    m_voucher.removedLineIds.clear();
    m_voucher.proposed = false;
    // A proposal taken meanwhile moved on: the number is the one saved.
    m_voucher.number = v.number;
    takeLineIds(v.lines);
    newKey();
    return v;
}

void StockVoucherDocument::takeDifference(const StockVoucher &stored)
{
    StockVoucher change = voucher();
    // Works on the filtered copy; only row identity and number come back, so the document's
    // quantities, prices, notes and unnamed lines stay as edited.
    rebaseOnStored(change, stored);
    m_voucher.id = change.id;
    m_voucher.stored = change.stored;
    m_voucher.removedLineIds = change.removedLineIds;
    m_voucher.proposed = false;
    m_voucher.number = change.number;
    takeLineIds(change.lines);
    newKey();
}

} // namespace stock_cash
