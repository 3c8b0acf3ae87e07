#pragma once

#include <QPointer>

#include "shell/ui/childwindow.h"

namespace grid {
class Sheet;
}

namespace stock_cash {

class PeriodSelector;

// "Bảng kê nhập xuất": the receipt and issue lines of one stock item in a period. One instance.
class DP_HangNhap_BangKe final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DP_HangNhap_BangKe)

public:
    explicit DP_HangNhap_BangKe(shell::FormHost &host);
    ~DP_HangNhap_BangKe() override;

    static void openSingle(shell::FormHost &host, const shell::CommandContext &context);
    void LoadBangKe(const QString &itemCode);

    grid::Sheet &grid() const { return *m_grid; }
    grid::Sheet &items() const { return *m_items; }
    PeriodSelector &period() const { return *m_period; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void setupGrid();
    void addTotalRow();

    PeriodSelector *m_period = nullptr;
    grid::Sheet *m_items = nullptr;
    grid::Sheet *m_grid = nullptr;
};

} // namespace stock_cash
