#include "fees/receiptsave.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "core/activitylog.h"
#include "core/config.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/textcheck.h"

namespace fees {

namespace {

core::Error refusal(ReceiptRefusal kind, const QString &message = {})
{
    return core::Error {int(kind), message};
}

} // namespace

namespace {

// The kinds of the receipts' locks on a server: a book's number (lockBook's 52111), a student's receipts.
constexpr int kBookLockKind = 52111;
constexpr int kStudentLockKind = 52115;

} // namespace

core::Status lockBook(core::Database &db, const QString &book)
{
    if (db.engine() == core::Engine::Postgres) {
        return db.lock({{kBookLockKind, bookKey(book)}});
    }
    auto touched = db.exec(QStringLiteral("UPDATE udeHocPhi SET ID = ID WHERE 0 = 1"));
    return touched.ok() ? core::Status() : core::Status(touched.error());
}

namespace {

// The book's lock (lockBook's), then the student's: two saves for one student take turns, so that the later one
// sees the lines of the earlier. On a server the transaction takes both as it begins, with no round trip of their
// own; on SQLite a transaction is the one writer already.
QList<core::AdvisoryLock> bookAndStudentLocks(const QString &book, const QString &mahs)
{
    return {{kBookLockKind, bookKey(book)}, {kStudentLockKind, mahs}};
}

// What the save reads under the locks when its receipt could not be inserted as it stood (insertIfFree), or before
// it rewrites a kept one: the receipt stored under the draft's key (none for a draft without one), whether the
// draft's number is taken in its book, and the server's time for the log line, in one statement. So > 0 (numbers below 1 never get here) lets the book's partial unique index serve the count.
struct Stored
{
    std::optional<SavedReceipt> draft;
    bool numberTaken = false;
    QDateTime serverTime;
};
core::Result<Stored> readStored(core::Database &db, const ReceiptDraft &draft, bool keyed)
{
    auto r = db.query(QStringLiteral("SELECT d.ID, d.So, d.soct,"
                                     " (SELECT COUNT(*) FROM udeHocPhi WHERE COALESCE(Quyen, '') = :book AND So = :so"
                                     " AND So > 0) AS taken, ")
                          + db.dialect().now()
                          + QStringLiteral(" AS servertime"
                                           " FROM (SELECT 1 AS one) x LEFT JOIN udeHocPhi d ON d.DraftKey = :k"),
                      {{QStringLiteral(":k"), keyed ? QVariant(draft.draftKey) : QVariant(QMetaType::fromType<QString>())},
                       {QStringLiteral(":book"), bookKey(draft.book.book)}, {QStringLiteral(":so"), draft.so}});
    if (!r.ok())
        return r.error();
    Stored stored;
    const core::QueryResult &q = r.value();
    stored.serverTime = core::serverDateOf(q.isEmpty() ? QVariant() : q.value(0, QStringLiteral("servertime")));
    if (q.isEmpty())
        return stored;
    stored.numberTaken = q.value(0, QStringLiteral("taken")).toLongLong() > 0;
    if (!q.value(0, QStringLiteral("ID")).isNull()) {
        SavedReceipt found;
        found.id = q.value(0, QStringLiteral("ID")).toLongLong();
        found.so = q.value(0, QStringLiteral("So")).toLongLong();
        found.soct = q.text(0, QStringLiteral("soct"));
        found.alreadyStored = true;
        stored.draft = found;
    }
    return stored;
}

// The receipt stored under the draft's key, if any.
core::Result<std::optional<SavedReceipt>> storedDraft(core::Database &db, const QString &key)
{
    auto r = db.query(QStringLiteral("SELECT ID, So, soct FROM udeHocPhi WHERE DraftKey = :k"),
                      {{QStringLiteral(":k"), key}});
    if (!r.ok())
        return r.error();
    if (r.value().isEmpty())
        return std::optional<SavedReceipt>();
    SavedReceipt stored;
    stored.id = r.value().value(0, QStringLiteral("ID")).toLongLong();
    stored.so = r.value().value(0, QStringLiteral("So")).toLongLong();
    stored.soct = r.value().text(0, QStringLiteral("soct"));
    stored.alreadyStored = true;
    return std::optional<SavedReceipt>(stored);
}

// Who made a receipt line or header (column `account` of alias `a`): the staff person's name, else the account.
QString makerName(const QString &column)
{
    return QStringLiteral("COALESCE((SELECT MIN(g.HoTen) FROM udeHosoGV g WHERE upper(g.account) = upper(")
        + column + QStringLiteral(") AND g.HoTen <> ''), ") + column + QLatin1Char(')');
}

QString paidOnText(const QString &soct, const QString &who, const QVariant &day)
{
    return QStringLiteral("phiếu ") + soct + QStringLiteral(" do ") + who + QStringLiteral(" lập ngày ")
        + storedDay(day).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('.');
}

// The items the form showed unpaid that receipt lines stored since have paid (other than those of the receipt
// except, kept or being written), one line each; none when none has been.
core::Result<QStringList> itemsPaidSince(core::Database &db, const ReceiptDraft &draft, const QList<ReceiptLine> &lines,
                                         qint64 except)
{
    core::Params params {{QStringLiteral(":m"), draft.entry.mahs}, {QStringLiteral(":kept"), except}};
    QStringList items;
    for (const ReceiptLine &line : lines) {
        if (!line.unpaidWhenLoaded)
            continue;
        const QString n = QString::number(items.size());
        items << QStringLiteral("(upper(l.khoan) = upper(:k%1) AND l.dot = :d%1 AND l.nam = :n%1)").arg(n);
        params.insert(QStringLiteral(":k") + n, line.khoan);
        params.insert(QStringLiteral(":d") + n, line.dot);
        params.insert(QStringLiteral(":n") + n, line.nam);
    }
    if (items.isEmpty())
        return QStringList();
    auto r = db.query(QStringLiteral("SELECT l.khoan, l.dot, l.nam, l.soct, l.ngayCT, ") + makerName(QStringLiteral("l.nhanvien"))
                          + QStringLiteral(" AS nguoi, (SELECT MIN(t.ten) FROM udeTieuthuc t WHERE t.ma = l.khoan) AS ten"
                                           " FROM udeChitietHP l WHERE l.MaHS = :m"
                                           " AND (l.idPhieu IS NULL OR l.idPhieu <> :kept) AND (")
                          + items.join(QStringLiteral(" OR ")) + QStringLiteral(") ORDER BY l.ID"),
                      params);
    if (!r.ok())
        return r.error();
    const core::QueryResult &q = r.value();
    QStringList paid;
    for (int i = 0; i < q.size(); ++i) {
        const QString name = q.text(i, QStringLiteral("ten"));
        paid << (name.isEmpty() ? q.text(i, QStringLiteral("khoan")) : name) + QStringLiteral(" tháng ")
                + q.text(i, QStringLiteral("dot")) + QLatin1Char('/') + q.text(i, QStringLiteral("nam")) + QStringLiteral(": ")
                + paidOnText(q.text(i, QStringLiteral("soct")), q.text(i, QStringLiteral("nguoi")),
                             q.value(i, QStringLiteral("ngayCT")));
    }
    return paid;
}

// The old debt the form shows beyond what the student owes now (derived again over the entry's month list,
// leaving out the receipt except), with the receipts of the student stored since the form read it; none when
// the form's old debt is still owed. collected takes the months the form's old debt covers as derived now.
core::Result<QStringList> oldDebtPaidSince(core::Database &db, const ReceiptDraft &draft, qint64 except,
                                           QList<DueMonth> &collected)
{
    const ReceiptEntry &entry = draft.entry;
    const double shown = wholeDong(entry.oldDebt);
    collected.clear();
    if (shown <= 0)
        return QStringList();
    auto due = oldDebtDue(db, entry.monthList, entry.mahs, entry.thang, entry.nam, except);
    if (!due.ok())
        return due.error();
    collected = debtMonthsCollected(due.value().months, shown);
    const double now = wholeDong(due.value().amount);
    if (now >= shown)
        return QStringList();
    const QString months = debtMonthsText(entry.debtMonths);
    QStringList paid {QStringLiteral("Nợ cũ") + (months.isEmpty() ? QString() : QStringLiteral(" tháng ") + months)
                      + QStringLiteral(" trên phiếu là ") + core::moneyText(shown) + QStringLiteral(", nay chỉ còn ")
                      + core::moneyText(std::max(now, 0.0)) + QLatin1Char('.')};
    auto r = db.query(QStringLiteral("SELECT h.soct, h.ngayCT, ") + makerName(QStringLiteral("h.NhanVien"))
                          + QStringLiteral(" AS nguoi FROM udeHocPhi h WHERE h.mahs = :m AND h.ID > :seen"
                                           " AND h.ID <> :except ORDER BY h.ID"),
                      {{QStringLiteral(":m"), entry.mahs}, {QStringLiteral(":seen"), entry.seenUpTo},
                       {QStringLiteral(":except"), except}});
    if (!r.ok())
        return r.error();
    for (int i = 0; i < r.value().size(); ++i)
        paid << QStringLiteral("Đã thu ở ") + paidOnText(r.value().text(i, QStringLiteral("soct")),
                                                       r.value().text(i, QStringLiteral("nguoi")),
                                                       r.value().value(i, QStringLiteral("ngayCT")));
    return paid;
}

// The question about what the form showed unpaid and was collected since (items and old debt); "" when nothing.
// debtMonths takes the months of old debt the form collects as derived now.
core::Result<QString> paidSinceQuestion(core::Database &db, const ReceiptDraft &draft, const QList<ReceiptLine> &lines,
                                        qint64 except, QList<DueMonth> &debtMonths)
{
    auto items = itemsPaidSince(db, draft, lines, except);
    if (!items.ok())
        return items.error();
    auto debt = oldDebtPaidSince(db, draft, except, debtMonths);
    if (!debt.ok())
        return debt.error();
    if (items.value().isEmpty() && debt.value().isEmpty())
        return QString();
    QString question = QStringLiteral("Trong lúc lập phiếu này, khoản đánh dấu chưa thu đã được thu ở phiếu khác:");
    for (const QString &line : items.value() + debt.value())
        question += QStringLiteral("\n- ") + line;
    return QString(question + QStringLiteral("\nBạn có muốn thu lại không?"));
}

// The money of the receipt id as stored.
core::Result<ReceiptContent> storedContent(core::Database &db, qint64 id)
{
    auto header = db.query(QStringLiteral("SELECT mahs, dot, nam, SoTien FROM udeHocPhi WHERE ID = :id"),
                           {{QStringLiteral(":id"), id}});
    if (!header.ok())
        return header.error();
    ReceiptContent content;
    if (header.value().isEmpty())
        return content;
    content.mahs = header.value().text(0, QStringLiteral("mahs"));
    content.thang = header.value().value(0, QStringLiteral("dot")).toInt();
    content.nam = header.value().value(0, QStringLiteral("nam")).toInt();
    content.sotien = header.value().value(0, QStringLiteral("SoTien")).toDouble();
    auto lines = db.query(QStringLiteral("SELECT l.khoan, l.sotien, l.dot, l.nam, l.BenhVien,"
                                         " (SELECT MIN(t.ten) FROM udeTieuthuc t WHERE t.ma = l.khoan) AS ten"
                                         " FROM udeChitietHP l WHERE l.idPhieu = :id ORDER BY l.ID"),
                          {{QStringLiteral(":id"), id}});
    if (!lines.ok())
        return lines.error();
    const core::QueryResult &q = lines.value();
    for (int i = 0; i < q.size(); ++i) {
        ReceiptLine line;
        line.khoan = q.text(i, QStringLiteral("khoan"));
        line.ten = q.text(i, QStringLiteral("ten"));
        line.sotien = q.value(i, QStringLiteral("sotien")).toDouble();
        line.dot = q.value(i, QStringLiteral("dot")).toInt();
        line.nam = q.value(i, QStringLiteral("nam")).toInt();
        line.benhvien = q.text(i, QStringLiteral("BenhVien"));
        content.lines.append(line);
    }
    return content;
}

ReceiptContent draftContent(const ReceiptDraft &draft, const QList<ReceiptLine> &lines, double sotien)
{
    return {draft.entry.mahs, draft.entry.thang, draft.entry.nam, sotien, lines};
}

// The receipt stored under the draft's key, its money and the draft's beside it.
core::Result<SavedReceipt> comparedWithDraft(core::Database &db, SavedReceipt found, const ReceiptDraft &draft,
                                             const QList<ReceiptLine> &lines, double sotien)
{
    auto content = storedContent(db, found.id);
    if (!content.ok())
        return content.error();
    found.stored = content.value();
    found.formContent = draftContent(draft, lines, sotien);
    found.differs = !sameContent(found.stored, found.formContent);
    return found;
}

// The number the receipt gets, decided under the book's lock: the draft's unless taken is set.
core::Result<qint64> takeNumber(core::Database &db, const ReceiptDraft &draft, bool taken)
{
    if (!taken)
        return draft.so;
    if (!draft.proposed)
        return refusal(ReceiptRefusal::NumberTaken, QStringLiteral("Số chứng từ ")
                                                        + receiptNumberText(draft.book.book, draft.so)
                                                        + QStringLiteral(" đã tồn tại."));
    auto top = highestNumber(db, draft.book.book);
    if (!top.ok())
        return top.error();
    const qint64 next = top.value() + 1;
    const NumberCheck check = KtrasoCT(draft.book, next);
    if (!check.ok)
        return refusal(ReceiptRefusal::NumberRange, check.info);
    return next;
}

// The typed texts against their columns: the note and the attached papers (long texts), the book code and
// the receipt number it makes (50 characters each).
core::Status checkTexts(const ReceiptDraft &draft)
{
    const struct
    {
        QString text;
        core::TextField field;
    } texts[] = {
        {draft.ghichu, {QStringLiteral("Ghi chú"), 0, false}},
        {draft.ctukem, {QStringLiteral("CTừ theo"), 0, false}},
        {draft.book.book, {QStringLiteral("Quyển sổ"), 50, false}},
        {receiptNumberText(draft.book.book, draft.so), {QStringLiteral("Số CT"), 50, false}},
    };
    for (const auto &t : texts) {
        if (core::Status st = core::CheckInputText(t.text, t.field); !st.ok())
            return st;
    }
    return {};
}

core::Params headerValues(const ReceiptDraft &draft, const QString &account, double sotien, qint64 so,
                          const QString &soct)
{
    const ReceiptEntry &entry = draft.entry;
    return {{QStringLiteral(":soct"), soct},
            {QStringLiteral(":ngayct"), draft.ngayct},
            {QStringLiteral(":mahs"), entry.mahs},
            {QStringLiteral(":hocky"), entry.thang + 12 * entry.nam},
            {QStringLiteral(":ghichu"), draft.ghichu},
            {QStringLiteral(":nhanvien"), account},
            {QStringLiteral(":ctukem"), draft.ctukem},
            {QStringLiteral(":hinhthuc"), draft.hinhthuc},
            {QStringLiteral(":sotien"), sotien},
            {QStringLiteral(":so"), so},
            {QStringLiteral(":quyen"), bookKey(draft.book.book)},
            {QStringLiteral(":dot"), entry.thang},
            {QStringLiteral(":nam"), entry.nam}};
}

// The new receipt's row, by column.
QVariantMap headerRow(const ReceiptDraft &draft, const QString &account, double sotien, qint64 so, const QString &soct)
{
    const core::Params values = headerValues(draft, account, sotien, so, soct);
    QVariantMap row;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key().mid(1), it.value());
    row.insert(QStringLiteral("Thu"), 1);
    row.insert(QStringLiteral("DraftKey"),
               draft.draftKey.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(draft.draftKey));
    return row;
}

core::Result<qint64> writeHeader(core::Database &db, const ReceiptDraft &draft, const QString &account, double sotien,
                                 qint64 so, const QString &soct)
{
    if (draft.keptId != 0) {
        core::Params values = headerValues(draft, account, sotien, so, soct);
        values.insert(QStringLiteral(":id"), draft.keptId);
        auto rewritten = db.exec(QStringLiteral("UPDATE udeHocPhi SET soct = :soct, ngayCT = :ngayct, mahs = :mahs,"
                                                " hocky = :hocky, Thu = 1, GhiChu = :ghichu, NhanVien = :nhanvien,"
                                                " CtuKem = :ctukem, hinhthuc = :hinhthuc, SoTien = :sotien, So = :so,"
                                                " Quyen = :quyen, dot = :dot, nam = :nam"
                                                " WHERE ID = :id AND NhanVien = :nhanvien"),
                                 values);
        if (!rewritten.ok())
            return rewritten.error();
        if (rewritten.value() == 0)
            return refusal(ReceiptRefusal::NotCreator, QStringLiteral("Phiếu <<") + draft.hoten
                                                           + QStringLiteral(">> được tạo bởi người dùng khác, bạn không có quyền sửa."));
        auto cleared = db.exec(QStringLiteral("DELETE FROM udeChitietHP WHERE idPhieu = :id"),
                               {{QStringLiteral(":id"), draft.keptId}});
        if (!cleared.ok())
            return cleared.error();
        return draft.keptId;
    }
    return db.insert(QStringLiteral("udeHocPhi"), headerRow(draft, account, sotien, so, soct));
}

// A new receipt written at the draft's number unless that number or the draft's key is stored already (the
// book's unique index or the key's refuses it, and nothing is written): its ID and the server's time, or none.
// The common save so writes its header with no look-up before it: one round trip to a server, not two.
struct Inserted
{
    qint64 id = 0;
    QDateTime serverTime;
};
core::Result<std::optional<Inserted>> insertIfFree(core::Database &db, const ReceiptDraft &draft,
                                                   const QString &account, double sotien, const QString &soct)
{
    const QVariantMap row = headerRow(draft, account, sotien, draft.so, soct);
    core::Params params;
    const QString marks = core::bindList(params, QStringLiteral(":h"), row.values());
    auto r = db.query(QStringLiteral("INSERT INTO udeHocPhi (") + row.keys().join(QLatin1Char(','))
                          + QStringLiteral(") VALUES (") + marks
                          + QStringLiteral(") ON CONFLICT DO NOTHING RETURNING ID, ") + db.dialect().now()
                          + QStringLiteral(" AS servertime"),
                      params);
    if (!r.ok())
        return r.error();
    if (r.value().isEmpty())
        return std::optional<Inserted>();
    return std::optional<Inserted>(Inserted {r.value().value(0, 0).toLongLong(),
                                             core::serverDateOf(r.value().value(0, QStringLiteral("servertime")))});
}

// Every line in one statement: one round trip to a server, however many lines, while the book's lock is held.
// A log line's insert given with its values (logParams) is sent within the same statement.
core::Status writeLines(core::Database &db, const ReceiptDraft &draft, const QList<ReceiptLine> &lines,
                        const QString &account, qint64 id, qint64 so, const QString &soct,
                        const QString &logInsert = {}, const core::Params &logParams = {})
{
    const ReceiptEntry &entry = draft.entry;
    static const QStringList columns {QStringLiteral("idPhieu"), QStringLiteral("soct"), QStringLiteral("ngayCT"),
                                      QStringLiteral("MaHS"), QStringLiteral("hocky"), QStringLiteral("khoan"),
                                      QStringLiteral("sotien"), QStringLiteral("miengiam"), QStringLiteral("thu"),
                                      QStringLiteral("GhiChu"), QStringLiteral("CtuKem"), QStringLiteral("nhanvien"),
                                      QStringLiteral("hinhthuc"), QStringLiteral("so"), QStringLiteral("quyen"),
                                      QStringLiteral("dot"), QStringLiteral("nam"), QStringLiteral("BenhVien")};
    core::Params params = logParams;
    QStringList rows;
    for (const ReceiptLine &line : lines) {
        const QVariantList values {id, soct, draft.ngayct, entry.mahs, entry.thang + 12 * entry.nam, line.khoan,
                                   line.sotien, 0.0, 1, draft.ghichu, draft.ctukem, account, draft.hinhthuc, so,
                                   bookKey(draft.book.book), line.dot, line.nam, line.benhvien};
        rows << QLatin1Char('(') + core::bindList(params, QStringLiteral(":l%1_").arg(rows.size()), values)
                + QLatin1Char(')');
    }
    if (rows.isEmpty())
        return {};
    const QString logged = logInsert.isEmpty() ? QString() : QStringLiteral("WITH logged AS (") + logInsert
            + QStringLiteral(") ");
    auto added = db.exec(logged + QStringLiteral("INSERT INTO udeChitietHP (") + columns.join(QLatin1Char(','))
                             + QStringLiteral(") VALUES ") + rows.join(QLatin1Char(',')),
                         params);
    return added.ok() ? core::Status() : core::Status(added.error());
}

} // namespace

