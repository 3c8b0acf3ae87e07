/*
 * Reads the display settings from the settings file and the database into one program-wide copy,
 * and saves and restores the state of combo and check boxes as configuration rows. LoadOptions
 * fills a local object and publishes it last; displayOptions and setDisplayOptions work on that
 * same shared object, which holds the struct's defaults until one of the writers replaces it. The
 * control-state functions don't touch it: they go through Config and the two target interfaces,
 * and a store and its restore meet only if both get the same context, control name, staff code and
 * shared flag.
 */
#include "core/displayoptions.h"

#include "core/database.h"
#include <cmath>
#include <optional>

#include <QStringList>

#include "core/config.h"
#include "core/inifile.h"
#include "core/strutil.h"

namespace core {

namespace {

DisplayOptions &current()
{
    static DisplayOptions options;
    return options;
}

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A settings value as a truth value: a number (other than 0 is true) or True/False.
Result<bool> truthValue(const QString &name, const QString &text)
{
    if (const auto v = number(text))
        return *v != 0;
    if (text.trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.trimmed().compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    return Error {13, QStringLiteral("Type mismatch (%1 = \"%2\")").arg(name, text)};
}

// Rounds before the range check, halves going to the even neighbour in the default rounding mode:
// "2.5" gives 2, while "255.5" becomes 256 and is an overflow.
Result<int> byteValue(const QString &name, const QString &text)
{
    const auto v = number(text);
    if (!v)
        return Error {13, QStringLiteral("Type mismatch (%1 = \"%2\")").arg(name, text)};
    const double r = std::nearbyint(*v);
    if (r < 0 || r > 255)
        return Error {6, QStringLiteral("Overflow (%1 = \"%2\")").arg(name, text)};
    return int(r);
}

} // namespace

QString FontSpec::toText() const
{
    // The multi-argument arg() fills all places in one pass, so a family name containing "%2" is
    // not substituted again.
    return QStringLiteral("%1,%2,%3,%4")
        .arg(family, QString::number(size), bold ? QStringLiteral("1") : QStringLiteral("0"),
             italic ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SetFontFromText(FontSpec &font, const QString &text)
{
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QLatin1Char(','));
    // Splitting a non-empty text yields at least one part, so at(0) is valid; ",12" keeps the
    // family and sets the size to 12.
    if (!parts.at(0).trimmed().isEmpty())
        font.family = parts.at(0).trimmed();
    if (parts.size() > 1) {
        if (const auto size = number(parts.at(1)); size && *size > 0)
            font.size = *size;
    }
    if (parts.size() > 2) {
        if (const auto bold = number(parts.at(2)))
            font.bold = *bold == 1;
    }
    if (parts.size() > 3) {
        if (const auto italic = number(parts.at(3)))
            font.italic = *italic == 1;
    }
    return true;
}

Result<DisplayOptions> LoadOptions(const IniFile &ini, Database &db)
{
    const QString section = QStringLiteral("Option");
    DisplayOptions o;
    SetFontFromText(o.font1, ini.read(section, QStringLiteral("font1"), QStringLiteral("Arial,9,0,0")));
    SetFontFromText(o.font2, ini.read(section, QStringLiteral("font2"), QStringLiteral("Arial,9,1,0")));
    // The default text stands in for a missing entry only. An entry of just "Tahoma" changes the
    // family and keeps the struct's size 9, not the 10 given here.
    SetFontFromText(o.font3, ini.read(section, QStringLiteral("font3"), QStringLiteral("Arial,10,0,0")));

    const Config config(db, QString());
    const auto ma58 = config.GetConfig(QStringLiteral("ma58"), QStringLiteral("0"));
    if (!ma58.ok())
        return ma58.error();
    // Only the exact text "1" turns this on; "True" does not, unlike intachhoten below, which goes
    // through truthValue.
    o.ma58 = ma58.value() == QLatin1String("1");

    // The columns are lowered in the query, so the bound values must be written in lower case to
    // match.
    const auto label = DLookup(db, QStringLiteral("TenGoi"), QStringLiteral("udeSysFields"),
                               QStringLiteral("lower(Tab) = :tab AND lower(tenfield) = :field"),
                               {{QStringLiteral(":tab"), QStringLiteral("udehososv")},
                                {QStringLiteral(":field"), QStringLiteral("masv")}});
    o.masvLabel = label.ok() ? label.value() : QString();

    const auto mode = config.GetConfig(QStringLiteral("ThuHocPhiTheoKy"), QStringLiteral("1"));
    if (!mode.ok())
        return mode.error();
    const auto modeValue = byteValue(QStringLiteral("ThuHocPhiTheoKy"), mode.value());
    if (!modeValue.ok())
        return modeValue.error();
    o.thuHocPhiTheoKy = modeValue.value();

    const auto address = config.GetConfig(QStringLiteral("nhapdiachicodinh"), QStringLiteral("0"));
    if (!address.ok())
        return address.error();
    o.nhapDiaChiCoDinh = address.value() == QLatin1String("1");

    const auto split = config.GetConfig(QStringLiteral("intachhoten"), QStringLiteral("1"));
    if (!split.ok())
        return split.error();
    const auto splitValue = truthValue(QStringLiteral("intachhoten"), split.value());
    if (!splitValue.ok())
        return splitValue.error();
    o.inTachHoTen = splitValue.value();

    // Published only after every check has passed, so an error return above leaves the previous
    // options in force.
    current() = o;
    return o;
}

// The reference is to the shared object itself, so a caller that keeps it sees later changes; copy
// it to hold a fixed state.
const DisplayOptions &displayOptions()
{
    return current();
}

// Changes the copy in memory only; nothing is written to the settings file or the database.
void setDisplayOptions(const DisplayOptions &options)
{
    current() = options;
}

QString SavedStateKey(const Config &config, const QString &context, const QString &controlName, bool shared)
{
    // Joined without separators: context "A", control "B" and staff code "07" give "AB07", or "AB"
    // when shared. An empty staff code gives the shared key too.
    const QString key = context + controlName;
    return shared ? key : key + config.staffCode();
}

Status storeComboState(Config &config, const QString &context, const ComboStateTarget &combo, bool shared)
{
    const QString key = SavedStateKey(config, context, combo.controlName(), shared);
    const QString itemKey = combo.selectedKey();
    // One of the two fields is written empty on purpose: restoreComboState looks at the caption
    // first, so an item number left there would win over the key.
    return itemKey.isEmpty() ? config.SaveConfig(key, QString(), QString::number(combo.selectedItemNumber()))
                             : config.SaveConfig(key, itemKey, QString());
}

Result<QString> restoreComboState(const Config &config, const QString &context, ComboStateTarget &combo,
                                  bool shared, bool fire)
{
    const QString key = SavedStateKey(config, context, combo.controlName(), shared);
    QString caption;
    const auto value = config.GetConfig(key, QString(), false, &caption);
    if (!value.ok())
        return value.error();
    const double itemNumber = LeadingNumber(caption);
    // The upper bound is the largest 32-bit int, which keeps the conversion below in range; a
    // larger number falls through to the saved key.
    if (itemNumber > 0 && itemNumber <= 2147483647.0) {
        // The selection's result is not looked at, so a non-empty return means a state was saved,
        // not that the combo still has that item.
        combo.selectByItemNumber(int(std::nearbyint(itemNumber)), fire);
        return caption;
    }
    if (!value.value().isEmpty()) {
        combo.selectByKey(value.value(), fire);
        return value.value();
    }
    return QString();
}

Status storeCheckState(Config &config, const QString &context, const CheckStateTarget &check, bool shared)
{
    const QString key = SavedStateKey(config, context, check.controlName(), shared);
    return config.SaveConfig(key, check.checked() ? QStringLiteral("1") : QStringLiteral("0"), QString());
}

Status restoreCheckState(const Config &config, const QString &context, CheckStateTarget &check, bool shared)
{
    const QString key = SavedStateKey(config, context, check.controlName(), shared);
    const auto value = config.GetConfig(key, QString());
    if (!value.ok())
        return value.error();
    check.setChecked(LeadingNumber(value.value()) > 0);
    return {};
}

} // namespace core
