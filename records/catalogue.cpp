#include "records/catalogue.h"

#include "core/coderange.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/numberformat.h"
#include "grid/sheetmodel.h"

namespace records::catalogue {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kAmountFormat = QStringLiteral("### ### ###");

bool among(const QString &kind, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds) {
        if (kind == QLatin1String(k))
            return true;
    }
    return false;
}

QString choiceText(const QList<Choice> &choices, int data)
{
    for (const Choice &c : choices) {
        if (c.data == data)
            return c.text;
    }
    return {};
}

// A stored number as a cell shows it: 0 and NULL as "".
QString weightText(const QVariant &value)
{
    const double v = value.toDouble();
    return value.isNull() || v == 0 ? QString() : core::generalNumber(v);
}

bool isSet(const QVariant &value)
{
    return !value.isNull() && value.toDouble() != 0;
}

} // namespace

core::Result<QList<Kind>> loadKinds(core::Database &db, const QString &vChucNang)
{
    auto rows = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc WHERE length(ma) = 2 ORDER BY ten")
                         + db.dialect().collateVi());
    if (!rows.ok())
        return rows.error();
    QList<Kind> out;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const QString code = r.text(i, QStringLiteral("ma"));
        if (!vChucNang.isEmpty() && !vChucNang.contains(code))
            continue;
        out << Kind {code, r.text(i, QStringLiteral("ten"))};
    }
    return out;
}

const QList<Choice> &feeKinds()
{
    static const QList<Choice> list {{s("Nội trú"), 1}, {s("Bán trú"), 2},     {s("Đồng phục"), 3},
                                     {s("Xe đưa rước"), 4}, {s("Xe Cố định"), 5}, {s("Tiền ăn"), 6}};
    return list;
}

const QList<Choice> &incomeClasses()
{
    static const QList<Choice> list {{s("Thu nhập tính thuế"), 1}, {s("Thuế TNCN phải nộp"), 2}};
    return list;
}

QList<Choice> cellChoices(const QString &kind, int column)
{
    if (kind == QLatin1String("TO") && column == ColTenE)
        return feeKinds();
    if (kind == QLatin1String("LL") && column == ColMaDN)
        return incomeClasses();
    return {};
}

void setupGrid(grid::SheetModel &grid, int gridWidth)
{
    grid.Clear(true);
    grid.setName(QStringLiteral("Grid"));
    grid.setRowCheckBoxes(true);
    // Wider than the 50 pixels of old: the row tick box shares the column.
    grid.AddColumn(QStringLiteral("ma"), s("Mã"), grid::HeaderCentre, grid::AlignLeft, -1, 70, true, {},
                   grid::SortText, grid::EditText, kCodeMaxLength, true);
    grid.AddColumn(QStringLiteral("ten"), s("Tên gọi"), grid::HeaderCentre, grid::AlignLeft, -1,
                   qMax(120, gridWidth - 520), true, {}, grid::SortText, grid::EditText, 255);
    grid.AddColumn(QStringLiteral("tenE"), s("Tên tiếng Anh"), grid::HeaderCentre, grid::AlignLeft, -1, 40, true, {},
                   grid::SortText, grid::EditText, 50);
    grid.AddColumn(QStringLiteral("trongso"), s("Trọng số"), grid::HeaderCentre, grid::AlignRight, -1,
                   grid::DefaultColumnWidth, false, {}, grid::SortNumeric, grid::EditNumber);
    grid.AddColumn(QStringLiteral("defa"), s("Mặc định"), grid::HeaderCentre, grid::AlignRight, -1,
                   grid::DefaultColumnWidth, false, {}, grid::SortText, grid::EditCheck);
    grid.AddColumn(QStringLiteral("an"), s("Ẩn"), grid::HeaderCentre, grid::AlignCentre, -1, grid::DefaultColumnWidth,
                   false, {}, grid::SortText, grid::EditCheck);
    grid.AddColumn(QStringLiteral("madn"), s("Ghi chu"), grid::HeaderCentre, grid::AlignLeft, -1, 100, true, {},
                   grid::SortText, grid::EditText);
}