QString receiptNumberText(const QString &book, qint64 so)
{
    return book + QLatin1Char('/') + QString::number(so);
}

QString totalMismatchText()
{
    return QStringLiteral("Tổng tiền thu không khớp với các khoản đã chọn, nên phiếu chưa được lưu. "
                          "Hãy xem lại số tiền thực thu rồi lưu lại.");
}

QString alreadyStoredText(const QString &soct)
{
    return QStringLiteral("Phiếu thu này đã được lưu với số ") + soct
        + QStringLiteral(" (lần lưu trước đã xong dù chương trình chưa nhận được trả lời), nên không lưu thêm.");
}

double ReceiptContent::beyondLines() const
{
    double sum = 0;
    for (const ReceiptLine &line : lines)
        sum += line.sotien;
    return sotien - sum;
}

bool sameContent(const ReceiptContent &a, const ReceiptContent &b)
{
    if (a.mahs != b.mahs || a.thang != b.thang || a.nam != b.nam || wholeDong(a.sotien) != wholeDong(b.sotien)
        || a.lines.size() != b.lines.size())
        return false;
    auto key = [](const ReceiptLine &l) {
        return std::make_tuple(l.khoan.toUpper(), l.dot, l.nam, wholeDong(l.sotien), l.benhvien.toUpper());
    };
    QList<decltype(key(a.lines.first()))> x, y;
    for (const ReceiptLine &l : a.lines)
        x << key(l);
    for (const ReceiptLine &l : b.lines)
        y << key(l);
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

QString contentText(const ReceiptContent &content)
{
    QStringList parts;
    for (const ReceiptLine &line : content.lines)
        parts << (line.ten.isEmpty() ? line.khoan : line.ten) + QLatin1Char(' ') + core::moneyText(line.sotien);
    const double beyond = wholeDong(content.beyondLines());
    if (beyond != 0 || parts.isEmpty())
        parts << QStringLiteral("nợ cũ ") + core::moneyText(beyond);
    return core::moneyText(content.sotien) + QStringLiteral(" đ: ") + parts.join(QStringLiteral(", "));
}

QString storedDiffersQuestion(const SavedReceipt &found)
{
    return QStringLiteral("Phiếu thu này đã được lưu với số ") + found.soct
        + QStringLiteral(" (lần lưu trước đã xong dù chương trình chưa nhận được trả lời), nhưng khác với phiếu đang lập:"
                         "\n- Đã lưu: ")
        + contentText(found.stored) + QStringLiteral("\n- Đang lập: ") + contentText(found.formContent)
        + QStringLiteral("\nChọn \"Có\" để lưu những khoản phiếu đã lưu chưa thu thành phiếu mới với số mới;"
                         " chọn \"Không\" để giữ phiếu đã lưu như trên.");
}

ReceiptEntry entryOfStored(const ReceiptEntry &loaded, const ReceiptContent &stored)
{
    ReceiptEntry entry = loaded;
    entry.extra = 0;
    entry.discount = 0;
    for (ReceiptLine &line : entry.lines) {
        line.ticked = false;
        for (const ReceiptLine &kept : stored.lines) {
            if (kept.khoan.compare(line.khoan, Qt::CaseInsensitive) == 0 && kept.dot == line.dot && kept.nam == line.nam) {
                line.ticked = true;
                line.sotien = kept.sotien;
                line.benhvien = kept.benhvien;
            }
        }
    }
    entry.oldDebt = wholeDong(stored.beyondLines());
    return entry;
}

ReceiptEntry differenceEntry(const ReceiptEntry &reloaded, const ReceiptEntry &form, const ReceiptContent &stored)
{
    ReceiptEntry entry = reloaded;
    entry.extra = 0;
    entry.discount = 0;
    for (ReceiptLine &line : entry.lines) {
        line.ticked = false;
        if (isPaidItem(line))
            continue;
        for (const ReceiptLine &typed : form.lines) {
            if (typed.ticked && typed.khoan.compare(line.khoan, Qt::CaseInsensitive) == 0 && typed.dot == line.dot
                && typed.nam == line.nam) {
                line.ticked = true;
                line.sotien = typed.sotien;
                line.benhvien = typed.benhvien;
                line.benhvienTen = typed.benhvienTen;
            }
        }
    }
    const double formBeyond = wholeDong(form.oldDebt) + wholeDong(form.extra) - wholeDong(form.discount);
    const double more = std::max(0.0, formBeyond - wholeDong(stored.beyondLines()));
    entry.oldDebt = std::min(more, std::max(0.0, wholeDong(reloaded.oldDebt)));
    return entry;
}

QString numberMovedText(const QString &book, qint64 proposed, qint64 stored)
{
    return QStringLiteral("Số chứng từ ") + receiptNumberText(book, proposed)
        + QStringLiteral(" vừa được máy khác lưu trước, nên phiếu thu này đã được lưu với số ")
        + receiptNumberText(book, stored) + QLatin1Char('.');
}

core::Result<SavedReceipt> Savehocphi(core::Database &db, core::ActivityLog *log, const QString &account,
                                      const ReceiptDraft &draft)
{
    const ReceiptEntry &entry = draft.entry;
    if (entry.mahs.isEmpty())
        return refusal(ReceiptRefusal::NoStudent);
    // What is collected is computed here from the entry, never taken from the window's box.
    const double sotien = receiptTotal(entry);
    if (draft.shownTotal != sotien)
        return refusal(ReceiptRefusal::TotalMismatch, totalMismatchText());
    if (sotien == 0)
        return refusal(ReceiptRefusal::NoAmount, QStringLiteral("Phải có số tiền nộp"));
    if (sotien < 0)
        return refusal(ReceiptRefusal::NegativeAmount, QStringLiteral("Số tiền nộp không được âm"));
    if (entry.thang < 1 || entry.thang > 12)
        return refusal(ReceiptRefusal::NoMonth, QStringLiteral("Chọn thang"));
    if (entry.nam <= 0)
        return refusal(ReceiptRefusal::NoYear, QStringLiteral("Chọn Nam"));
    const NumberCheck range = KtrasoCT(draft.book, draft.so);
    if (!range.ok)
        return refusal(ReceiptRefusal::NumberRange, range.info);
    if (core::Status st = checkTexts(draft); !st.ok())
        return st.error();

    const bool keyed = draft.keptId == 0 && !draft.draftKey.isEmpty();
    const QList<ReceiptLine> lines = collectedLines(entry);
    auto saved = [&]() -> core::Result<SavedReceipt> {
        core::Transaction tx(db, bookAndStudentLocks(draft.book.book, entry.mahs));
        if (!tx.started().ok())
            return tx.started().error();
        core::Status st;
        if (db.engine() != core::Engine::Postgres && !(st = lockBook(db, draft.book.book)).ok())
            return st.error();
        QList<DueMonth> debtMonths;
        auto askPaidSince = [&](qint64 except) -> core::Status {
            auto paid = paidSinceQuestion(db, draft, lines, except, debtMonths);
            if (!paid.ok())
                return paid.error();
            if (!paid.value().isEmpty() && paid.value() != draft.collectAgain)
                return refusal(ReceiptRefusal::PaidSince, paid.value());
            return {};
        };
        SavedReceipt receipt;
        QDateTime serverTime;
        // A new receipt is written at once where its number and key are free; otherwise the stored receipt of the
        // draft, or the taken number, is read and the save goes on from it.
        std::optional<Inserted> inserted;
        if (draft.keptId == 0) {
            auto tried = insertIfFree(db, draft, account, sotien, receiptNumberText(draft.book.book, draft.so));
            if (!tried.ok())
                return tried.error();
            inserted = tried.value();
        }
        if (inserted) {
            if (st = askPaidSince(inserted->id); !st.ok())
                return st.error();
            receipt.id = inserted->id;
            receipt.so = draft.so;
            serverTime = inserted->serverTime;
        } else {
            auto stored = readStored(db, draft, keyed);
            if (!stored.ok())
                return stored.error();
            if (stored.value().draft) {
                // Its save's commit went unanswered and announced nothing: the lists hear of it now. Nothing is
                // written, whatever it holds.
                auto found = comparedWithDraft(db, *stored.value().draft, draft, lines, sotien);
                if (!found.ok())
                    return found.error();
                db.noteChange(core::ChangeKind::Receipt, found.value().id);
                if (st = tx.commit(); !st.ok())
                    return st.error();
                return found;
            }
            if (st = askPaidSince(draft.keptId); !st.ok())
                return st.error();
            auto so = takeNumber(db, draft, stored.value().numberTaken);
            if (!so.ok())
                return so.error();
            receipt.so = so.value();
            auto id = writeHeader(db, draft, account, sotien, receipt.so,
                                  receiptNumberText(draft.book.book, receipt.so));
            if (!id.ok())
                return id.error();
            receipt.id = id.value();
            serverTime = stored.value().serverTime;
        }
        receipt.soct = receiptNumberText(draft.book.book, receipt.so);
        receipt.debtMonths = debtMonths;
        // The log line is written in the same transaction: one commit for the whole save. On a server it goes
        // with the lines, in their statement.
        QString logText;
        if (log)
            logText = QStringLiteral("Lưu chứng từ:: Mã HS: ") + entry.mahs + QStringLiteral(" - Mã SV: ") + draft.masv
                + QStringLiteral(" - Họ tên: ") + draft.hoten + QStringLiteral(" - Số CT:") + receipt.soct
                + QStringLiteral(" - Ngày: ") + draft.ngayct.toString(QStringLiteral("dd/MM/yyyy"));
        const QString logTime = core::ActivityLog::formatTime(serverTime);
        const bool logWithLines = log && !lines.isEmpty() && db.engine() == core::Engine::Postgres
            && log->writesThrough(db);
        core::Params logParams;
        const QString logInsert = logWithLines ? log->lineInsert(logParams, logText, logTime) : QString();
        st = writeLines(db, draft, lines, account, receipt.id, receipt.so, receipt.soct, logInsert, logParams);
        if (!st.ok())
            return st.error();
        if (log && !logWithLines) {
            if (st = log->GhiGiamSat(logText, logTime); !st.ok())
                return st.error();
        }
        db.noteChange(core::ChangeKind::Receipt, receipt.id);
        st = tx.commit();
        if (!st.ok())
            return st.error();
        return receipt;
    }();
    // Another save of the same draft stored it between the look-up and the header (the key's unique index
    // refused ours): that receipt is this draft's.
    if (!saved.ok() && saved.error().kind == core::ErrorKind::Unique && keyed) {
        auto stored = storedDraft(db, draft.draftKey);
        if (stored.ok() && stored.value())
            return comparedWithDraft(db, *stored.value(), draft, lines, sotien);
    }
    return saved;
}

core::Result<DeleteOutcome> Del1Phieu(core::Database &db, core::ActivityLog *log, const QString &account,
                                      const ReceiptRow &row, QString *refusalText)
{
    if (row.creator.isEmpty())
        return DeleteOutcome::Skipped;
    const QString tail = row.mahs + QStringLiteral(" Mã SV") + row.masv + QStringLiteral(" - Họ tên: ") + row.hoten
        + QStringLiteral(" - Số CT: ") + row.soct + QStringLiteral("- Ngày: ") + row.ngay;
    auto refuse = [&]() -> core::Result<DeleteOutcome> {
        if (refusalText)
            *refusalText = QStringLiteral("Phiếu <<") + row.hoten
                + QStringLiteral(">> được tạo bơi người dùng khác, bạn không có quyền xoá.");
        if (log)
            (void)log->GhiGiamSat(QStringLiteral("Không có quyền xoá chứng từ:: Mã HS:") + tail);
        return DeleteOutcome::Refused;
    };
    if (row.creator.compare(account, Qt::CaseInsensitive) != 0)
        return refuse();

    const core::Params key {{QStringLiteral(":id"), row.id}, {QStringLiteral(":acc"), account}};
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    auto header = db.exec(QStringLiteral("DELETE FROM udeHocPhi WHERE ID = :id AND upper(NhanVien) = upper(:acc)"), key);
    if (!header.ok())
        return header.error();
    if (header.value() == 0) {
        auto exists = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHocPhi WHERE ID = :id"), {{QStringLiteral(":id"), row.id}});
        if (!exists.ok())
            return exists.error();
        if (exists.value().toLongLong() == 0)
            return DeleteOutcome::Skipped;   // deleted meanwhile
        return refuse();                     // the list's creator was stale
    }
    auto lines = db.exec(QStringLiteral("DELETE FROM udeChitietHP WHERE idPhieu = :id"), {{QStringLiteral(":id"), row.id}});
    if (!lines.ok())
        return lines.error();
    // The log line is written in the same transaction, as a save's is: a delete that cannot be logged is not done.
    if (log) {
        if (core::Status logged = log->GhiGiamSat(QStringLiteral("Xóa chứng từ:: Mã HS:") + tail); !logged.ok())
            return logged.error();
    }
    db.noteChange(core::ChangeKind::Receipt, row.id);
    core::Status committed = tx.commit();
    if (!committed.ok())
        return committed.error();
    return DeleteOutcome::Deleted;
}

} // namespace fees
