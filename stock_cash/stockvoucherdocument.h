#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "core/result.h"
#include "stock_cash/stockvoucher.h"

namespace core {
class ActivityLog;
class Database;
} // namespace core

namespace stock_cash {

// One stock voucher being made or changed: begun as a new draft (its number proposed) or loaded by its id, edited
// through its functions (the header, and lines added, changed, removed and moved), saved by itself (LuuCT, its
// numbering lock and transaction) and kept as stored: its id, number, stamps and line rows, the saved lines the
// user removed until the save deletes them. Its draft key is made when it is begun, loaded or saved, and kept while
// the same draft is saved again. The stock voucher window shows it and hands it the user's edits; it holds no
// voucher of its own.
class StockVoucherDocument
{
public:
    StockVoucherDocument();

    // A new voucher of the kind dated today, without lines or number, under a new key. The partner stays: the
    // window keeps it for the next voucher.
    void clear(GoodsKind kind);
    // A new voucher (clear) numbered with the first free number of its kind for the month, proposed; no number
    // when it cannot be read.
    void begin(core::Database &db, GoodsKind kind);
    // The voucher as stored now and the cash voucher made for it, under a new key; false when no voucher has the
    // id (the document is then cleared). On a failure the document is as before.
    core::Result<bool> load(core::Database &db, qint64 id);

    // The header's edits, as the boxes hold them.
    void setNumber(const QString &text);
    // The number typed over the proposal is the user's own: refused when in use, never moved on.
    void dropProposal();
    void setDate(const QDate &date);
    void setDescription(const QString &text);
    void setPartner(const QString &code);
    // The lines' edits by index (from 0); an index outside the lines changes nothing and says false.
    void addLine(const StockLine &line);
    void setQuantity(int index, double quantity);
    void setPrice(int index, double price);
    void setNote(int index, const QString &note);
    // A saved line removed is deleted by the next save.
    bool removeLine(int index);
    // The line goes delta places up (negative) or down, within the lines.
    bool moveLine(int index, int delta);
    // The lines in a new order: order names each line's index as it was, once each; otherwise nothing changes and
    // false is returned.
    bool orderLines(const QList<int> &order);

    qint64 id() const { return m_voucher.id; }
    GoodsKind kind() const { return m_voucher.kind; }
    const QString &number() const { return m_voucher.number; }
    const QDate &date() const { return m_voucher.date; }
    const QString &description() const { return m_voucher.description; }
    const QString &partnerCode() const { return m_voucher.partnerCode; }
    const QList<StockLine> &lines() const { return m_voucher.lines; }
    const QList<qint64> &removedLineIds() const { return m_voucher.removedLineIds; }
    bool proposed() const { return m_voucher.proposed; }
    const StoredVoucher &stored() const { return m_voucher.stored; }
    const QString &draftKey() const { return m_voucher.draftKey; }
    double total() const { return m_voucher.total(); }
    // The cash voucher made for it as loaded (id 0 when none).
    const LinkedCash &cash() const { return m_cash; }
    // The voucher as the save hands it over: the lines that name their item.
    StockVoucher voucher() const;

    // LuuCT of the document as staffCode's, logLine written with it; the voucher as LuuCT left it. Saved: the
    // document keeps the id, number, stamps and line rows stored and takes a new key; a voucher whose lines all
    // went was deleted and the document is cleared. An earlier save of the draft found stored: holding what the
    // document holds, the document becomes it as loaded; holding anything else (storedDiffers), nothing changes
    // here and the user chooses: the stored one loaded, or takeDifference. A refusal or failure changes nothing.
    core::Result<StockVoucher> save(core::Database &db, const QString &staffCode, core::ActivityLog *log = nullptr,
                                    const QString &logLine = {});
    // The document's difference becomes a change of stored, the voucher its draft's earlier save stored
    // (rebaseOnStored), under a new key. Saved again, it stores the difference.
    void takeDifference(const StockVoucher &stored);

private:
    void newKey();
    bool hasLine(int index) const { return index >= 0 && index < m_voucher.lines.size(); }
    // The rows of the lines handed to the save, given back in their order.
    void takeLineIds(const QList<StockLine> &saved);

    StockVoucher m_voucher;
    LinkedCash m_cash;
};

} // namespace stock_cash
