#pragma once

#include <vector>

#include <QList>
#include <QPointer>
#include <QString>

#include "shell/ui/childwindow.h"

class QCheckBox;
class QFont;

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace stock_cash {

class PeriodSelector;

// The cash book "Sổ quỹ tiền mặt": one shared window ("nb_quy"), read on "doc".
class NB_Soquy final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NB_Soquy)

public:
    NB_Soquy(shell::FormHost &host);
    ~NB_Soquy() override;

    static NB_Soquy *openSingle(shell::FormHost &host, const shell::CommandContext &context);

    // LoadSoQuy: rebuilds the rows for the period and payment form.
    void LoadSoQuy();
    core::Status runCommand(const QString &command);

    grid::Sheet &grid() const { return *m_grid; }
    PeriodSelector &period() const { return *m_period; }
    grid::TxCombo &formFilter() const { return *m_hinhThuc; }
    QCheckBox &feeColumnsBox() const { return *m_chkChitiet; }
    QCheckBox &emptyDaysBox() const { return *m_bmCheck1; }
    int column(const QString &key) const;

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void buildColumns();
    // Widens the money columns and the balance (from the tuition column on) to the widest of their amounts as shown
    // in font, given the least and greatest amount written in each; never narrower than designed.
    void widenAmounts(const std::vector<double> &least, const std::vector<double> &greatest, const QFont &font);
    void applyChecks();

    grid::Sheet *m_grid = nullptr;
    PeriodSelector *m_period = nullptr;
    grid::TxCombo *m_hinhThuc = nullptr;
    QCheckBox *m_chkChitiet = nullptr;
    QCheckBox *m_bmCheck1 = nullptr;
    int m_firstFee = 0;
    int m_lastFee = 0;
    int m_colHP = 0;
    int m_colTon = 0;

    static inline QPointer<NB_Soquy> s_instance;
};

} // namespace stock_cash
