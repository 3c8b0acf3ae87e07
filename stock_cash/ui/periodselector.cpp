/*
 * Offers a period either as an item of a year or as a range of two dates, with two radio buttons
 * deciding which one counts. The constructor builds the controls and InitKy fills them. GetKy
 * turns the chosen side into a Period and also stores it in the shared lastPeriod().
 */
#include "stock_cash/ui/periodselector.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "core/clock.h"

namespace stock_cash {

namespace {

QDateEdit *dateField(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

PeriodSelector::PeriodSelector(QWidget *parent)
    : QWidget(parent)
    , m_bmoThang(new QRadioButton(QStringLiteral("Tháng:"), this))
    , m_cboThang(new QComboBox(this))
    , m_cboNam(new QComboBox(this))
    , m_bmoNgay(new QRadioButton(QStringLiteral("Từ ngày:"), this))
    , m_bmNgay1(dateField(QStringLiteral("bmNgay1"), this))
    , m_bmNgay2(dateField(QStringLiteral("bmNgay2"), this))
{
    m_bmoThang->setObjectName(QStringLiteral("bmoThang"));
    m_cboThang->setObjectName(QStringLiteral("cboThang"));
    m_cboNam->setObjectName(QStringLiteral("cboNam"));
    m_bmoNgay->setObjectName(QStringLiteral("bmoNgay"));
    // The group is exclusive, so checking one button unchecks the other; setDateMode relies on
    // this.
    auto *group = new QButtonGroup(this);
    group->addButton(m_bmoThang);
    group->addButton(m_bmoNgay);
    m_bmoThang->setChecked(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_bmoThang);
    row->addWidget(m_cboThang);
    row->addWidget(new QLabel(QStringLiteral("năm:"), this));
    row->addWidget(m_cboNam);
    row->addSpacing(12);
    row->addWidget(m_bmoNgay);
    row->addWidget(m_bmNgay1);
    row->addWidget(new QLabel(QStringLiteral("đến ngày:"), this));
    row->addWidget(m_bmNgay2);
    row->addStretch();
    InitKy();
}

// Both lists are cleared before filling, so a repeated call adds no duplicates.
void PeriodSelector::InitKy(const QDate &today)
{
    m_bmNgay1->setDate(QDate(today.year(), today.month(), 1));
    m_bmNgay2->setDate(today);
    m_bmoThang->setChecked(true);
    m_cboThang->clear();
    m_cboThang->addItems(periodItems());
    // Counts on periodItems() starting with the twelve months in order: March selects index 2.
    m_cboThang->setCurrentIndex(today.month() - 1);
    m_cboNam->clear();
    for (int y = kFirstYear; y < kFirstYear + kYearCount; ++y)
        m_cboNam->addItem(QString::number(y), y);
    const int year = today.year() - kFirstYear;
    // A year before the list selects its first entry; one past the end selects nothing (-1), and
    // GetKy then falls back to the year of today.
    m_cboNam->setCurrentIndex(year >= 0 && year < kYearCount ? year : (year < 0 ? 0 : -1));
}

Period PeriodSelector::GetKy() const
{
    Period period;
    if (m_bmoNgay->isChecked()) {
        period = periodOfRange(m_bmNgay1->date(), m_bmNgay2->date());
        period.text = m_cboThang->currentText();
    } else {
        const int year = m_cboNam->currentIndex() >= 0 ? m_cboNam->currentData().toInt() : core::today().year();
        period = periodOfItem(m_cboThang->currentIndex(), year);
    }
    // Written even though the method is const: the last period lives outside this widget, and a
    // later read replaces it.
    lastPeriod() = period;
    return period;
}

void PeriodSelector::setDateMode(bool on)
{
    (on ? m_bmoNgay : m_bmoThang)->setChecked(true);
}

// item is the zero-based index in the period list. A year not in the list makes findData return
// -1, which leaves no year chosen.
void PeriodSelector::setPeriod(int item, int year)
{
    setDateMode(false);
    m_cboThang->setCurrentIndex(item);
    m_cboNam->setCurrentIndex(m_cboNam->findData(year));
}

// Switches to range mode first, since GetKy ignores the two dates in period mode.
void PeriodSelector::setRange(const QDate &from, const QDate &to)
{
    setDateMode(true);
    m_bmNgay1->setDate(from);
    m_bmNgay2->setDate(to);
}

} // namespace stock_cash