void applyKindLayout(grid::SheetModel &grid, const QString &kind)
{
    // The settings of creation first.
    grid.setColumnHeader(ColTen, s("Tên gọi"));
    grid.setColumnHeader(ColTenE, s("Tên tiếng Anh"));
    grid.setColumnType(ColTenE, grid::EditText);
    grid.setColumnValueAlign(ColTenE, grid::AlignLeft);
    grid.setColumnHeader(ColTrongSo, s("Trọng số"));
    grid.setColumnFormat(ColTrongSo, QString());
    grid.setColumnSortType(ColTrongSo, grid::SortNumeric);
    grid.setColumnHeader(ColDefa, s("Mật định"));
    grid.setColumnType(ColDefa, grid::EditCheck);
    grid.setColumnHeader(ColAn, s("Ẩn"));
    grid.setColumnHeader(ColMaDN, s("Ghi chu"));
    grid.setColumnType(ColMaDN, grid::EditText);
    grid.setColumnFormat(ColMaDN, QString());
    grid.setColumnSortType(ColMaDN, grid::SortText);
    grid.setColumnValueAlign(ColMaDN, grid::AlignLeft);
    grid.setColumnVisible(ColMaDN, false);

    if (kind == QLatin1String("HB")) {
        grid.setColumnHeader(ColTen, s("Mức học bổng"));
        grid.setColumnHeader(ColTrongSo, s("Điểm"));
    } else if (kind == QLatin1String("LL")) {
        grid.setColumnHeader(ColDefa, s("Tổng chi"));
        grid.setColumnHeader(ColMaDN, s("Loại"));
        grid.setColumnType(ColMaDN, grid::EditList);
        grid.setColumnHeader(ColTenE, s("Định dạng"));
        grid.setColumnValueAlign(ColTenE, grid::AlignCentre);
    } else if (kind == QLatin1String("BV")) {
        grid.setColumnHeader(ColTen, s("Tên Bệnh viên"));
        grid.setColumnHeader(ColTenE, s("Địa chỉ"));
    } else if (among(kind, {"TX", "AN"})) {
        grid.setColumnHeader(ColTrongSo, s("Đơn giá"));
        grid.setColumnFormat(ColTrongSo, kAmountFormat);
    } else if (kind == QLatin1String("VU")) {
        grid.setColumnHeader(ColTen, s("Tên hàng"));
        grid.setColumnHeader(ColTenE, s("Mã viết tắt"));
        grid.setColumnHeader(ColTrongSo, s("Đơn giá nhập"));
        grid.setColumnFormat(ColTrongSo, kAmountFormat);
        grid.setColumnHeader(ColMaDN, s("Đơn giá xuất"));
        grid.setColumnType(ColMaDN, grid::EditNumber);
        grid.setColumnFormat(ColMaDN, kAmountFormat);
        grid.setColumnSortType(ColMaDN, grid::SortNumeric);
        grid.setColumnValueAlign(ColMaDN, grid::AlignCentre);
    } else if (kind == QLatin1String("DO")) {
        grid.setColumnHeader(ColTrongSo, s("Miễn giảm"));
    } else if (among(kind, {"TH", "CH"})) {
        grid.setColumnHeader(ColTrongSo, s("Số tiền"));
        grid.setColumnFormat(ColTrongSo, kAmountFormat);
        grid.setColumnHeader(ColDefa, s("Tính vào lương"));
        grid.setColumnType(ColDefa, grid::EditCheck);
    } else if (among(kind, {"TO", "T9"})) {
        grid.setColumnHeader(ColTenE, s("Loại"));
        grid.setColumnType(ColTenE, grid::EditList);
        grid.setColumnHeader(ColTrongSo, s("Định mức"));
        grid.setColumnFormat(ColTrongSo, kAmountFormat);
        grid.setColumnHeader(ColAn, s("Ko Bắt buộc"));
    }

    grid.setColumnVisible(ColMa, true);
    grid.setColumnVisible(ColTen, true);
    grid.setColumnVisible(ColTenE, among(kind, {"LL", "T9", "TO", "CT", "BV", "VU", "H9", "CD", "HT", "DT", "HA"}));
    grid.setColumnVisible(ColTrongSo, among(kind, {"AN", "TX", "CH", "TH", "VU", "H9", "CT", "KC", "HA", "KL", "HS",
                                                   "RL", "TO", "CO", "DO", "HB", "TU", "HT", "KD", "CD", "LD"}));
    grid.setColumnVisible(ColDefa, among(kind, {"LL", "CH", "L1", "H1", "BV", "H9", "QT", "VT", "LP", "TG", "PC", "DO",
                                                "DT", "CO", "CV", "HT", "TI"}));
    grid.setColumnVisible(ColAn, among(kind, {"T9", "TO", "KC", "KD"}));
    grid.setColumnVisible(ColMaDN, among(kind, {"LL", "VU"}));
}

