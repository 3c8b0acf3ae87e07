/*
 * Builds the HTML pay slip of one staff member for one month and keeps a short history of mail
 * subjects in udeConfig. The slip grows as a single string: the note first, then, unless only the
 * note is wanted, a table of the stored amounts. Before that table is built, every template the
 * amounts were saved under has to compile, and one fault stops the whole slip. Names, notes and
 * formulas are escaped on their way into the page. Subjects share a name prefix, by which they are
 * listed and trimmed.
 */
#include "payroll/payslip.h"

#include <QRegularExpression>

#include "core/config.h"
#include "core/database.h"
#include "core/lookups.h"
#include "core/numberformat.h"
#include "payroll/payformula.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Exactly 12 characters long, the length the SQL below cuts from VarName. Change the prefix and
// the number 12 in those statements together, or no subject will be found.
const QString kSubjectPrefix = QStringLiteral("email_tieude");
const QString kCell = QStringLiteral("        <td style='border: 1px solid #008000'>");
const QString kAmountCell = QStringLiteral("        <td style='border: 1px solid #008000;text-align: right;font-weight:bold'>");

// Neither argument is escaped, so both must be literals from this code.
QString headerCell(const char *width, const char *caption)
{
    return QStringLiteral("        <td style='width: %1; border: 1px solid #008000; text-align: center'>")
               .arg(QLatin1String(width))
           + s(caption) + QStringLiteral("</td>");
}

} // namespace

// Works through the text once, character by character, so the ampersand of a replacement is not
// escaped again: "a<b" becomes "a&lt;b". Both kinds of quote are replaced too, since the page's
// attributes are quoted with them.
QString htmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

