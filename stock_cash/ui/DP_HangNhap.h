#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QString>

#include "shell/ui/childwindow.h"
#include "stock_cash/stockvoucherdocument.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace stock_cash {

// The stock voucher entry: header, lines with a total row, and the picker of stock items. Lines removed from
// the grid are deleted by the next save, with everything else in one transaction.
class DP_HangNhap final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DP_HangNhap)

public:
    enum Column
    {
        ColTT = 1,
        ColTen,
        ColTenE,
        ColSoLuong,
        ColDonGia,
        ColTien,
        ColGhiChu,
    };

    explicit DP_HangNhap(shell::FormHost &host);
    ~DP_HangNhap() override;

    // A new window of the kind showing voucher id (0: a new voucher).
    static DP_HangNhap *open(shell::FormHost &host, const shell::CommandContext &context, GoodsKind kind, qint64 id);

    void setKind(GoodsKind kind);
    // MaPhieu: asks to save pending changes, then shows voucher id or starts a new one (0).
    void MaPhieu(qint64 id);
    qint64 voucherId() const { return m_doc.id(); }
    bool isChanged() const { return m_changed; }
    // The key of the draft on screen: made anew for a new or loaded voucher and after each save, kept by a save
    // that failed.
    const QString &draftKey() const { return m_doc.draftKey(); }

    // Adds the picker's item as a line (quantity 1 at the picker's price).
    void addItem(const QString &itemCode);
    // XoaDong: removes the current line after the question; the record goes with the next save. Whether a line
    // was removed.
    bool XoaDong(int row);
    // LuuCT: saves the form; false (the form unchanged) when refused or failed.
    bool LuuCT();
    void moveLine(int row, int delta);

    grid::Sheet &grid() const { return *m_grid; }
    grid::Sheet &picker() const { return *m_picker; }
    QLineEdit &numberField() const { return *m_number; }
    QDateEdit &dateField() const { return *m_date; }
    QLineEdit &noteField() const { return *m_note; }
    grid::TxCombo &partnerCombo() const { return *m_partner; }
    QLabel &cashLabel() const { return *m_cashLabel; }

protected:
    void onLoad() override;
    bool queryClose() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void addTools();
    void SetupGrid();
    // The document in the boxes and the grid; loaded widens the columns to what it shows.
    void showDocument(bool loaded);
    // The document with its cash voucher and title.
    void showVoucher(bool loaded);
    void showRowIds();
    void LoadHang();
    void addTotalRow();
    void recompute(int row);
    int totalRow() const;
    bool askToSave();
    void setTitle();
    void printVoucher();
    void handOverToCash();
    // The grid's row as the line of the document it shows.
    void takeLine(int row);

    StockVoucherDocument m_doc;
    bool m_changed = false;
    bool m_filling = false;   // the boxes and the grid show the document: their changes are not edits
    // While the grid sorts its rows (the grid menu): each line's row as it was, followed to where it goes.
    QList<QPersistentModelIndex> m_sortedLines;
    shell::CommandContext m_context;

    QLabel *m_title = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_note = nullptr;
    grid::TxCombo *m_partner = nullptr;
    QLabel *m_cashLabel = nullptr;
    grid::Sheet *m_grid = nullptr;
    grid::Sheet *m_picker = nullptr;
};

} // namespace stock_cash
