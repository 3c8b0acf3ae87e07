/*
 * Turns a custom report definition into its JSON document and back, and loads and saves it as a
 * file. Writing collects the report and each column in a Bag, which leaves out the values equal to
 * those of a default-built object; reading starts from such an object and overwrites only what the
 * document holds. The member initialisers of the structs are thus the defaults of both directions,
 * and changing one changes what files already saved mean. A key has to be spelled the same in the
 * writing and the reading function.
 */
#include "grid/customreport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/savefile.h"

namespace grid {

namespace {

// parseCustomReport compares this text exactly, so a changed value would make it refuse the files
// saved before.
const QString kFormat = QStringLiteral("tamivo-custom-report");

// Writes a member unless it holds its default; reads it back, a missing or mistyped key giving the default.
struct Bag
{
    // Filled by put when writing; when reading, the whole object is given at construction.
    QJsonObject obj;

    void put(const QString &key, const QString &v, const QString &def)
    {
        if (v != def)
            obj.insert(key, v);
    }
    void put(const QString &key, qint32 v, qint32 def)
    {
        if (v != def)
            obj.insert(key, v);
    }
    void put(const QString &key, bool v, bool def)
    {
        if (v != def)
            obj.insert(key, v);
    }
    void put(const QString &key, const FontSpec &v, const FontSpec &def)
    {
        if (!(v == def))
            obj.insert(key, FontToText(v));
    }

