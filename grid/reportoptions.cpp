/*
 * Turns a list's report options into the JSON text of a .brt file and back. One table, kKeys, ties
 * a file key to a member of the record and to the windows that write it, and both directions walk
 * it: parsing starts from a default record and overrides what the file holds, while serializing
 * leaves out most values that equal their default. The two therefore rely on the same defaults.
 * Numbers held as text go through layoutNumber(), and the record shared across the process is
 * separate from the one that loading returns.
 */
#include "grid/reportoptions.h"

#include <cmath>
#include <variant>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include "core/config.h"
#include "core/savefile.h"

namespace grid {

namespace {

using R = ReportLayoutOptions;
using Member = std::variant<QString R::*, bool R::*, double R::*, FontSpec R::*>;

// Bits, so that one key can belong to both writers and the test is a plain AND. A key marked None
// is still read by parseLayoutOptions(), but no writer puts it in a file.
enum Writers
{
    None = 0,
    Dialog = 1,
    Template = 2,
    Both = Dialog | Template
};

struct Key
{
    const char *name;
    // The alternative held here also picks the conversion: the parser and the serializer visit it
    // and branch on the member's type, so a new type needs an alternative in Member and a branch
    // in both.
    Member member;
    int writers;
    bool omitWhenEmpty = false;      // block titles 1 to 3: left out only when empty
    const char *textDefault = nullptr;  // a default other than the member's (layRep_RowTen)
};

// The order here is the order layoutKeys() returns. The titles marked true are written even when
// they equal the default and dropped when empty, so an empty Rep_NguoiLap1 reads back as "Người
// lập". Rep_Giamdoc1 is not marked, so its empty text is stored and stays empty.
const Key kKeys[] = {
    {"Font_tenBC", &R::Font_tenBC, Both},
    {"Font_Tieude", &R::Font_Tieude, Both},
    {"Font_noidung", &R::Font_noidung, Both},
    {"Font_CuoiBC", &R::Font_CuoiBC, Both},
    {"layRep_SautenBC", &R::layRep_SautenBC, Dialog},
    {"Rep_TruocBC", &R::Rep_TruocBC, Both},
    {"Rep_tenBC", &R::Rep_tenBC, Both},
    {"Rep_SauBC", &R::Rep_SauBC, Both},
    {"layRep_ThongKe", &R::layRep_ThongKe, Both},
    {"Rep_NguoiLap", &R::Rep_NguoiLap, Both},
    {"layRep_VuaTrang", &R::layRep_VuaTrang, Both},
    {"Rep_NguoiLap1", &R::Rep_NguoiLap1, Both, true},
    {"Rep_NguoiLap2", &R::Rep_NguoiLap2, Both},
    {"Rep_NguoiLapCao", &R::Rep_NguoiLapCao, Both},
    {"Rep_NguoiLapCaoT", &R::Rep_NguoiLapCaoT, Both},
    {"Rep_TruongPhong", &R::Rep_TruongPhong, Both},
    {"Rep_TruongPhong1", &R::Rep_TruongPhong1, Both, true},
    {"Rep_TruongPhong2", &R::Rep_TruongPhong2, Both},
    {"Rep_TruongPhongCao", &R::Rep_TruongPhongCao, Both},
    {"Rep_TruongPhongCaoT", &R::Rep_TruongPhongCaoT, Both},
    {"Rep_TruongKhoa", &R::Rep_TruongKhoa, Both},
    {"Rep_TruongKhoa1", &R::Rep_TruongKhoa1, Both, true},
    {"Rep_TruongKhoa2", &R::Rep_TruongKhoa2, Both},
    {"Rep_TruongKhoaCao", &R::Rep_TruongKhoaCao, Both},
    {"Rep_TruongKhoaCaoT", &R::Rep_TruongKhoaCaoT, Both},
    {"Rep_Giamdoc", &R::Rep_Giamdoc, Both},
    {"Rep_Giamdoc1", &R::Rep_Giamdoc1, Both},
    {"Rep_Giamdoc2", &R::Rep_Giamdoc2, Both},
    {"Rep_GiamdocCao", &R::Rep_GiamdocCao, Both},
    {"Rep_GiamdocCaoT", &R::Rep_GiamdocCaoT, Both},
    {"Rep_Kythay", &R::Rep_Kythay, Both},
    {"Rep_InSoTrang", &R::Rep_InSoTrang, Both},
    {"Rep_InngayThang", &R::Rep_InngayThang, Both},
    {"Rep_InGiua", &R::Rep_InGiua, Both},
    {"Rep_TieuDeVNI", &R::Rep_TieuDeVNI, Both},
    {"Rep_GhiChu", &R::Rep_GhiChu, Both},
    {"layRep_KyHoTen", &R::layRep_KyHoTen, Dialog},
    {"Rep_GhiChuText", &R::Rep_GhiChuText, Both},
    {"Rep_GhiChuRong", &R::Rep_GhiChuRong, Both},
    {"layRep_mauTieuDe", &R::layRep_mauTieuDe, Both},
    {"layRep_maunoidung", &R::layRep_maunoidung, Both},
    {"layRep_InlapTieuDe", &R::layRep_InlapTieuDe, Both},
    {"layRep_InTenKhoa", &R::layRep_InTenKhoa, Dialog},
    {"Giay_loai", &R::Giay_loai, Both},
    {"Giay_Trai", &R::Giay_Trai, Both},
    {"Giay_Phai", &R::Giay_Phai, Both},
    {"Giay_Tren", &R::Giay_Tren, Both},
    {"Giay_Duoi", &R::Giay_Duoi, Both},
    {"Rep_RowHight", &R::Rep_RowHight, Both},
    {"Rep_TDeHight", &R::Rep_TDeHight, Both},
    // The name-column width is written for the record only; the loader takes it from the settings table.
    {"layRep_RowTen", &R::nameColumnWidth, Dialog, false, "850"},
    {"Rep_NguoiBan", &R::Rep_NguoiBan, None},
};

const QString kFormat = QStringLiteral("Tamivo.brt");
constexpr int kVersion = 1;

QJsonObject fontToJson(const FontSpec &font)
{
    return QJsonObject {{QStringLiteral("name"), font.name},
                        {QStringLiteral("size"), font.size},
                        {QStringLiteral("bold"), font.bold},
                        {QStringLiteral("italic"), font.italic},
                        {QStringLiteral("underline"), font.underline}};
}

// A stored value of the wrong type reads as the default.
FontSpec fontFromJson(const QJsonValue &value, const FontSpec &fallback)
{
    if (value.isString())
        return TextToFont(value.toString(), fallback);
    if (!value.isObject())
        return fallback;
    const QJsonObject o = value.toObject();
    // Each part falls back by itself: {"size": 0, "bold": true} over a regular 10-point font keeps
    // the name and the size 10 and only turns bold on.
    FontSpec font = fallback;
    if (o.value(QStringLiteral("name")).isString() && !o.value(QStringLiteral("name")).toString().isEmpty())
        font.name = o.value(QStringLiteral("name")).toString();
    if (o.value(QStringLiteral("size")).isDouble() && o.value(QStringLiteral("size")).toDouble() > 0)
        font.size = o.value(QStringLiteral("size")).toDouble();
    font.bold = o.value(QStringLiteral("bold")).toBool(fallback.bold);
    font.italic = o.value(QStringLiteral("italic")).toBool(fallback.italic);
    font.underline = o.value(QStringLiteral("underline")).toBool(fallback.underline);
    return font;
}

QString textFromJson(const QJsonValue &value, const QString &fallback)
{
    if (value.isString())
        return value.toString();
    // A number is accepted for a text key, 5.5 giving "5.5"; QString::number() keeps six
    // significant digits.
    if (value.isDouble())
        return QString::number(value.toDouble());
    return fallback;
}

bool flagFromJson(const QJsonValue &value, bool fallback)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    return fallback;
}

double doubleFromJson(const QJsonValue &value, double fallback)
{
    if (value.isDouble())
        return value.toDouble();
    // Stored text follows the same rules as typed input: "5,5" gives 5.5 and "abc" gives the
    // fallback.
    if (value.isString())
        return layoutNumber(value.toString(), fallback);
    return fallback;
}

int writerBit(LayoutWriter writer)
{
    return writer == LayoutWriter::Dialog ? Dialog : Template;
}

} // namespace

