/*
 * Reads, writes and deletes stored invoice layouts, and converts between the units and paths in
 * memory and those in the tables. A layout is one udemauIn row plus up to one Udechitietin row per
 * field, and each row is read together with a stamp. Saving and deleting take back the layout as
 * it was read and touch a row only while its stamp still matches, so two people editing the same
 * layout cannot silently overwrite each other. Sizes pass through the same clamp functions on
 * loading, comparing and storing. The two picture functions at the end keep the picture path
 * relative to the program folder.
 */
#include "fees/invoicelayout.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "core/clock.h"
#include "core/database.h"
#include "core/textcheck.h"

namespace fees {

namespace {

// The position is the field number stored in indexs, so reordering would put captions on the wrong
// stored fields. The refusal messages of save and delete use them too.
const char *const kCaptions[kInvoiceFieldCount] = {
    "Số CT",
    "dd",
    "mm",
    "yyyy",
    "Họ và tên người nộp tiền",
    "Bật đào tạo",
    "Khóa",
    "Mã SV",
    "Lớp sinh hoạt",
    "Ngành đào tạo",
    "Lý do thu",
    "Số tiền bằng số",
    "Số tiền bằng chữ",
    "Họ và tên người nộp",
    "Họ và tên người thu",
    "Ghi chú thêm",
    "|||||||Mã vạch||||||",
    "Năm học",
    "Hình thức thanh toán",
};

// Gives the number as stored, in millimetres; a null column becomes 0. Callers convert to twips
// where they need them.
double mm(const core::QueryResult &rows, int row, const char *column)
{
    return rows.value(row, QString::fromLatin1(column)).toDouble();
}

bool flag(const core::QueryResult &rows, int row, const char *column)
{
    return rows.value(row, QString::fromLatin1(column)).toInt() != 0;
}

// A field as its row stores it: the box in millimetres, the sizes within their bounds.
core::Params storedField(const InvoiceField &f)
{
    // Both sides of the comparison in saveInvoiceLayout are built here, so they get the same
    // bounds, units and value types. A left edge of 2500 twips becomes about 44.0917 mm.
    const QRectF box = clampInvoiceBox(f.box);
    return {
        {QStringLiteral("trai"), box.left() / kInvoiceTwipsPerMm},
        {QStringLiteral("tren"), box.top() / kInvoiceTwipsPerMm},
        {QStringLiteral("rong"), box.width() / kInvoiceTwipsPerMm},
        {QStringLiteral("cao"), box.height() / kInvoiceTwipsPerMm},
        {QStringLiteral("fname"), f.fontName},
        {QStringLiteral("fsize"), clampInvoiceFontSize(f.fontSize)},
        {QStringLiteral("fbold"), f.bold ? 1 : 0},
        {QStringLiteral("fitalic"), f.italic ? 1 : 0},
        {QStringLiteral("KoIn"), f.notPrinted ? 1 : 0},
        {QStringLiteral("canhle"), f.align},
    };
}

// Whether two stored values are the same; millimetres read back from twips may differ in the last digits.
bool sameValues(const core::Params &a, const core::Params &b)
{
    // Walks the keys of a only, so both maps must be built with the same keys, as the callers here
    // do.
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QVariant other = b.value(it.key());
        if (it.value().typeId() == QMetaType::Double) {
            // One twip is about 0.0176 mm, far above this tolerance, so a real move is still
            // noticed while rounding from mm to twips and back is not.
            if (std::abs(it.value().toDouble() - other.toDouble()) > 1e-6)
                return false;
        } else if (it.value() != other) {
            return false;
        }
    }
    return true;
}

double withinPage(double twips)
{
    // NaN is tested first because std::clamp would hand it back unchanged. The range is 0 to 56700
    // twips.
    return std::isnan(twips) ? 0.0 : std::clamp(twips, 0.0, kInvoiceMaxPageMm * kInvoiceTwipsPerMm);
}

} // namespace

double clampInvoicePageMm(double mm)
{
    // The comparison is false for NaN as well, which therefore gives 0. 0.5 becomes 1 and 1500
    // becomes 1000.
    return mm > 0 ? std::min(std::max(mm, 1.0), kInvoiceMaxPageMm) : 0.0;
}

double clampInvoiceFontSize(double size)
{
    return std::isnan(size) ? 12.0 : std::clamp(size, kInvoiceMinFontSize, kInvoiceMaxFontSize);
}