// Escapes the whole note first and then turns a short list of tags back, so whatever the pattern
// does not know remains visible text. "<B>x</B><script>" becomes "<b>x</b>&lt;script&gt;". A
// literal "&lt;b&gt;" in the note has its ampersands escaped and no longer fits the pattern, so it
// does not turn into a tag. Tags are not paired: an unclosed one is passed on unclosed.
QString noteHtml(const QString &note)
{
    // Only bare tags of the list come back; a tag with attributes ("<b onclick=...>") stays escaped.
    static const QRegularExpression allowed(QStringLiteral("&lt;(/?)(b|i|u|strong|em|p|center|br)\\s*(/?)&gt;"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString escaped = htmlEscape(note);
    QString out;
    qsizetype last = 0;
    auto it = allowed.globalMatch(escaped);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(escaped).mid(last, m.capturedStart() - last);
        const QString tag = m.captured(2).toLower();
        // Every spelling of br ends up as "<br />", "</br>" included. Other tags keep a leading
        // slash and lose a trailing one, so "<b/>" becomes "<b>".
        if (tag == QLatin1String("br"))
            out += QStringLiteral("<br />");
        else
            out += QLatin1Char('<') + m.captured(1) + tag + QLatin1Char('>');
        last = m.capturedEnd();
    }
    // The text after the last tag; without any match this is the entire escaped note.
    out += QStringView(escaped).mid(last);
    return out;
}

// Tests whether the formulas of a template compile, without computing an amount. Columns are
// numbered in the template's order, formulas are translated against those numbers, and any faults
// come back as one error that names the template and its columns.
core::Status templateComputes(core::Database &db, const QString &maBL)
{
    // The left join keeps a column whose item has no entry in udeTieuthuc; it is then named by its
    // code alone.
    auto rows = db.query(QStringLiteral("SELECT c.MaCot, c.congthuc, t.ten FROM kvCachTinhLuong c"
                                        " LEFT JOIN udeTieuthuc t ON t.ma = c.MaCot WHERE c.MaBL = :bl ORDER BY c.stt, c.ID"),
                         {{QStringLiteral(":bl"), maBL}});
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    std::vector<ItemColumn> columns;
    // One slot more than there are columns, because they are numbered from 1: three columns need
    // four slots, and slot 0 stays empty.
    std::vector<QString> names(size_t(r.size()) + 1);
    for (int i = 0; i < r.size(); ++i) {
        columns.push_back({i + 1, r.text(i, QStringLiteral("MaCot"))});
        names[size_t(i) + 1] = r.text(i, QStringLiteral("ten")) + QStringLiteral(" (") + columns.back().key + QLatin1Char(')');
    }
    std::vector<QString> formulas(size_t(r.size()) + 1);
    int references = 0;
    // A loop of its own, since a formula may refer to a column further down and the list of
    // columns must be complete first. A blank formula leaves its slot empty.
    for (int i = 0; i < r.size(); ++i)
        if (const QString f = r.text(i, QStringLiteral("congthuc")); !f.trimmed().isEmpty())
            formulas[size_t(i) + 1] = ChuyenCongThuc(f, columns, references);
    PayFormulas compiled;
    compiled.compile(formulas, names);
    if (compiled.faults().empty())
        return {};
    return core::Error {0, s("Bảng lương %1: ").arg(maBL) + faultsText(compiled.faults(), names)};
}

// Returns the complete page, or the first error met and no page at all. With noteOnly set, the
// database is not queried.
core::Result<QString> GetNoiDungLuong(core::Database &db, const PayslipRequest &request)
{
    QString html = QStringLiteral("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN' "
                                  "'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>"
                                  " <HTML xmlns='http://www.w3.org/1999/xhtml'>"
                                  "<HEAD><META http-equiv='Content-Type' content='text/html; charset=utf-8' /></HEAD>"
                                  "<TITLE>Page On Load</TITLE><BODY><center>");
    html += noteHtml(request.note);
    if (!request.noteOnly) {
        // Amounts saved under a template that cannot compute a column are not mailed as the month's pay.
        auto templates = db.query(QStringLiteral("SELECT DISTINCT MaBL FROM kvLuongThang WHERE mahs = :m AND thang = :t"
                                                 " AND Nam = :n AND MaBL IS NOT NULL"),
                                  {{QStringLiteral(":m"), request.mahs},
                                   {QStringLiteral(":t"), request.thang},
                                   {QStringLiteral(":n"), request.nam}});
        if (!templates.ok())
            return templates.error();
        // The month may hold rows saved under several templates, and each of them has to pass.
        for (int i = 0; i < templates.value().size(); ++i)
            if (core::Status computes = templateComputes(db, templates.value().text(i, QStringLiteral("MaBL"))); !computes.ok())
                return computes.error();
        // The inner join drops rows without a template, such as the note, and items that the
        // template no longer lists. The rows follow the template's order.
        auto lines = db.query(QStringLiteral("SELECT l.Loai, l.SoTien, c.congthuc FROM kvLuongThang l"
                                             " JOIN kvCachTinhLuong c ON c.MaBL = l.MaBL AND c.MaCot = l.Loai"
                                             " WHERE l.mahs = :m AND l.thang = :t AND l.Nam = :n"
                                             " ORDER BY c.stt, c.ID"),
                              {{QStringLiteral(":m"), request.mahs},
                               {QStringLiteral(":t"), request.thang},
                               {QStringLiteral(":n"), request.nam}});
        if (!lines.ok())
            return lines.error();
        html += QStringLiteral("<br /><P><B>") + htmlEscape(request.schoolName) + QStringLiteral("</B><br />")
                + htmlEscape(request.schoolAddress) + QStringLiteral("</P>");
        html += QStringLiteral("<B><span style='font-size:26px'>") + s("THÔNG BÁO") + QStringLiteral("</span><br />")
                + s("Lương tháng: ") + QString::number(request.thang) + QLatin1Char('/') + QString::number(request.nam)
                + QStringLiteral("<br />") + s("Cán bộ/Giáo viên: ") + htmlEscape(request.staffName)
                + QStringLiteral("<br /></B>");
        html += QStringLiteral("<table style='width: 500Px'  style='border-width: 2px;border-style: solid;' "
                               "cellpadding='0' cellspacing='0'>\n");
        html += QStringLiteral("    <tr style=' background-color: #CCCC00;  font-weight:bold'>\n")
                + headerCell("30Px", "Mã") + QLatin1Char('\n') + headerCell("210Px", "Khoản") + QLatin1Char('\n')
                + headerCell("130Px", "Cách tính") + QLatin1Char('\n') + headerCell("130Px", "Giá trị")
                + QStringLiteral("\n    </tr>\n");
        core::Lookups lookups(db);
        const core::QueryResult &r = lines.value();
        for (int i = 0; i < r.size(); ++i) {
            const QVariant amount = r.value(i, QStringLiteral("SoTien"));
            // Empty and zero amounts get no line on the slip.
            if (amount.isNull() || amount.toDouble() == 0)
                continue;
            const QString code = r.text(i, QStringLiteral("Loai"));
            html += QStringLiteral("    <tr>\n");
            // Shows four characters from the third on, so "AB1234X" gives "1234"; a code of two
            // characters or fewer leaves the cell empty.
            html += kCell + htmlEscape(code.mid(2, 4)) + QStringLiteral("</td>\n");
            html += kCell + htmlEscape(lookups.GetTenTieuThuc(code)) + QStringLiteral("&nbsp;</td>\n");
            // The formula as entered in the template, not the translated form used for the check.
            html += kCell + htmlEscape(r.text(i, QStringLiteral("congthuc"))) + QStringLiteral("&nbsp;</td>\n");
            html += kAmountCell + htmlEscape(core::formatNumber(amount.toDouble(), QStringLiteral("### ### ###")))
                    + QStringLiteral("&nbsp;</td>\n");
            html += QStringLiteral("    </tr>\n");
        }
        // The lookups in the loop return plain text and cannot report an error there. Asking once
        // at the end keeps a slip with missing item names from being returned.
        if (core::Status looked = lookups.takeFailure(); !looked.ok())
            return looked.error();
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</center></BODY></HTML>");
    return html;
}

// Lists the subjects newest first, each with its stamp, which is the setting's name without the
// prefix: "email_tieudeX1" gives "X1".
core::Result<QList<SubjectEntry>> LoadTieuDe(core::Database &db)
{
    auto rows = db.query(QStringLiteral("SELECT VarName, VarValue FROM udeConfig WHERE substr(VarName, 1, 12) = :p"
                                        " ORDER BY ID DESC"),
                         {{QStringLiteral(":p"), kSubjectPrefix}});
    if (!rows.ok())
        return rows.error();
    QList<SubjectEntry> out;
    const core::QueryResult &r = rows.value();
    // The limit counts rows read, so an empty subject uses up a place and the list can be shorter
    // than the limit.
    for (int i = 0; i < r.size() && i < kSubjectHistory; ++i) {
        const QString subject = r.text(i, QStringLiteral("VarValue"));
        if (subject.isEmpty())
            continue;
        out.append({subject, r.text(i, QStringLiteral("VarName")).mid(kSubjectPrefix.size())});
    }
    return out;
}

// Saving comes before trimming, so that the new subject is already among the rows when the newest
// are picked. Using a stamp again addresses the same setting name.
core::Status SaveTieuDe(core::Database &db, const QString &subject, const QString &stamp)
{
    core::Config config(db, QString());
    if (core::Status saved = config.SaveConfigShared(kSubjectPrefix + stamp, subject); !saved.ok())
        return saved;
    // The inner query picks the newest IDs among the subjects, and the rest are deleted. The
    // prefix test of the outer statement is vital: without it, every other setting in udeConfig
    // would fall under NOT IN and be deleted.
    auto purged = db.exec(QStringLiteral("DELETE FROM udeConfig WHERE substr(VarName, 1, 12) = :p AND ID NOT IN"
                                         " (SELECT ID FROM (SELECT ID FROM udeConfig WHERE substr(VarName, 1, 12) = :p2"
                                         " ORDER BY ID DESC LIMIT %1) newest)")
                              .arg(kSubjectHistory),
                          {{QStringLiteral(":p"), kSubjectPrefix}, {QStringLiteral(":p2"), kSubjectPrefix}});
    if (!purged.ok())
        return purged.error();
    return {};
}

} // namespace payroll
