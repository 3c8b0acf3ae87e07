/*
 * Writes one pay template and, from it, the monthly pay amounts of the staff. writePay stores the
 * template first, then walks the months up to the cut-off date and adds five amounts for each
 * staff code. The formulas in kPayItems and the arithmetic in writePay state the same calculation
 * twice, so a change to one needs the same change in the other.
 */
#include "core/database.h"
#include "tools/batchinsert.h"
#include "tools/demoschool_p.h"

namespace demo::detail {

namespace {

const QString kPayTemplate = QStringLiteral("LM01");

struct PayItem
{
    const char *code;
    const char *formula;   // empty: typed on the sheet
};

// Base pay and allowance are typed; the rest the sheet computes.
const PayItem kPayItems[] = {
    {"LL01", ""},
    {"LL02", ""},
    {"LL03", "[01]+[02]"},
    {"LL04", "[01]*105/1000"},
    {"LL05", "[03]-[04]"},
};

core::Status writeTemplate(core::Database &db)
{
    BatchInsert rows(db, QStringLiteral("kvCachTinhLuong"),
                     {QStringLiteral("MaBL"), QStringLiteral("MaCot"), QStringLiteral("stt"), QStringLiteral("congthuc"),
                      QStringLiteral("mau"), QStringLiteral("dam"), QStringLiteral("Nghien"), QStringLiteral("noChuyen")});
    int stt = 0;
    for (const PayItem &item : kPayItems) {
        const QString code = QString::fromLatin1(item.code);
        core::Status st = rows.add({kPayTemplate, code, ++stt, QString::fromLatin1(item.formula), -1,
                                    code == kNetPay ? 1 : 0, 0, 0});
        if (!st.ok())
            return st;
    }
    return rows.flush();
}

} // namespace

core::Status writePay(core::Database &db, const School &school, DemoSummary &summary)
{
    core::Status st = writeTemplate(db);
    if (!st.ok())
        return st;
    BatchInsert rows(db, QStringLiteral("kvLuongThang"),
                     {QStringLiteral("mahs"), QStringLiteral("nam"), QStringLiteral("thang"), QStringLiteral("loai"),
                      QStringLiteral("maBL"), QStringLiteral("SoTien")});
    for (int n = 0; n < demoMonths(school.options); ++n) {
        // A month that starts on the cut-off day itself still gets its pay; later months end the
        // loop.
        if (monthStart(school.options, n) > school.options.until)
            break;
        for (int k = 0; k < school.staff.size(); ++k) {
            // For k = 5: 35 % 30 = 5, so the base is 5,500,000, the allowance 500,000, the
            // insurance 577,500 and the net 5,422,500.
            const double base = 5000000 + 100000 * double(k * 7 % 30);
            const double allowance = k % 3 == 0 ? 1000000 : 500000;
            const double insurance = base * 105 / 1000;
            // The order must match kPayItems, since the index i pairs each amount with its item
            // code.
            const double amounts[] = {base, allowance, base + allowance, insurance, base + allowance - insurance};
            for (int i = 0; i < 5; ++i)
                if (!(st = rows.add({school.staff[k], demoYear(school.options, n), demoMonth(n),
                                     QString::fromLatin1(kPayItems[i].code), kPayTemplate, amounts[i]})).ok())
                    return st;
        }
    }
    st = rows.flush();
    summary.payAmounts = rows.written();
    return st;
}

} // namespace demo::detail