QRectF clampInvoiceBox(const QRectF &box)
{
    // Each number is bounded by itself: a left edge of -100 becomes 0 while the width stays the
    // same, so the box moves and does not shrink.
    return QRectF(withinPage(box.left()), withinPage(box.top()), withinPage(box.width()), withinPage(box.height()));
}

QString invoiceFieldCaption(int field)
{
    if (field < 0 || field >= kInvoiceFieldCount)
        return {};
    return QString::fromUtf8(kCaptions[field]);
}

core::Result<QList<InvoiceLayoutEntry>> listInvoiceLayouts(core::Database &db)
{
    // The table is filtered by loai, as it can hold layouts of other kinds.
    auto rows = db.query(QStringLiteral("select id, tenthe from udemauIn where loai = :loai order by id"),
                         {{QStringLiteral("loai"), kInvoiceLayoutKind}});
    if (!rows.ok())
        return rows.error();
    QList<InvoiceLayoutEntry> list;
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i)
        list << InvoiceLayoutEntry {r.value(i, QStringLiteral("id")).toLongLong(), r.text(i, QStringLiteral("tenthe"))};
    return list;
}

// Looks the row up by id alone, without testing loai. An unknown id is a success holding an empty
// optional, so callers must test both the result and the optional.
core::Result<std::optional<InvoiceLayout>> loadInvoiceLayout(core::Database &db, qint64 id)
{
    auto header = db.query(QStringLiteral("select id, tenthe, rong, dai, anhnen, ") + core::stampSelect()
                               + QStringLiteral(" from udemauIn where id = :id"),
                           {{QStringLiteral("id"), id}});
    if (!header.ok())
        return header.error();
    if (header.value().isEmpty())
        return std::optional<InvoiceLayout>();
    const core::QueryResult &h = header.value();
    InvoiceLayout layout;
    layout.id = id;
    layout.tenthe = h.text(0, QStringLiteral("tenthe"));
    // A missing or negative side becomes 0, which the designer takes as "no page size stored".
    layout.rongMm = clampInvoicePageMm(mm(h, 0, "rong"));
    layout.daiMm = clampInvoicePageMm(mm(h, 0, "dai"));
    layout.anhnen = h.text(0, QStringLiteral("anhnen"));
    layout.pageStamp = core::stampOf(h, 0);

    auto rows = db.query(QStringLiteral("select indexs, trai, tren, rong, cao, fname, fsize, fbold, fitalic, KoIn,"
                                        " canhle, ")
                             + core::stampSelect()
                             + QStringLiteral(" from Udechitietin where mathe = :id order by indexs"),
                         {{QStringLiteral("id"), id}});
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const int field = r.value(i, QStringLiteral("indexs")).toInt();
        // Protects the two arrays below, which are indexed by this number.
        if (field < 0 || field >= kInvoiceFieldCount)
            continue;
        InvoiceField f;
        // Converted first and clamped after, since the bounds are in twips: 44.0917 mm gives about
        // 2500.
        f.box = clampInvoiceBox(QRectF(mm(r, i, "trai") * kInvoiceTwipsPerMm, mm(r, i, "tren") * kInvoiceTwipsPerMm,
                                       mm(r, i, "rong") * kInvoiceTwipsPerMm, mm(r, i, "cao") * kInvoiceTwipsPerMm));
        f.fontName = r.text(i, QStringLiteral("fname"));
        const QVariant size = r.value(i, QStringLiteral("fsize"));
        // Null needs its own case: read as a number it would be 0, and the clamp would turn that
        // into a 1 point font instead of 12.
        f.fontSize = size.isNull() ? 12 : clampInvoiceFontSize(size.toDouble());
        f.bold = flag(r, i, "fbold");
        f.italic = flag(r, i, "fitalic");
        f.notPrinted = flag(r, i, "KoIn");
        f.align = r.value(i, QStringLiteral("canhle")).toInt();
        layout.fields[size_t(field)] = f;
        // Stored under the same index as the field; saveInvoiceLayout decides by this stamp
        // between updating and adding a row.
        layout.fieldStamps[size_t(field)] = core::stampOf(r, i);
    }
    return std::optional<InvoiceLayout>(std::move(layout));
}

