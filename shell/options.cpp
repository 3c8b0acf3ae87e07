#include "shell/options.h"

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "shell/rights.h"
#include "shell/users.h"

namespace shell {

namespace {

const QString kOption = QStringLiteral("Option");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

core::Error refused()
{
    return core::Error { kErrorNotAdmin, core::NoRightText() };
}

} // namespace

QString defaultDateLine()
{
    return QStringLiteral("TPHCM, ngày   tháng   năm 20...");
}

SystemOptions::SystemOptions(core::Database &db, core::IniFile &ini, const core::CurrentUser &user)
    : m_db(db)
    , m_ini(ini)
    , m_user(user)
{
}

core::Result<QString> SystemOptions::storedDateLine() const
{
    const core::Config config(m_db, m_user.staffCode);
    auto shared = config.GetConfigShared(QStringLiteral("cuoibc"), defaultDateLine());
    if (!shared.ok())
        return shared;
    return config.GetConfigShared(QStringLiteral("cuoibc") + m_user.staffCode, shared.value());
}

core::Result<OptionValues> SystemOptions::ReadOption() const
{
    const core::Config config(m_db, m_user.staffCode);
    OptionValues v;
    auto line = storedDateLine();
    if (!line.ok())
        return line.error();
    v.dateLine = line.value();

    // Every shared row the dialog shows, read in one pass; the first failure ends it.
    struct Read
    {
        QString name;
        QString fallback;
        QString *target;
    };
    QString withToday, inLogo, ma58, split;
    const Read reads[] = {
        { QStringLiteral("cuoibcHT") + m_user.staffCode, QString(), &withToday },
        { QStringLiteral("pathanh"), QString(), &v.pathAnh },
        { QStringLiteral("inlogo"), QStringLiteral("0"), &inLogo },
        { QStringLiteral("ma58"), QStringLiteral("0"), &ma58 },
        { QStringLiteral("intachhoten"), QStringLiteral("1"), &split },
        { QStringLiteral("tengoitruong"), QString(), &v.tengoitruong },
        { QStringLiteral("tbao_tieude"), QStringLiteral("THÔNG BÁO HỌC PHÍ"), &v.tieuDe },
        { QStringLiteral("tbao_cuoi1"), QString(), &v.cuoi[0] },
        { QStringLiteral("tbao_cuoi2"), QString(), &v.cuoi[1] },
        { QStringLiteral("tbao_cuoi3"), QString(), &v.cuoi[2] },
        { QStringLiteral("tbao_cuoi4"), QString(), &v.cuoi[3] },
    };
    for (const Read &r : reads) {
        auto value = config.GetConfigShared(r.name, r.fallback);
        if (!value.ok())
            return value.error();
        *r.target = value.value();
    }
    v.withToday = withToday == QStringLiteral("1");
    v.inLogo = inLogo == QStringLiteral("1");
    v.ma58 = ma58 == QStringLiteral("1");
    v.inTachHoTen = split == QStringLiteral("1");

    v.logoPath = m_ini.read(kOption, QStringLiteral("LogoTruong"));
    v.pathBackup = m_ini.read(kOption, QStringLiteral("pathbackup"));
    v.pathBackupAuto
        = m_ini.read(kOption, QStringLiteral("pathbackupAuto"), QStringLiteral("0")) == QStringLiteral("1");
    return v;
}

core::Status SystemOptions::saveDateLine(const OptionValues &values)
{
    core::Config config(m_db, m_user.staffCode);
    if (core::Status st = config.SaveConfigShared(QStringLiteral("cuoibc") + m_user.staffCode, values.dateLine);
        !st.ok())
        return st;
    return config.SaveConfigShared(QStringLiteral("cuoibcHT") + m_user.staffCode, flag(values.withToday));
}

core::Result<QString> SystemOptions::saveLuu(const OptionValues &values, int rights)
{
    if (!hasRights(rights, RightBit::Edit))
        return refused();
    core::Config config(m_db, m_user.staffCode);
    {
        core::Transaction tx(m_db);
        if (!tx.started().ok())
            return tx.started().error();
        const std::pair<QString, QString> rows[] = {
            { QStringLiteral("tengoitruong"), values.tengoitruong },
            { QStringLiteral("inlogo"), flag(values.inLogo) },
            { QStringLiteral("pathanh"), values.pathAnh },
            { QStringLiteral("ma58"), flag(values.ma58) },
            { QStringLiteral("tbao_tieude"), values.tieuDe },
            { QStringLiteral("tbao_cuoi1"), values.cuoi[0] },
            { QStringLiteral("tbao_cuoi2"), values.cuoi[1] },
            { QStringLiteral("tbao_cuoi3"), values.cuoi[2] },
            { QStringLiteral("tbao_cuoi4"), values.cuoi[3] },
        };
        if (core::Status st = saveDateLine(values); !st.ok())
            return st.error();
        for (const auto &[name, value] : rows) {
            if (core::Status st = config.SaveConfigShared(name, value); !st.ok())
                return st.error();
        }
        if (core::Status st = tx.commit(); !st.ok())
            return st.error();
    }
    return storedDateLine();
}

core::Result<QString> SystemOptions::saveXong(const OptionValues &values, int rights)
{
    core::Config config(m_db, m_user.staffCode);
    {
        core::Transaction tx(m_db);
        if (!tx.started().ok())
            return tx.started().error();
        // The name splitter is a switch of the whole school: only a user who may change the options sets it.
        if (hasRights(rights, RightBit::Edit)) {
            if (core::Status st = config.SaveConfigShared(QStringLiteral("intachhoten"), flag(values.inTachHoTen));
                !st.ok())
                return st.error();
        }
        if (core::Status st = saveDateLine(values); !st.ok())
            return st.error();
        if (core::Status st = tx.commit(); !st.ok())
            return st.error();
    }
    return storedDateLine();
}

core::Status SystemOptions::saveLogoPath(const QString &path, int rights)
{
    if (!hasRights(rights, RightBit::Edit))
        return refused();
    return m_ini.save(kOption, QStringLiteral("LogoTruong"), path);
}

core::Status SystemOptions::saveBackupFolder(const QString &folder)
{
    return m_ini.save(kOption, QStringLiteral("pathbackup"), folder);
}

core::Status SystemOptions::saveBackupAuto(bool on)
{
    return m_ini.save(kOption, QStringLiteral("pathbackupAuto"), flag(on));
}

} // namespace shell