    // The readers leave v alone when the key is missing or has another JSON type, so v must hold
    // its default before the call.
    void get(const QString &key, QString &v) const
    {
        if (obj.value(key).isString())
            v = obj.value(key).toString();
    }
    // Serves the 16-bit and the 32-bit members alike; the cast brings the 64-bit JSON integer to
    // the member's own type.
    template <typename Int>
    void getInt(const QString &key, Int &v) const
    {
        if (obj.value(key).isDouble())
            v = Int(obj.value(key).toInteger());
    }
    void get(const QString &key, bool &v) const
    {
        if (obj.value(key).isBool())
            v = obj.value(key).toBool();
    }
    // The font already in v is passed along with the text, so TextToFont has the member's default
    // at hand.
    void get(const QString &key, FontSpec &v) const
    {
        if (obj.value(key).isString())
            v = TextToFont(obj.value(key).toString(), v);
    }
};

QJsonObject columnJson(const CustomReportColumn &c)
{
    const CustomReportColumn d;
    Bag b;
    b.put(QStringLiteral("coltab"), c.coltab, d.coltab);
    b.put(QStringLiteral("colfield"), c.colfield, d.colfield);
    b.put(QStringLiteral("colcaption"), c.colcaption, d.colcaption);
    b.put(QStringLiteral("colkieu"), c.colkieu, d.colkieu);
    b.put(QStringLiteral("coldk1"), c.coldk1, d.coldk1);
    b.put(QStringLiteral("coldk2"), c.coldk2, d.coldk2);
    b.put(QStringLiteral("coldk3"), c.coldk3, d.coldk3);
    b.put(QStringLiteral("colsort1"), c.colsort1, d.colsort1);
    b.put(QStringLiteral("colsort2"), c.colsort2, d.colsort2);
    b.put(QStringLiteral("colfont"), c.colfont, d.colfont);
    b.put(QStringLiteral("colvis"), c.colvis, d.colvis);
    b.put(QStringLiteral("colalig1"), c.colalig1, d.colalig1);
    b.put(QStringLiteral("colalig2"), c.colalig2, d.colalig2);
    // A width of 0 is treated as the default 90 and left out, so a column with width 0 comes back
    // with 90 and no longer compares equal to the one saved.
    b.put(QStringLiteral("colwidth"), c.colwidth == 0 ? d.colwidth : c.colwidth, d.colwidth);
    return b.obj;
}

CustomReportColumn columnOf(const QJsonObject &obj)
{
    CustomReportColumn c;
    const Bag b {obj};
    b.get(QStringLiteral("coltab"), c.coltab);
    b.get(QStringLiteral("colfield"), c.colfield);
    b.get(QStringLiteral("colcaption"), c.colcaption);
    b.get(QStringLiteral("colkieu"), c.colkieu);
    b.get(QStringLiteral("coldk1"), c.coldk1);
    b.get(QStringLiteral("coldk2"), c.coldk2);
    b.get(QStringLiteral("coldk3"), c.coldk3);
    b.get(QStringLiteral("colsort1"), c.colsort1);
    b.get(QStringLiteral("colsort2"), c.colsort2);
    b.get(QStringLiteral("colfont"), c.colfont);
    b.get(QStringLiteral("colvis"), c.colvis);
    b.get(QStringLiteral("colalig1"), c.colalig1);
    b.getInt(QStringLiteral("colalig2"), c.colalig2);
    b.getInt(QStringLiteral("colwidth"), c.colwidth);
    // Catches a document that states a width of 0 itself; columnJson does not write one.
    if (c.colwidth == 0)
        c.colwidth = 90;
    return c;
}

} // namespace

QByteArray serializeCustomReport(const CustomReport &r)
{
    // The untouched report gives the default that each member is compared with.
    const CustomReport d;
    Bag b;
    b.put(QStringLiteral("tenbc"), r.tenbc, d.tenbc);
    b.put(QStringLiteral("description"), r.description, d.description);
    b.put(QStringLiteral("bophan"), qint32(r.bophan), qint32(d.bophan));
    b.put(QStringLiteral("stt"), qint32(r.stt), qint32(d.stt));
    b.put(QStringLiteral("giay"), r.giay, d.giay);
    b.put(QStringLiteral("tuychon"), r.tuychon, d.tuychon);
    b.put(QStringLiteral("rptcolwidth"), r.rptcolwidth, d.rptcolwidth);
    b.put(QStringLiteral("ghichu"), qint32(r.ghichu), qint32(d.ghichu));
    b.put(QStringLiteral("font0"), r.font0, d.font0);
    b.put(QStringLiteral("font1"), r.font1, d.font1);
    b.put(QStringLiteral("font2"), r.font2, d.font2);
    b.put(QStringLiteral("font3"), r.font3, d.font3);
    b.put(QStringLiteral("header"), r.header, d.header);
    b.put(QStringLiteral("footer"), r.footer, d.footer);
    b.put(QStringLiteral("first"), r.first, d.first);
    b.put(QStringLiteral("last"), r.last, d.last);
    b.put(QStringLiteral("sinhvien"), qint32(r.sinhvien), qint32(d.sinhvien));
    QJsonArray columns;
    // A column with nothing but defaults still adds an empty object, so the number and order of
    // the columns survive the file.
    for (const CustomReportColumn &c : r.columns)
        columns.append(columnJson(c));
    // Format and version stand outside "report" and are written even when each member has its
    // default, because the reader checks both first.
    const QJsonObject doc {{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kCustomReportVersion},
                           {QStringLiteral("report"), b.obj},
                           {QStringLiteral("columns"), columns}};
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

core::Result<CustomReport> parseCustomReport(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Text that does not parse gives a null document and stops here, as does valid JSON whose top
    // level is an array.
    if (!doc.isObject())
        return core::Error {kErrorCustomReportFormat, error.errorString()};
    const QJsonObject top = doc.object();
    if (top.value(QStringLiteral("format")).toString() != kFormat)
        return core::Error {kErrorCustomReportFormat, QStringLiteral("format")};
    // A missing or non-numeric version reads as 0 and is refused by the range check; with the
    // current version 1, a 2 is refused too.
    const int version = top.value(QStringLiteral("version")).toInt(0);
    if (version < 1 || version > kCustomReportVersion)
        return core::Error {kErrorCustomReportFormat, QStringLiteral("version %1").arg(version)};

    CustomReport r;
    // A missing "report" gives an empty object, which leaves the members at their defaults.
    const Bag b {top.value(QStringLiteral("report")).toObject()};
    b.get(QStringLiteral("tenbc"), r.tenbc);
    b.get(QStringLiteral("description"), r.description);
    b.getInt(QStringLiteral("bophan"), r.bophan);
    b.getInt(QStringLiteral("stt"), r.stt);
    b.get(QStringLiteral("giay"), r.giay);
    b.get(QStringLiteral("tuychon"), r.tuychon);
    b.get(QStringLiteral("rptcolwidth"), r.rptcolwidth);
    b.getInt(QStringLiteral("ghichu"), r.ghichu);
    b.get(QStringLiteral("font0"), r.font0);
    b.get(QStringLiteral("font1"), r.font1);
    b.get(QStringLiteral("font2"), r.font2);
    b.get(QStringLiteral("font3"), r.font3);
    b.get(QStringLiteral("header"), r.header);
    b.get(QStringLiteral("footer"), r.footer);
    b.getInt(QStringLiteral("first"), r.first);
    b.getInt(QStringLiteral("last"), r.last);
    b.getInt(QStringLiteral("sinhvien"), r.sinhvien);
    // Order is kept. An entry that is not an object is read as an empty one and becomes a column
    // of defaults.
    for (const QJsonValue &c : top.value(QStringLiteral("columns")).toArray())
        r.columns << columnOf(c.toObject());
    return r;
}

core::Result<CustomReport> LoadCustomReport(const QString &path)
{
    QFile file(path);
    // Tested before opening, so that a missing file is told apart from one that cannot be opened.
    // An empty file does exist, so it goes to the parser and gives a format error.
    if (!file.exists())
        return CustomReport {};
    if (!file.open(QIODevice::ReadOnly))
        return core::Error {int(file.error()), file.errorString()};
    return parseCustomReport(file.readAll());
}

core::Result<QString> SaveCustomReport(const QString &path, const CustomReport &report)
{
    // Both checks come before the write, so a refused report leaves a file already at the path as
    // it was.
    if (report.tenbc.isEmpty())
        return core::Error {kErrorCustomReportFormat, QStringLiteral("Phải có tên báo cáo")};
    if (path.isEmpty())
        return core::Error {kErrorCustomReportFormat, QStringLiteral("path")};
    if (const core::Status written = core::WriteFileWhole(path, serializeCustomReport(report)); !written.ok()) {
        const core::Error &e = written.error();
        // The error keeps its code, and the message repeats it with the place: code 5 ends the
        // message with "(5-luubaocao)".
        return core::Error {e.code, QStringLiteral("%1 (%2-luubaocao)").arg(e.message).arg(e.code)};
    }
    return path;
}

} // namespace grid
