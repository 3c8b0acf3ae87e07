#pragma once

#include <array>

#include <QString>

#include "core/result.h"

namespace core {
class Database;
class IniFile;
struct CurrentUser;
} // namespace core

namespace shell {

// The values of the options dialog udeOption. "db" values are shared udeConfig rows (the per-user ones carry
// the staff code behind the name); "file" values are section Option of the settings file.
struct OptionValues
{
    QString tengoitruong; // db tengoitruong
    QString logoPath; // file LogoTruong
    bool inLogo = false; // db inlogo "1"
    QString dateLine; // db "cuoibc<staff code>", default db cuoibc, default defaultDateLine()
    bool withToday = false; // db "cuoibcHT<staff code>" "1"
    QString pathBackup; // file pathbackup
    bool pathBackupAuto = false; // file pathbackupAuto "1"
    QString pathAnh; // db pathanh
    bool ma58 = false; // db ma58 "1"
    bool inTachHoTen = true; // db intachhoten "1"
    QString tieuDe; // db tbao_tieude, default "THÔNG BÁO HỌC PHÍ"
    std::array<QString, 4> cuoi; // db tbao_cuoi1 .. tbao_cuoi4
};

// The shared default of the options dialog's date line: "TPHCM, ngày   tháng   năm 20...".
QString defaultDateLine();

// The widget-free half of udeOption. Rights are those of "sys_option" (CheckFormRight): bit 2 is needed to
// store the shared options ("&Lưu", the logo of "Chọn" and the shared switch intachhoten of "&Xong"); the
// user's own date line is stored by "&Xong" whatever the rights. A refusal is kErrorNotAdmin.
// The objects are held by reference and must outlive this one.
class SystemOptions
{
public:
    SystemOptions(core::Database &db, core::IniFile &ini, const core::CurrentUser &user);

    // ReadOption. dateLine is the stored line; with withToday the window shows the line of today instead.
    core::Result<OptionValues> ReadOption() const;
    // ReadOption's step 1: the user's stored date line (what ReportDateLine is read back from).
    core::Result<QString> storedDateLine() const;

    // "&Lưu": the short name, the logo switch, the date line and its switch, the photo folder, ma58 and the
    // notice texts, in one transaction. Returns the date line read back.
    core::Result<QString> saveLuu(const OptionValues &values, int rights);
    // "&Xong": the date line and its switch; intachhoten only with bit 2. Returns the date line read back.
    core::Result<QString> saveXong(const OptionValues &values, int rights);

    // "Chọn": the logo's path (needs bit 2). The folder button and the automatic backup box store at once.
    core::Status saveLogoPath(const QString &path, int rights);
    core::Status saveBackupFolder(const QString &folder);
    core::Status saveBackupAuto(bool on);

private:
    core::Status saveDateLine(const OptionValues &values);

    core::Database &m_db;
    core::IniFile &m_ini;
    const core::CurrentUser &m_user;
};

} // namespace shell
