/*
 * Filters the rows of a debt sheet on one column. A cell click records the column in m_column and
 * copies the cell's value into the number box; the button then hands column, operator and number
 * to filterRows. m_column is a position in the present layout, 0 when none is chosen, so reset()
 * belongs to each new load.
 */
#include "fees/ui/debtfilterbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/messages.h"
#include "core/numberformat.h"
#include "fees/debtsheet.h"
#include "fees/ui/debtsheetview.h"
#include "grid/ui/sheet.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

DebtFilterBar::DebtFilterBar(grid::Sheet &grid, QWidget *parent)
    : QGroupBox(parent)
    , m_grid(grid)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    m_label = new QLabel(s("Chọn cột để lọc:"), this);
    m_label->setMinimumWidth(120);
    row->addWidget(m_label);
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("cboDK"));
    for (const char *op : {"=", ">", ">=", "<", "<=", "<>"})
        m_operator->addItem(QString::fromLatin1(op));
    row->addWidget(m_operator);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("txtSo"));
    m_number->setToolTip(s("Học phí đã nộp"));
    m_number->setMaximumWidth(110);
    row->addWidget(m_number);
    m_button = new QPushButton(s("Lọc"), this);
    m_button->setObjectName(QStringLiteral("cmdLoc"));
    m_button->setToolTip(s("Lọc dữ liệu"));
    row->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &DebtFilterBar::applyFilter);
    connect(m_number, &QLineEdit::textChanged, this, &DebtFilterBar::onNumberEdited);
    connect(&m_grid, &grid::Sheet::CellClick, this, &DebtFilterBar::onCellClick);
}

void DebtFilterBar::onCellClick(int row, int col)
{
    // The first four columns and the last one cannot be chosen: with 13 columns, 5 to 12 can.
    if (col > 4 && col < m_grid.model().Columns()) {
        m_column = col;
        m_label->setText(m_grid.model().ColumnHeader(col));
        m_number->setText(core::generalNumber(m_grid.model().CellValue(row, col)));
    } else {
        m_label->setText(s("Chọn cột để lọc:"));
    }
}

void DebtFilterBar::applyFilter()
{
    if (m_column == 0) {
        core::ShowError(s("Chọn cột để lọc dữ liệu."));
        return;
    }
    filterRows(m_grid.model(), m_column, m_operator->currentText(), core::numberValue(m_number->text()));
}

void DebtFilterBar::onNumberEdited(const QString &text)
{
    // textChanged also fires when code sets the text, not only on typing, so clearing the box from
    // code shows all rows too.
    if (text.isEmpty())
        showAllRows(m_grid.model());
}

void DebtFilterBar::reset()
{
    // The operator and the number stay; only the column is forgotten.
    m_column = 0;
    m_label->setText(s("Chọn cột để lọc:"));
}

} // namespace fees
