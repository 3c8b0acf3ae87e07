#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QStringList>

namespace grid {

// Look-ups the heading labels need; the program supplies them over its database.
class HeadingLookups
{
public:
    struct Course
    {
        QString name;
        std::optional<double> coefficient;  // credits
    };

    virtual ~HeadingLookups() = default;
    virtual int GetBacDaoTao(const QString &code) = 0;            // training level of a course-section code
    virtual Course GetThongTinHocPhan(const QString &courseCode) = 0;  // by the 7-character course code
    virtual QString GetTenLopHocPhan(const QString &code) = 0;
    virtual QString GetMaHienThi(const QString &code) = 0;
    virtual QString GetTenDonVi(const QString &unitCode) = 0;     // by the 3-character unit code
    virtual QString GetTenNganh(const QString &majorCode) = 0;    // by the 5-character major code
};

// Up to ten label/value pairs describing the class or major a list is about, printed above the table.
class HeaderLabels
{
public:
    // Fills the pairs for a course-section code (or a 5-character major code with a second code of at most one
    // character) and returns the 21 heading entries: label, value, label, value... with unused entries "".
    QStringList SetupHeaderLabels(HeadingLookups &lookups, const QString &code, const QString &code2);
    void ClearHeaderLabels();

    const QString &label(int n) const { return m_labels.at(size_t(n - 1)); }  // n from 1 to 10
    const QString &value(int n) const { return m_values.at(size_t(n - 1)); }

private:
    QStringList entries() const;

    std::array<QString, 10> m_labels;
    std::array<QString, 10> m_values;
};

// "Học kỳ: <1|2>   năm học: <year> - <year + 1>" for the term counted from the class's first term; the cohort year is
// the two characters of the class code from position 6.
QString GetHocKyText(int term, const QString &classCode);

} // namespace grid
