#pragma once

#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "core/result.h"
#include "grid/sheetstats.h"
#include "grid/ui/sheet.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class QChartView;

namespace core {
class Database;
class UtilityObject;
}

namespace grid {

// "Thống kê lưới dữ liệu": counts the values of up to five columns of a list grid over a row range, shows
// the counts and shares side by side with a chart, and prints them with the list. Holds its grid through a
// QPointer: when the grid goes, the window closes.
class Sheet_TK final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Sheet_TK)

public:
    explicit Sheet_TK(QWidget *parent = nullptr);
    ~Sheet_TK() override;

    // The connection for the saved column lists, the archived test and the categories; the settings file for
    // the chart type. Not owned; either may be null.
    void setServices(core::Database *db, const QString &staffCode, core::UtilityObject *utility);
    // Prints the list (ShowReport of the main window); the statistics picture file is written before the call
    // and removed after it whatever happened.
    using ListPrinter = std::function<core::Status(const SheetModel &grid)>;
    void setListPrinter(ListPrinter printer) { m_listPrinter = std::move(printer); }

    void set_vFName(const QString &name) { m_vFName = name; }
    // Starts everything: chooser, row range, result grid, the saved columns counted, the chart.
    void set_Customgrid(Sheet *grid);
    Sheet *Customgrid() const { return m_source.data(); }

    // Controls, for the window's own use and tests.
    Sheet &chooser() { return *m_chooser; }
    Sheet &result() { return *m_result; }
    QSpinBox &fromRow() { return *m_from; }
    QSpinBox &toRow() { return *m_to; }
    QCheckBox &skipArchived() { return *m_skipArchived; }
    QCheckBox &printChart() { return *m_printChart; }
    QCheckBox &printStats() { return *m_printStats; }
    QCheckBox &printList() { return *m_printList; }
    QComboBox &chartType() { return *m_chartType; }
    QLineEdit &sentence() { return *m_sentence; }
    QChartView &chartView() { return *m_chart; }

    // A tick under "Chọn" (column 3) or "Cột Xếp loại" (column 4) of a chooser row.
    void ColumnChosen(int row, int col);
    // Clears the result and every "Chọn" tick (Enter in a row box).
    void ResetStatistics();
    // Redraws the chart from the marked blocks.
    void VeBieuDo();
    // "Xem trang in".
    void printPreview();
    // The picture printed with the list for the current ticks.
    QImage statisticsPicture();

    static QString statisticsPicturePath();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window, as "Xong" does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    // Counts the columns of the chooser rows, in one pass over the list, into their blocks; the result's columns
    // are fitted after, once for all the columns counted together (fitResult).
    void countColumns(const std::vector<int> &chooserRows);
    std::vector<int> chosenRows() const;
    void fitResult();
    void saveLists();
    void setChartType(int type);
    void moveResultRow(int step);
    sheetstats::CountRange countRange() const;

    QPointer<Sheet> m_source;
    Sheet *m_chooser = nullptr;
    Sheet *m_result = nullptr;
    QWidget *m_statsArea = nullptr;
    QSpinBox *m_from = nullptr;
    QSpinBox *m_to = nullptr;
    QCheckBox *m_skipArchived = nullptr;
    QCheckBox *m_printChart = nullptr;
    QCheckBox *m_printStats = nullptr;
    QCheckBox *m_printList = nullptr;
    QLineEdit *m_sentence = nullptr;
    QComboBox *m_chartType = nullptr;
    QChartView *m_chart = nullptr;
    QWidget *m_panel = nullptr;
    core::Database *m_db = nullptr;
    core::UtilityObject *m_utility = nullptr;
    QString m_staffCode;
    QString m_vFName;
    ListPrinter m_listPrinter;
    QSet<QString> m_archived;
    bool m_archivedRead = false;
    int m_usedRows = 0;   // the result's rows the blocks have written (a block removed leaves its rows counted)
    int m_type = 1;
};

} // namespace grid