QString HienChuThich(const QString &kind)
{
    QStringList lines;
    if (kind == QLatin1String("KL"))
        lines << s("1. Trọng số=1: Buộc thôi học.") << s("2. Trọng số=2: Đình chỉ học tập.")
              << s("3. Trọng số=3: Cảnh cáo") << s("4. Trọng số=4: Khiển trách");
    else if (kind == QLatin1String("KC"))
        lines << s("1. Trọng số=1: Công thức sơ cấp dạng: TBHS + THI*3.")
              << s("2. Trọng số=2: Công thức không cho phép thêm cột HS.");
    else if (kind == QLatin1String("LD"))
        lines << s("1. Trọng số=10: Đình chỉ học tập có thời hạn. SV/HS vẫn được nhập điểm.");
    else if (kind == QLatin1String("TO"))
        lines << s("1. Ma=TOAN: Định nghĩa tiền ăn tính theo ngày.");
    QString out;
    for (const QString &line : lines)
        out += QLatin1Char('\n') + line;
    return out;
}

core::Status LoadTieuThuc(core::Database &db, grid::SheetModel &grid, const QString &kind, LoadedRows *loaded)
{
    if (kind.isEmpty())
        return {};
    applyKindLayout(grid, kind);
    auto rows = db.query(QStringLiteral("SELECT ID, ma, ten, tenE, trongso, Defa, an, MaDN, stt, ")
                             + core::stampSelect()
                             + QStringLiteral(" FROM udeTieuthuc WHERE ") + core::codeRangeSql(db.dialect(), u"ma", u"kind")
                             + QStringLiteral(" AND length(ma) > :n ORDER BY stt, ma"),
                         core::withCodeRange({{QStringLiteral(":n"), int(kind.size())}}, u"kind", kind));
    grid::FillScope fill(grid);
    grid.Clear();
    if (!rows.ok())
        return rows.error();
    core::Lookups lookups(db);
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const qint64 id = r.value(i, QStringLiteral("ID")).toLongLong();
        const int row = grid.AddRow(-1, {}, id);
        if (loaded)
            loaded->insert(id, loadedRow(r, i));
        const QString ma = r.text(i, QStringLiteral("ma"));
        grid.setCellText(row, ColMa, ma);
        grid.setCellText(row, ColTen, r.text(i, QStringLiteral("ten")));
        const QString tenE = r.text(i, QStringLiteral("tenE"));
        if (kind == QLatin1String("TO")) {
            const int feeKind = tenE.toInt();
            const QString name = choiceText(feeKinds(), feeKind);
            grid.setCellText(row, ColTenE, name.isEmpty() ? tenE : name);
            grid.setCellData(row, ColTenE, feeKind);
        } else {
            grid.setCellText(row, ColTenE, tenE);
        }
        const QVariant weight = r.value(i, QStringLiteral("trongso"));
        if (kind == QLatin1String("T8") && isSet(weight)) {
            QString code;
            grid.setCellText(row, ColTrongSo,
                             lookups.GetTenTieuThucTheoTrongSo(QStringLiteral("CD"), weight.toInt(), code));
            grid.setCellData(row, ColTrongSo, weight.toInt());
        } else {
            grid.setCellText(row, ColTrongSo, weightText(weight));
        }
        grid.setCellText(row, ColDefa, isSet(r.value(i, QStringLiteral("Defa"))) ? QStringLiteral("1") : QString());
        grid.setCellText(row, ColAn, isSet(r.value(i, QStringLiteral("an"))) ? QStringLiteral("1") : QString());
        const QString maDN = r.text(i, QStringLiteral("MaDN"));
        if (kind == QLatin1String("LL")) {
            grid.setCellText(row, ColMaDN, choiceText(incomeClasses(), maDN.toInt()));
            grid.setCellData(row, ColMaDN, maDN.toInt());
        } else {
            grid.setCellText(row, ColMaDN, maDN);
        }
        if (ma == QLatin1String("TOAN"))
            grid.setRowBackColor(row, kDailyRateColor);
    }
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        return looked.error();
    return {};
}

} // namespace records::catalogue
