#include "fees/invoicelayout.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>

#include "core/database.h"
#include "core/textcheck.h"

namespace fees {

namespace {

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

double mm(const core::QueryResult &rows, int row, const char *column)
{
    return rows.value(row, QString::fromLatin1(column)).toDouble();
}

bool flag(const core::QueryResult &rows, int row, const char *column)
{
    return rows.value(row, QString::fromLatin1(column)).toInt() != 0;
}

double withinPage(double twips)
{
    return std::isnan(twips) ? 0.0 : std::clamp(twips, 0.0, kInvoiceMaxPageMm * kInvoiceTwipsPerMm);
}

} // namespace

double clampInvoicePageMm(double mm)
{
    return mm > 0 ? std::min(std::max(mm, 1.0), kInvoiceMaxPageMm) : 0.0;
}

double clampInvoiceFontSize(double size)
{
    return std::isnan(size) ? 12.0 : std::clamp(size, kInvoiceMinFontSize, kInvoiceMaxFontSize);
}

QRectF clampInvoiceBox(const QRectF &box)
{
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

core::Result<std::optional<InvoiceLayout>> loadInvoiceLayout(core::Database &db, qint64 id)
{
    auto header = db.query(QStringLiteral("select id, tenthe, rong, dai, anhnen from udemauIn where id = :id"),
                           {{QStringLiteral("id"), id}});
    if (!header.ok())
        return header.error();
    if (header.value().isEmpty())
        return std::optional<InvoiceLayout>();
    const core::QueryResult &h = header.value();
    InvoiceLayout layout;
    layout.id = id;
    layout.tenthe = h.text(0, QStringLiteral("tenthe"));
    layout.rongMm = clampInvoicePageMm(mm(h, 0, "rong"));
    layout.daiMm = clampInvoicePageMm(mm(h, 0, "dai"));
    layout.anhnen = h.text(0, QStringLiteral("anhnen"));

    auto rows = db.query(QStringLiteral("select indexs, trai, tren, rong, cao, fname, fsize, fbold, fitalic, KoIn,"
                                        " canhle from Udechitietin where mathe = :id order by indexs"),
                         {{QStringLiteral("id"), id}});
    if (!rows.ok())
        return rows.error();
    const core::QueryResult &r = rows.value();
    for (int i = 0; i < r.size(); ++i) {
        const int field = r.value(i, QStringLiteral("indexs")).toInt();
        if (field < 0 || field >= kInvoiceFieldCount)
            continue;
        InvoiceField f;
        f.box = clampInvoiceBox(QRectF(mm(r, i, "trai") * kInvoiceTwipsPerMm, mm(r, i, "tren") * kInvoiceTwipsPerMm,
                                       mm(r, i, "rong") * kInvoiceTwipsPerMm, mm(r, i, "cao") * kInvoiceTwipsPerMm));
        f.fontName = r.text(i, QStringLiteral("fname"));
        const QVariant size = r.value(i, QStringLiteral("fsize"));
        f.fontSize = size.isNull() ? 12 : clampInvoiceFontSize(size.toDouble());
        f.bold = flag(r, i, "fbold");
        f.italic = flag(r, i, "fitalic");
        f.notPrinted = flag(r, i, "KoIn");
        f.align = r.value(i, QStringLiteral("canhle")).toInt();
        layout.fields[size_t(field)] = f;
    }
    return std::optional<InvoiceLayout>(std::move(layout));
}

core::Result<qint64> addInvoiceLayout(core::Database &db, const QString &name)
{
    if (core::Status st = core::CheckInputText(name, core::TextField {QString::fromUtf8("Mẫu in"), kInvoiceNameLength});
        !st.ok())
        return st.error();
    return db.insert(QStringLiteral("udemauIn"),
                     {{QStringLiteral("tenthe"), name},
                      {QStringLiteral("loai"), kInvoiceLayoutKind}},
                     QStringLiteral("id"));
}

core::Status saveInvoiceLayout(core::Database &db, const InvoiceLayout &layout)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    auto page = db.exec(QStringLiteral("update udemauIn set rong = :rong, dai = :dai, anhnen = :anhnen where id = :id"),
                        {{QStringLiteral("rong"), clampInvoicePageMm(layout.rongMm)},
                         {QStringLiteral("dai"), clampInvoicePageMm(layout.daiMm)},
                         {QStringLiteral("anhnen"), layout.anhnen},
                         {QStringLiteral("id"), layout.id}});
    if (!page.ok())
        return page.error();
    for (int field = 0; field < kInvoiceFieldCount; ++field) {
        const std::optional<InvoiceField> &f = layout.fields[size_t(field)];
        if (!f)
            continue;
        const QRectF box = clampInvoiceBox(f->box);
        core::Params p {
            {QStringLiteral("mathe"), layout.id},
            {QStringLiteral("indexs"), field},
            {QStringLiteral("trai"), box.left() / kInvoiceTwipsPerMm},
            {QStringLiteral("tren"), box.top() / kInvoiceTwipsPerMm},
            {QStringLiteral("rong"), box.width() / kInvoiceTwipsPerMm},
            {QStringLiteral("cao"), box.height() / kInvoiceTwipsPerMm},
            {QStringLiteral("fname"), f->fontName},
            {QStringLiteral("fsize"), clampInvoiceFontSize(f->fontSize)},
            {QStringLiteral("fbold"), f->bold ? 1 : 0},
            {QStringLiteral("fitalic"), f->italic ? 1 : 0},
            {QStringLiteral("KoIn"), f->notPrinted ? 1 : 0},
            {QStringLiteral("canhle"), f->align},
        };
        auto updated = db.exec(QStringLiteral("update Udechitietin set trai = :trai, tren = :tren, rong = :rong,"
                                              " cao = :cao, fname = :fname, fsize = :fsize, fbold = :fbold,"
                                              " fitalic = :fitalic, KoIn = :KoIn, canhle = :canhle"
                                              " where mathe = :mathe and indexs = :indexs"),
                               p);
        if (!updated.ok())
            return updated.error();
        if (updated.value() > 0)
            continue;
        auto added = db.insert(QStringLiteral("Udechitietin"), p);
        if (!added.ok())
            return added.error();
    }
    return tx.commit();
}

core::Status deleteInvoiceLayout(core::Database &db, qint64 id)
{
    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started();
    const core::Params p {{QStringLiteral("id"), id}};
    auto fields = db.exec(QStringLiteral("delete from Udechitietin where mathe = :id"), p);
    if (!fields.ok())
        return fields.error();
    auto header = db.exec(QStringLiteral("delete from udemauIn where id = :id"), p);
    if (!header.ok())
        return header.error();
    return tx.commit();
}

QString invoicePicturePath(const QString &programFolder, const QString &anhnen)
{
    QString relative = anhnen.trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char(':')))
        return {};
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QString file = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    if (!file.startsWith(folder + QLatin1Char('/')))
        return {};
    return file;
}

QString invoicePictureStored(const QString &programFolder, const QString &file)
{
    if (file.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    if (!path.startsWith(folder + QLatin1Char('/')))
        return {};
    return path.mid(folder.size() + 1);
}

} // namespace fees
