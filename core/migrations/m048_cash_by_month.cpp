#include "core/migrations/migrations.h"

namespace core::migrations {

namespace {

// The month of a day as one number (year x 12 + month): SQLite keeps days as ISO texts.
QString sqliteMonth(const QString &day)
{
    return QStringLiteral("(CAST(substr(%1, 1, 4) AS INTEGER) * 12 + CAST(substr(%1, 6, 2) AS INTEGER))").arg(day);
}

QString pgMonth(const QString &day)
{
    return QStringLiteral("(CAST(EXTRACT(YEAR FROM %1) AS INTEGER) * 12 + CAST(EXTRACT(MONTH FROM %1) AS INTEGER))")
        .arg(day);
}

// SQLite: adds amount to the month's row of the source and form, for one row of a trigger.
QString sqliteAdd(const QString &row, int source, const QString &form, const QString &amount, const QString &when)
{
    return QStringLiteral("INSERT INTO udeQuyThang (ThangNam, Nguon, HinhThuc, SoTien) SELECT %1, %2, %3, %4 WHERE %5"
                          " ON CONFLICT (ThangNam, Nguon, HinhThuc) DO UPDATE SET SoTien = SoTien + excluded.SoTien;")
        .arg(sqliteMonth(row + QStringLiteral(".ngayCT")))
        .arg(source)
        .arg(form, amount, when);
}

QString pgAdd(const QString &row, int source, const QString &form, const QString &amount)
{
    return QStringLiteral("INSERT INTO udeQuyThang (ThangNam, Nguon, HinhThuc, SoTien) VALUES (%1, %2, %3, %4)"
                          " ON CONFLICT (ThangNam, Nguon, HinhThuc) DO UPDATE SET SoTien = udeQuyThang.SoTien + EXCLUDED.SoTien;")
        .arg(pgMonth(row + QStringLiteral(".ngayCT")))
        .arg(source)
        .arg(form, amount);
}

} // namespace

// The cash book's opening balance summed every receipt and cash voucher before its first day, a read that grew with
// every year kept. The till's movements are kept summed by month (udeQuyThang: the receipts by payment form, source
// 0; the cash vouchers in and out, source 1), written by triggers in the transaction that writes the movement, so a
// save on another workstation counts once it is committed and never twice; the opening balance reads the months
// before its first day's month from here and that month's days from the movements.
QStringList m048CashByMonth()
{
    QStringList out {
        QStringLiteral("CREATE TABLE udeQuyThang (ThangNam %INT% NOT NULL, Nguon %INT% NOT NULL,"
                       " HinhThuc VARCHAR(20) NOT NULL, SoTien %MONEY% NOT NULL,"
                       " PRIMARY KEY (ThangNam, Nguon, HinhThuc))"),
    };
    const QString receiptForm = QStringLiteral("COALESCE(%1.hinhthuc, '')");
    const QString voucherAmount = QStringLiteral("CASE WHEN %1.Thu = 1 THEN %1.SoTien ELSE -%1.SoTien END");
    // A text of a row ("%1" the row's name), or a constant.
    const auto ofRow = [](const QString &text, const QString &row) {
        return text.contains(QStringLiteral("%1")) ? text.arg(row) : text;
    };

    // SQLite: a trigger for each kind of write.
    const auto sqliteTriggers = [&](const QString &table, int source, const QString &form, const QString &amount,
                                    const QString &counted, const QString &columns) {
        const auto when = [&](const QString &row) -> QString {
            return QStringLiteral("%1.ngayCT IS NOT NULL AND %1.SoTien IS NOT NULL").arg(row)
                + (counted.isEmpty() ? QString() : QStringLiteral(" AND ") + counted.arg(row));
        };
        const auto add = [&](const QString &row, bool minus) -> QString {
            return sqliteAdd(row, source, ofRow(form, row),
                             (minus ? QStringLiteral("-(%1)") : QStringLiteral("%1")).arg(amount.arg(row)), when(row));
        };
        const QString name = table + QStringLiteral("_quythang");
        out << QStringLiteral("@sqlite CREATE TRIGGER %1_them AFTER INSERT ON %2 BEGIN %3 END")
                   .arg(name, table, add(QStringLiteral("NEW"), false))
            << QStringLiteral("@sqlite CREATE TRIGGER %1_xoa AFTER DELETE ON %2 BEGIN %3 END")
                   .arg(name, table, add(QStringLiteral("OLD"), true))
            << QStringLiteral("@sqlite CREATE TRIGGER %1_sua AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
                   .arg(name, columns, table, add(QStringLiteral("OLD"), true), add(QStringLiteral("NEW"), false));
    };
    sqliteTriggers(QStringLiteral("udeHocPhi"), 0, receiptForm, QStringLiteral("%1.SoTien"), QString(),
                   QStringLiteral("ngayCT, SoTien, hinhthuc"));
    sqliteTriggers(QStringLiteral("kvPhieuThuChi"), 1, QStringLiteral("''"), voucherAmount,
                   QStringLiteral("%1.Thu IN (0, 1)"), QStringLiteral("ngayCT, SoTien, Thu"));

    // PostgreSQL: one function a table, for each row written.
    const auto pgTrigger = [&](const QString &table, int source, const QString &form, const QString &amount,
                               const QString &counted, const QString &columns) {
        const auto when = [&](const QString &row) -> QString {
            return QStringLiteral("%1.ngayCT IS NOT NULL AND %1.SoTien IS NOT NULL").arg(row)
                + (counted.isEmpty() ? QString() : QStringLiteral(" AND ") + counted.arg(row));
        };
        const QString function = table.toLower() + QStringLiteral("_quythang");
        out << QStringLiteral("@pg CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN"
                              " IF TG_OP <> 'INSERT' THEN IF %2 THEN %3 END IF; END IF;"
                              " IF TG_OP <> 'DELETE' THEN IF %4 THEN %5 END IF; END IF;"
                              " RETURN NULL; END $body$")
                   .arg(function, when(QStringLiteral("OLD")),
                        pgAdd(QStringLiteral("OLD"), source, ofRow(form, QStringLiteral("OLD")),
                              QStringLiteral("-(%1)").arg(amount.arg(QStringLiteral("OLD")))),
                        when(QStringLiteral("NEW")),
                        pgAdd(QStringLiteral("NEW"), source, ofRow(form, QStringLiteral("NEW")),
                              amount.arg(QStringLiteral("NEW"))))
            << QStringLiteral("@pg CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF %2 ON %3 FOR EACH ROW"
                              " EXECUTE FUNCTION %1()")
                   .arg(function, columns, table);
    };
    pgTrigger(QStringLiteral("udeHocPhi"), 0, receiptForm, QStringLiteral("%1.SoTien"), QString(),
              QStringLiteral("ngayCT, SoTien, hinhthuc"));
    pgTrigger(QStringLiteral("kvPhieuThuChi"), 1, QStringLiteral("''"), voucherAmount,
              QStringLiteral("%1.Thu IN (0, 1)"), QStringLiteral("ngayCT, SoTien, Thu"));

    // What the tables hold already.
    for (const bool lite : {true, false}) {
        const auto month = lite ? sqliteMonth : pgMonth;
        const QString engine = lite ? QStringLiteral("@sqlite ") : QStringLiteral("@pg ");
        out << engine
                   + QStringLiteral("INSERT INTO udeQuyThang (ThangNam, Nguon, HinhThuc, SoTien) SELECT %1, 0,"
                                    " COALESCE(hinhthuc, ''), SUM(SoTien) FROM udeHocPhi"
                                    " WHERE ngayCT IS NOT NULL AND SoTien IS NOT NULL GROUP BY 1, 3")
                         .arg(month(QStringLiteral("ngayCT")))
            << engine
                   + QStringLiteral("INSERT INTO udeQuyThang (ThangNam, Nguon, HinhThuc, SoTien) SELECT %1, 1, '',"
                                    " SUM(CASE WHEN Thu = 1 THEN SoTien ELSE -SoTien END) FROM kvPhieuThuChi"
                                    " WHERE ngayCT IS NOT NULL AND SoTien IS NOT NULL AND Thu IN (0, 1) GROUP BY 1")
                         .arg(month(QStringLiteral("ngayCT")));
    }
    return out;
}

} // namespace core::migrations
