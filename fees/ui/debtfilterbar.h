#pragma once

#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class Sheet;
}

namespace fees {

// The row filter strip of the debt sheets: a cell click above column 4 chooses the column and its value, the
// button hides the data rows that fail the comparison and numbers the others, emptying the number shows every
// row again.
class DebtFilterBar final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DebtFilterBar)

public:
    DebtFilterBar(grid::Sheet &grid, QWidget *parent);

    int filterColumn() const { return m_column; }
    QLabel &label() const { return *m_label; }
    QComboBox &operatorBox() const { return *m_operator; }
    QLineEdit &numberBox() const { return *m_number; }
    QPushButton &button() const { return *m_button; }

    void onCellClick(int row, int col);
    void applyFilter();
    // A new load forgets the chosen column.
    void reset();

private:
    void onNumberEdited(const QString &text);

    grid::Sheet &m_grid;
    int m_column = 0;
    QLabel *m_label;
    QComboBox *m_operator;
    QLineEdit *m_number;
    QPushButton *m_button;
};

} // namespace fees
