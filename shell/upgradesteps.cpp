#include "shell/upgradesteps.h"

#include "core/config.h"
#include "core/database.h"
#include "core/passwords.h"
#include "core/schemaprobe.h"
#include "core/vntext.h"
#include "shell/upgradesteps_p.h"

namespace shell {

using detail::StepWork;

const QStringList &UpgradeSteps::markerKeys()
{
    static const QStringList keys {
        QStringLiteral("UPDATE_19.07.17"),  QStringLiteral("UPDATE_27.02.18A"), QStringLiteral("UPDATE_12.12.2017"),
        QStringLiteral("UPDATE_08.11.17"),  QStringLiteral("UPDATE_19.10.172"), QStringLiteral("UPDATE_9.10.17"),
        QStringLiteral("UPDATE_1.10.17"),   QStringLiteral("UPDATE_28.9.17"),   QStringLiteral("UPDATE_26.09.17333"),
    };
    return keys;
}

QString UpgradeSteps::defaultStudentPassword()
{
    return core::defaultStudentPassword();
}

QString UpgradeSteps::accountMarker()
{
    return QStringLiteral("UPDATE_TAIKHOANSV");
}

QString UpgradeSteps::studentPasswordMarker()
{
    return QStringLiteral("UPDATE_MATKHAUSV");
}

UpgradeSteps::UpgradeSteps(core::Database &db)
    : m_db(db)
    , m_sortKey(&core::GetSortKeyVN)
{
}

core::Status UpgradeSteps::UpdateCSDL_ThuongXuyen()
{
    QStringList failures;
    int code = -1;
    auto fail = [&](const core::Error &e) {
        failures << e.message;
        code = e.code;
    };

    auto students = core::tableExists(m_db, QStringLiteral("udeHosoSV"));
    if (!students.ok())
        return students.error();
    if (!students.value())
        return {};

    // Students log in by their student number: every account follows it. A student without a number
    // keeps the account he has. The register keeps the account on the number while the switch is on, so the
    // whole table is swept once when the switch is found on, and again only after it was off.
    core::Config config(m_db, QString());
    auto ma58 = config.GetConfigShared(QStringLiteral("ma58"), QStringLiteral("0"));
    auto swept = config.GetConfigShared(accountMarker(), QStringLiteral("0"));
    if (!ma58.ok()) {
        fail(ma58.error());
    } else if (ma58.value() == QStringLiteral("1")) {
        if (!swept.ok() || swept.value() != QStringLiteral("1")) {
            auto r = m_db.exec(QStringLiteral("UPDATE udeHosoSV SET Account = masv, rowver = rowver + 1 "
                                              "WHERE masv IS NOT NULL AND masv <> '' "
                                              "AND (Account IS NULL OR Account <> masv)"));
            if (!r.ok())
                fail(r.error());
            else if (auto saved = config.SaveConfigShared(accountMarker(), QStringLiteral("1")); !saved.ok())
                fail(saved.error());
        }
    } else if (!swept.ok() || swept.value() != QStringLiteral("0")) {
        if (auto saved = config.SaveConfigShared(accountMarker(), QStringLiteral("0")); !saved.ok())
            fail(saved.error());
    }

    // Students without a password get the default one, stored as a hash like every password. The register
    // gives it to every student it adds, so the whole table is swept once, under its own marker, and never
    // counted again at a start.
    // The hash costs a deliberate tenth of a second: it is made only when some student has no password.
    auto stamped = config.GetConfigShared(studentPasswordMarker(), QStringLiteral("0"));
    if (!stamped.ok() || stamped.value() == QStringLiteral("0")) {
        const QString without = QStringLiteral(" WHERE pass IS NULL OR pass = ''");
        auto missing = m_db.scalar(QStringLiteral("SELECT 1 FROM udeHosoSV") + without + QStringLiteral(" LIMIT 1"));
        core::Result<int> r = missing.ok() ? core::Result<int>(0) : core::Result<int>(missing.error());
        if (missing.ok() && !missing.value().isNull())
            r = m_db.exec(QStringLiteral("UPDATE udeHosoSV SET pass = :p, rowver = rowver + 1") + without,
                          {{QStringLiteral(":p"), core::hashPassword(defaultStudentPassword())}});
        if (!r.ok()) {
            fail(r.error());
        } else {
            auto saved = config.SaveConfigShared(studentPasswordMarker(), QStringLiteral("1"));
            if (!saved.ok())
                fail(saved.error());
        }
    }

    if (failures.isEmpty())
        return {};
    return core::Error {code, failures.join(QLatin1Char('\n'))};
}

UpgradeSteps::Outcome UpgradeSteps::UpdateCSDL()
{
    Outcome outcome;
    const auto fixes = UpdateCSDL_ThuongXuyen();
    if (!fixes.ok())
        outcome.errors << core::Error {fixes.error().code,
                                       QStringLiteral("UpdateCSDL_ThuongXuyen: ") + fixes.error().message};

    core::Config config(m_db, QString());
    const QStringList &keys = markerKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &key = keys.at(i);
        // A marker that cannot be read counts as not done: every step is safe to repeat.
        auto marker = config.GetConfigShared(key, QStringLiteral("0"));
        if (marker.ok() && marker.value() != QStringLiteral("0"))
            continue;

        StepWork work(m_db, key);
        switch (i) {
        case 0:
            break;
        case 1:
            detail::stepFeeTables(work);
            break;
        case 2:
            detail::stepIncomeTax(work);
            break;
        case 3:
            detail::stepBankAndPayroll(work);
            break;
        case 4:
            detail::stepStockLines(work);
            break;
        case 5:
            detail::stepVoucherNumbers(work);
            break;
        case 6:
            detail::stepOldBusRows(work);
            break;
        case 7:
            detail::stepSortNames(work, m_sortKey, m_progress);
            break;
        case 8:
            detail::stepMonthlyServices(work, *this);
            break;
        }
        outcome.stepsRun << key;
        outcome.errors << work.errors();
        if (work.errors().isEmpty() && !work.pending()) {
            const auto saved = config.SaveConfigShared(key, QStringLiteral("1"));
            if (!saved.ok())
                outcome.errors << core::Error {saved.error().code, key + QStringLiteral(": ") + saved.error().message};
        }
    }

    return outcome;
}

QString UpgradeSteps::Outcome::errorText() const
{
    QStringList texts;
    for (const core::Error &e : errors)
        texts << e.message;
    return texts.join(QLatin1Char('\n'));
}

core::Status UpgradeSteps::ThemUdeHoSoSV(const QString &column, const QString &caption, int size,
                                         const QString &type)
{
    if (!core::isPlainIdentifier(column))
        return core::Error {-1, QStringLiteral("ThemUdeHoSoSV: ") + column};

    const QString table = QStringLiteral("udeHosoSV");
    auto exists = core::columnExists(m_db, table, column);
    if (!exists.ok())
        return exists.error();
    if (!exists.value()) {
        auto added = m_db.exec(QStringLiteral("ALTER TABLE udeHosoSV ADD COLUMN ") + column + QLatin1Char(' ')
                               + m_db.dialect().expandDdl(detail::columnType(size, type)));
        if (!added.ok())
            return added.error();
    }
    return detail::addFieldRow(m_db, QStringLiteral("udehososv"), column, caption, type, size);
}

} // namespace shell
