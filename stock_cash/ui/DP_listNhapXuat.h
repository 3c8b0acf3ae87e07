#pragma once

#include <QHash>
#include <QPointer>

#include "core/rowguard.h"
#include "shell/ui/childwindow.h"
#include "stock_cash/voucherkinds.h"

class QLabel;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace stock_cash {

class PeriodSelector;

// The list of the goods-receipt (2) or goods-issue (3) vouchers of a period, with what their cash vouchers paid.
class DP_listNhapXuat final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DP_listNhapXuat)

public:
    enum Column
    {
        ColTT = 1,
        ColSoCT,
        ColNgay,
        ColSoTien,
        ColDoiTac,
        ColLop,
        ColNhanVien,
        ColDienGiai,
        ColThuChi,
        ColCon,
    };

    explicit DP_listNhapXuat(shell::FormHost &host);
    ~DP_listNhapXuat() override;

    // "dp_nhap" / "dp_xuat": brings the list in slot forward, or opens one there (the registration keeps a slot
    // per kind).
    static void open(shell::FormHost &host, QPointer<DP_listNhapXuat> &slot, const shell::CommandContext &context);

    void LoaiChungTu(GoodsKind kind);
    Q_INVOKABLE void LoadCT();
    // XoaCT: deletes the voucher of the row (author only), after the questions.
    void XoaCT(int row);

    grid::Sheet &grid() const { return *m_grid; }
    QLabel &titleLabel() const { return *m_lblCap; }
    PeriodSelector &period() const { return *m_period; }
    grid::TxCombo &staffFilter() const { return *m_staff; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;
    bool event(QEvent *event) override;
    void onActivated() override;

private:
    void openVoucher(qint64 id);
    void LoadNhanVien();
    bool isAuthor(int row);

    GoodsKind m_kind = GoodsKind::Receipt;
    bool m_firstActivation = true;
    shell::CommandContext m_context;
    PeriodSelector *m_period = nullptr;
    grid::TxCombo *m_staff = nullptr;
    grid::TxCombo *m_partner = nullptr;
    grid::Sheet *m_grid = nullptr;
    QLabel *m_lblCap = nullptr;
    QHash<qint64, core::RowStamp> m_stamps; // each listed voucher's header stamp as read, by ID
};

} // namespace stock_cash
