#pragma once

#include <memory>

#include <QString>

#include "tamivorpt_export.h"

namespace core {
class Database;
}

namespace report {

// The report library's one public class. The program creates one instance at start and, after log-in, hands it
// the open connection (never a password), the letterhead texts, the staff code and the logo; from then on it
// builds list reports from grids. Values are write-only, as the program hands them over.
class TAMIVORPT_EXPORT clsReport
{
public:
    clsReport();
    ~clsReport();
    clsReport(const clsReport &) = delete;
    clsReport &operator=(const clsReport &) = delete;

    void set_bmAppName(const QString &v);
    void set_bmAppkey(const QString &v);
    // Stored as 1 on an old platform version (below 10), else as given.
    void set_vtyle(double v);
    void set_magv(const QString &v);
    void set_adminMode(bool v);
    // The program's open connection, used for the library's settings reads. Not owned.
    void setDatabase(core::Database *db);
    void set_DonVi(const QString &v);
    void set_TruongXD(const QString &v);
    void set_TruongDaydu(const QString &v);
    void set_Address(const QString &v);
    // Address rule: with a parent body held, v is the second letterhead line; without one, the unit name
    // moves up to the parent line and v becomes the unit line.
    void set_DiaChi(const QString &v);
    void set_DonViCapTren(const QString &v);
    void set_CuoiBC(const QString &v);
    // Stored only when the shared setting inlogo reads "1"; otherwise an empty path is stored.
    void set_GetLoGo(const QString &path);

    struct State
    {
        QString appName, appKey, staffCode, unitName, parentName, addressLine, address, addressUpper;
        QString schoolShortUpper, schoolFullUpper, dateLine, logoPath;
        double scale = 0;
        bool adminMode = false;
        core::Database *db = nullptr;
    };
    // What the library holds, for the report designs inside the library and for tests.
    const State &state() const;

private:
    std::unique_ptr<State> d;
};

} // namespace report