std::optional<double> layoutNumber(const QString &text)
{
    QString t = text.trimmed();
    // More than one separator in total is refused, which rules out digit grouping: "1.234,5" has
    // two and gives nullopt, while "1,234" has one and is read as 1.234.
    if (t.isEmpty() || t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    for (const QChar ch : std::as_const(t)) {
        if (!ch.isDigit() && ch != QLatin1Char(',') && ch != QLatin1Char('.') && ch != QLatin1Char('-')
            && ch != QLatin1Char('+'))
            return std::nullopt;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double layoutNumber(const QString &text, double fallback)
{
    return layoutNumber(text).value_or(fallback);
}

QString layoutNumberText(const QString &text)
{
    const std::optional<double> value = layoutNumber(text);
    // Formatting the value also normalises it: "5,50" gives "5.5" and " 10.0 " gives "10", with at
    // most six significant digits.
    return value ? QString::number(*value) : text;
}

QStringList layoutKeys(LayoutWriter writer)
{
    QStringList keys;
    for (const Key &key : kKeys) {
        if (key.writers & writerBit(writer))
            keys << QLatin1String(key.name);
    }
    return keys;
}

ReportLayoutOptions parseLayoutOptions(const QByteArray &bytes)
{
    const ReportLayoutOptions defaults;
    ReportLayoutOptions options;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // Empty or broken bytes give a document that is no object, and the defaults are returned. In a
    // valid document without an "options" object, toObject() is empty and the loop changes
    // nothing.
    if (!doc.isObject())
        return options;
    const QJsonObject values = doc.object().value(QStringLiteral("options")).toObject();
    for (const Key &key : kKeys) {
        const QJsonValue value = values.value(QLatin1String(key.name));
        if (value.isUndefined() || value.isNull())
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(options.*member)>;
                if constexpr (std::is_same_v<T, QString>)
                    options.*member = textFromJson(value, defaults.*member);
                else if constexpr (std::is_same_v<T, bool>)
                    options.*member = flagFromJson(value, defaults.*member);
                else if constexpr (std::is_same_v<T, double>)
                    options.*member = doubleFromJson(value, defaults.*member);
                else
                    options.*member = fontFromJson(value, defaults.*member);
            },
            key.member);
    }
    // Written for the record only: never read back.
    options.nameColumnWidth = defaults.nameColumnWidth;
    // Goes by the presence of the key, not its value: a file naming the default "90" still counts
    // as chosen. This works because serializeLayoutOptions() writes Giay_loai in all cases.
    options.paperChosen = values.contains(QStringLiteral("Giay_loai"));
    return options;
}

ReportLayoutOptions LoadLayoutFile(const QString &path, const core::Config *config)
{
    QByteArray bytes;
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    ReportLayoutOptions options = parseLayoutOptions(bytes);
    if (config) {
        // The default is given twice, to the lookup and to valueOr() for a lookup that fails. The
        // result replaces the value parseLayoutOptions() has just reset.
        options.nameColumnWidth = config->GetConfig(QStringLiteral("OptionsTen"), QStringLiteral("700"), true)
                                      .valueOr(QStringLiteral("700"));
        // Only the exact text "1" turns it on.
        options.leftAlignedInfo = config->GetConfig(QStringLiteral("inthongtincanhtrai"), QStringLiteral("0"))
                                      .valueOr(QStringLiteral("0"))
            == QLatin1String("1");
    }
    return options;
}

QByteArray serializeLayoutOptions(const ReportLayoutOptions &options, LayoutWriter writer)
{
    // Values equal to these are mostly left out, so changing a default in ReportLayoutOptions also
    // changes what existing files without that key mean.
    const ReportLayoutOptions defaults;
    QJsonObject values;
    for (const Key &key : kKeys) {
        if (!(key.writers & writerBit(writer)))
            continue;
        const QString name = QLatin1String(key.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(options.*member)>;
                const T &value = options.*member;
                if constexpr (std::is_same_v<T, FontSpec>) {
                    values.insert(name, fontToJson(value));
                } else if constexpr (std::is_same_v<T, QString>) {
                    // For layRep_RowTen the comparison is with "850", not with the member's "700":
                    // a width of 700 is written and one of 850 is left out.
                    const QString fallback = key.textDefault ? QString::fromLatin1(key.textDefault) : defaults.*member;
                    // The paper is always written: a saved layout keeps the paper it was saved with, where a
                    // list with no layout of its own may turn its page to print each text on one line.
                    const bool leaveOut = key.omitWhenEmpty             ? value.isEmpty()
                        : name == QLatin1String("Giay_loai") ? false
                                                             : value == fallback;
                    if (!leaveOut)
                        values.insert(name, value);
                } else {
                    if (value != defaults.*member)
                        values.insert(name, value);
                }
            },
            key.member);
    }
    // The parser reads "options" alone and does not compare format or version, so raising kVersion
    // by itself changes nothing on reading.
    const QJsonObject root {{QStringLiteral("format"), kFormat},
                            {QStringLiteral("version"), kVersion},
                            {QStringLiteral("options"), values}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

core::Status SaveLayoutFile(const QString &path, const ReportLayoutOptions &options, LayoutWriter writer)
{
    const auto failed = [&path](const QString &why) {
        return core::Error {-1, QStringLiteral("Không lưu được tùy chọn báo cáo vào tệp %1: %2").arg(path, why)};
    };
    if (const core::Status written = core::WriteFileWhole(path, serializeLayoutOptions(options, writer)); !written.ok())
        return failed(written.error().message);
    return {};
}

ReportLayoutOptions &currentLayoutOptions()
{
    // Built with the defaults on the first call and alive until the program ends. The functions
    // here never assign it: a caller that wants a loaded record to be the current one must store
    // it through the reference.
    static ReportLayoutOptions options;
    return options;
}

} // namespace grid