core::Result<qint64> addInvoiceLayout(core::Database &db, const QString &name)
{
    if (core::Status st = core::CheckInputText(name, core::TextField {QString::fromUtf8("Mẫu in"), kInvoiceNameLength});
        !st.ok())
        return st.error();
    // Only the name and kind are written. The field rows come with the first save that sets them.
    return db.insert(QStringLiteral("udemauIn"),
                     {{QStringLiteral("tenthe"), name},
                      {QStringLiteral("loai"), kInvoiceLayoutKind}},
                     QStringLiteral("id"));
}

// Works on a copy of read and assigns it back only after the commit. Every earlier return leaves
// read as it was and the transaction uncommitted, so the caller can still compare against what it
// loaded.
core::Status saveInvoiceLayout(core::Database &db, const InvoiceLayout &layout, InvoiceLayout &read,
                               const QString &by)
{
    const QString what = QString::fromUtf8("Mẫu in ") + (layout.tenthe.isEmpty() ? read.tenthe : layout.tenthe);
    // The refusal of a row found changed: who wrote it since, and when.
    auto refusal = [&db](const QString &table, const core::RowKey &key, const QString &rowName) -> core::Status {
        // read holds only the old stamp, so the row's present one is fetched to tell who changed
        // it. An error in that lookup is returned in place of the refusal.
        auto current = core::currentStamp(db, table, key);
        if (!current.ok())
            return current.error();
        return core::changedSince(db, rowName, current.value());
    };
    const QDateTime now = core::now();
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    // Rows that are not written keep their old values and stamps, which are still the right ones
    // for the next save.
    InvoiceLayout after = read;
    // An empty name keeps the stored one; a new one is checked as the add checks it.
    const QString name = layout.tenthe.trimmed().isEmpty() ? read.tenthe : layout.tenthe.trimmed();
    // Only a changed name is checked, so a stored name that would not pass today does not block
    // saving the page or the fields.
    if (name != read.tenthe) {
        if (core::Status st = core::CheckInputText(name, core::TextField {QString::fromUtf8("Mẫu in"), kInvoiceNameLength});
            !st.ok())
            return st;
    }
    const QVariantMap page {{QStringLiteral("tenthe"), name},
                            {QStringLiteral("rong"), clampInvoicePageMm(layout.rongMm)},
                            {QStringLiteral("dai"), clampInvoicePageMm(layout.daiMm)},
                            {QStringLiteral("anhnen"), layout.anhnen}};
    // Same keys and same clamping as the map above; without that, sameValues could report a
    // difference nobody made.
    const QVariantMap pageRead {{QStringLiteral("tenthe"), read.tenthe},
                                {QStringLiteral("rong"), clampInvoicePageMm(read.rongMm)},
                                {QStringLiteral("dai"), clampInvoicePageMm(read.daiMm)},
                                {QStringLiteral("anhnen"), read.anhnen}};
    if (!sameValues(page, pageRead)) {
        const core::RowKey key {{QStringLiteral("id"), layout.id}};
        auto written = core::updateIfUnchanged(db, QStringLiteral("udemauIn"), key, page, read.pageStamp, by);
        if (!written.ok())
            return written.error();
        // A false value without an error means the row no longer carries the stamp that was read.
        if (!written.value())
            return refusal(QStringLiteral("udemauIn"), key, what);
        after.rongMm = page.value(QStringLiteral("rong")).toDouble();
        after.daiMm = page.value(QStringLiteral("dai")).toDouble();
        after.anhnen = layout.anhnen;
        after.tenthe = name;
        // The new stamp is worked out and not read back, so version + 1 must agree with what
        // updateIfUnchanged stores; if it did not, the next save of this layout would be refused.
        after.pageStamp = core::RowStamp {read.pageStamp.version + 1, by, now};
    }
    for (int field = 0; field < kInvoiceFieldCount; ++field) {
        // An unset field means "leave its row alone"; a save never deletes a field row.
        const std::optional<InvoiceField> &f = layout.fields[size_t(field)];
        if (!f)
            continue;
        const core::Params values = storedField(*f);
        const std::optional<InvoiceField> &before = read.fields[size_t(field)];
        // A field that was not there when the layout was read is written even if its values are
        // all defaults.
        if (before && sameValues(values, storedField(*before)))
            continue;
        const core::RowKey key {{QStringLiteral("mathe"), layout.id}, {QStringLiteral("indexs"), field}};
        const core::RowStamp &stamp = read.fieldStamps[size_t(field)];
        qint64 added = -1;
        // With a stamp the row was there when read and is updated; without one it is added. Either
        // call gives false if someone else changed or added the row meanwhile.
        auto written = stamp.exists()
            ? core::updateIfUnchanged(db, QStringLiteral("Udechitietin"), key, values, stamp, by)
            : core::insertIfAbsent(db, QStringLiteral("Udechitietin"), key, values, by, {}, &added);
        if (!written.ok())
            return written.error();
        if (!written.value())
            return refusal(QStringLiteral("Udechitietin"), key,
                           what + QString::fromUtf8(", trường ") + invoiceFieldCaption(field));
        after.fields[size_t(field)] = f;
        // An updated row goes from version 3 to 4, for example; an added row takes the version
        // that insertIfAbsent put in added.
        after.fieldStamps[size_t(field)] = core::RowStamp {stamp.exists() ? stamp.version + 1 : added, by, now};
    }
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed;
    read = after;
    return {};
}

