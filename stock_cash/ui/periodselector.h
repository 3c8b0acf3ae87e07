#pragma once

#include <QWidget>

#include "core/clock.h"
#include "stock_cash/period.h"

class QComboBox;
class QDateEdit;
class QRadioButton;

namespace stock_cash {

// The period controls shared by the stock and cash lists: a period item of a year, or a range of two dates.
// The windows read it when they load (it has no change event of its own).
class PeriodSelector final : public QWidget
{
    Q_OBJECT

public:
    explicit PeriodSelector(QWidget *parent = nullptr);

    // InitKy: the range from the first of this month to today, the current month of the current year chosen
    // (the first year when today is before it), period mode.
    void InitKy(const QDate &today = core::today());

    // GetKy: the chosen period, also kept as lastPeriod(). With no year chosen, the year of today.
    Period GetKy() const;

    void setDateMode(bool on);
    void setPeriod(int item, int year);
    void setRange(const QDate &from, const QDate &to);

    QRadioButton &monthOption() const { return *m_bmoThang; }
    QComboBox &itemCombo() const { return *m_cboThang; }
    QComboBox &yearCombo() const { return *m_cboNam; }
    QRadioButton &rangeOption() const { return *m_bmoNgay; }
    QDateEdit &fromDate() const { return *m_bmNgay1; }
    QDateEdit &toDate() const { return *m_bmNgay2; }

private:
    QRadioButton *m_bmoThang;
    QComboBox *m_cboThang;
    QComboBox *m_cboNam;
    QRadioButton *m_bmoNgay;
    QDateEdit *m_bmNgay1;
    QDateEdit *m_bmNgay2;
};

} // namespace stock_cash
