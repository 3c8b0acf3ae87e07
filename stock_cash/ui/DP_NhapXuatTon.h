#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include "shell/ui/childwindow.h"
#include "stock_cash/stockbalance.h"

namespace grid {
class Sheet;
class SheetModel;
} // namespace grid

namespace stock_cash {

class PeriodSelector;

// The widths the view measured for the figures' texts in one font and style, kept between views of the balance.
struct MeasuredWidths
{
    QString fontKey;              // the font's key and the style's name
    QHash<QString, int> byText;   // by column, row kind and stored text
};

// Fills a grid with the 18 columns of the stock balance and its rows, then the total row ("Cộng:"), which sums
// every column but the average price. The grid's redraw is left as it was found.
void fillBalanceGrid(grid::SheetModel &grid, const QList<BalanceRow> &rows);

// "Cân đối nhập - xuất - tồn": one row per stock item for the chosen period. One instance.
class DP_NhapXuatTon final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DP_NhapXuatTon)

public:
    explicit DP_NhapXuatTon(shell::FormHost &host);
    ~DP_NhapXuatTon() override;

    static void openSingle(shell::FormHost &host, const shell::CommandContext &context);

    // LapBangCanDoi: builds the balance of the chosen period.
    void LapBangCanDoi();

    grid::Sheet &grid() const { return *m_grid; }
    PeriodSelector &period() const { return *m_period; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    // Fits the header's height to the captions in the designed widths (shell::fitHeaderHeight).
    void fitHeader();

    PeriodSelector *m_period = nullptr;
    grid::Sheet *m_grid = nullptr;
    MeasuredWidths m_widths;
    QString m_headerFont;   // the grid font's key and the height the header was last fitted in
    int m_headerHeight = -1;
};

} // namespace stock_cash
