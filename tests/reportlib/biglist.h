/*
 * Fills a sheet model with made-up students and sets the matching report options. The two
 * functions share no state, but a report needs both: the model gives the rows, the options give
 * the title, signers and statistics text. Every value is computed from the row counter, so two
 * runs give identical lists and tests can compare exact codes, names and counts.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "grid/reportoptions.h"
#include "grid/sheetmodel.h"

// A fee list at school scale, shared by the long-report test and the report benchmark: rowCount students, every
// 500th one hidden, and a total row at the end.
namespace reporttest {

inline void fillBigList(grid::SheetModel &model, int rowCount)
{
    // Columns are addressed by position from 1 in the order added here, so inserting or moving one
    // means renumbering the setCellText calls below.
    model.AddColumn(QStringLiteral("STT"), QStringLiteral("STT"), grid::HeaderCentre, grid::AlignCentre, -1, 40);
    model.AddColumn(QStringLiteral("MAHS"), QStringLiteral("Mã HS"), grid::HeaderCentre, grid::AlignLeft, -1, 70);
    model.AddColumn(QStringLiteral("HOTEN"), QStringLiteral("Họ và tên"), grid::HeaderCentre, grid::AlignLeft, -1, 190);
    model.AddColumn(QStringLiteral("GIOITINH"), QStringLiteral("Giới tính"), grid::HeaderCentre, grid::AlignCentre, -1,
                    60, true, {}, grid::SortText, grid::EditCheck);
    model.AddColumn(QStringLiteral("LOP"), QStringLiteral("Lớp"), grid::HeaderCentre, grid::AlignCentre, -1, 50);
    model.AddColumn(QStringLiteral("HOCPHI"), QStringLiteral("Học phí"), grid::HeaderCentre, grid::AlignRight, -1, 90);
    model.AddColumn(QStringLiteral("DANOP"), QStringLiteral("Đã nộp"), grid::HeaderCentre, grid::AlignRight, -1, 90);
    const QStringList family = {QStringLiteral("Nguyễn"), QStringLiteral("Trần"), QStringLiteral("Lê"),
                                QStringLiteral("Phạm"), QStringLiteral("Đặng"), QStringLiteral("Vũ")};
    const QStringList given = {QStringLiteral("An"), QStringLiteral("Bình"), QStringLiteral("Cường"),
                               QStringLiteral("Dung"), QStringLiteral("Hà"), QStringLiteral("Yến"), QStringLiteral("Đức")};
    for (int i = 1; i <= rowCount; ++i) {
        const int r = model.AddRow();
        model.setCellText(r, 1, QString::number(i));
        // Zero-padded to five digits, so 7 gives HS00007; the PDF test matches exactly five
        // digits, which holds up to 99999 rows.
        model.setCellText(r, 2, QStringLiteral("HS%1").arg(i, 5, 10, QLatin1Char('0')));
        // Six family and seven given names share no factor, so a full name repeats only after 42
        // rows; row 1 is Trần Thị Bình.
        model.setCellText(r, 3, family.at(i % family.size()) + QStringLiteral(" Thị ") + given.at(i % given.size()));
        model.setCellText(r, 4, i % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
        // Row 7 gives 1 + 2 and 1 + 3, class 3A4.
        model.setCellText(r, 5, QStringLiteral("%1A%2").arg(1 + i % 5).arg(1 + i % 4));
        model.setCellText(r, 6, QStringLiteral("1 500 000"));
        model.setCellText(r, 7, i % 3 == 0 ? QStringLiteral("0") : QStringLiteral("1 500 000"));
        if (i % 500 == 0)
            model.setRowVisible(r, false);
    }
    // Added after the loop so that it comes last; with rowCount 0 it is the only row. It carries a
    // label and no computed sums.
    const int total = model.AddRow();
    model.setCellText(total, 3, QStringLiteral("Tổng cộng"));
    model.setSummary(true);
}

// Layout options of that list: A4 portrait, two signers, a statistics line.
inline void bigListOptions(grid::ReportLayoutOptions &o)
{
    o.Rep_tenBC = QStringLiteral("DANH SÁCH HỌC SINH NỘP HỌC PHÍ");
    // With 5000 students, 10 of them hidden, [H] prints as 4990 and [A] as 10; the total row is
    // not counted.
    o.layRep_ThongKe = QStringLiteral("Tổng số: [H]+[A] học sinh, in [H], ẩn [A].");
    o.Rep_Giamdoc = true;
    o.Rep_Giamdoc1 = QStringLiteral("HIỆU TRƯỞNG");
    o.Rep_Kythay = QString();
    o.Rep_NguoiLap2 = QStringLiteral("Trần Văn Lập");
    o.Rep_Giamdoc2 = QStringLiteral("Phạm Thị Hạnh");
}

} // namespace reporttest