// Field rows go first and the layout row last, under one transaction. A refusal at either step
// returns before the commit, so a layout is not left with part of its fields.
core::Status deleteInvoiceLayout(core::Database &db, const InvoiceLayout &read)
{
    const QString what = QString::fromUtf8("Mẫu in ") + read.tenthe;
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    // Each field row as read: one changed or added since keeps the layout.
    auto fields = core::deleteAsRead(
        db, QStringLiteral("Udechitietin"), QStringLiteral("indexs"), QStringLiteral("mathe = :id"),
        {{QStringLiteral(":id"), read.id}},
        [&read](const core::QueryResult &r, int i) -> qint64 {
            // The result is the version the row is expected to have. For a number outside the
            // fields the row's own version is returned, so the comparison holds and the row does
            // not block the delete.
            const int field = r.value(i, QStringLiteral("indexs")).toInt();
            // A row outside the fields is never shown, nor read: it goes with the layout.
            return field >= 0 && field < kInvoiceFieldCount ? read.fieldStamps[size_t(field)].version
                                                            : core::stampOf(r, i).version;
        },
        [&what](const core::QueryResult &r, int i) -> QString {
            const int field = r.value(i, QStringLiteral("indexs")).toInt();
            // Such a row has no caption, so the message names the layout alone.
            if (field < 0 || field >= kInvoiceFieldCount)
                return what;
            return what + QString::fromUtf8(", trường ") + invoiceFieldCaption(field);
        });
    if (!fields.ok())
        return fields.error();
    const core::RowKey key {{QStringLiteral("id"), read.id}};
    auto header = core::deleteIfUnchanged(db, QStringLiteral("udemauIn"), key, read.pageStamp);
    if (!header.ok())
        return header.error();
    if (!header.value()) {
        // Fetched again only to word the refusal, as in the save.
        auto now = core::currentStamp(db, QStringLiteral("udemauIn"), key);
        if (!now.ok())
            return now.error();
        return core::changedSince(db, what, now.value(), core::Refused::Delete);
    }
    return tx.commit();
}

// With the folder /app, "img\bill.png" gives /app/img/bill.png and "../x.png" gives "". Whether
// the file exists is not tested here.
QString invoicePicturePath(const QString &programFolder, const QString &anhnen)
{
    QString relative = anhnen.trimmed();
    // Paths stored with backslashes must work on every platform, and ".." parts written with them
    // must be seen by cleanPath below.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The colon test also catches drive-relative forms such as "C:bill.png", which are not
    // absolute paths.
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char(':')))
        return {};
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QString file = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    // cleanPath has already resolved the ".." parts, so the prefix shows where the path really
    // leads. The trailing slash matters: /app2/x.png begins with /app but not with /app/.
    if (!file.startsWith(folder + QLatin1Char('/')))
        return {};
    return file;
}

// The reverse of invoicePicturePath. A picture outside the folder gives "", so saving the layout
// then stores no picture.
QString invoicePictureStored(const QString &programFolder, const QString &file)
{
    if (file.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    if (!path.startsWith(folder + QLatin1Char('/')))
        return {};
    // The extra 1 skips the slash: for /app and /app/img/bill.png this leaves "img/bill.png",
    // which invoicePicturePath accepts as relative.
    return path.mid(folder.size() + 1);
}

} // namespace fees
