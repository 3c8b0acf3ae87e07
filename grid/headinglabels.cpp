/*
 * Builds the label and value texts printed above a table. SetupHeaderLabels clears both arrays,
 * fills them from the look-ups by the kind of code, and entries() then packs them into one flat
 * list. GetHocKyText stands apart and works from its arguments alone.
 */
#include "grid/headinglabels.h"

namespace grid {

QStringList HeaderLabels::SetupHeaderLabels(HeadingLookups &lookups, const QString &code, const QString &code2)
{
    ClearHeaderLabels();
    if (code.size() != 5 || code2.size() > 1) {
        const bool college = lookups.GetBacDaoTao(code) == 0;
        m_labels[0] = college ? QStringLiteral("Học phần:") : QStringLiteral("Môn học/Mô Đun:");
        m_labels[2] = college ? QStringLiteral("Lớp học phần:") : QStringLiteral("Lớp Môn học/MĐ:");
        const HeadingLookups::Course course = lookups.GetThongTinHocPhan(code.left(7));
        m_values[0] = course.name;
        m_labels[1] = QStringLiteral("Số tín chỉ:");
        if (course.coefficient)
            m_values[1] = QString::number(*course.coefficient);
        // The fixed text keeps this value from being empty, so entries() prints the third and
        // fourth pairs for every course section, even one without a name.
        m_values[2] = lookups.GetTenLopHocPhan(code) + QStringLiteral(" (Mã:") + lookups.GetMaHienThi(code)
            + QLatin1Char(')');
        m_labels[3] = QStringLiteral("Khoa quản lý học phần:");
        m_values[3] = lookups.GetTenDonVi(code.left(3));
    } else {
        m_labels[0] = QStringLiteral("Ngành/Nghề:  ");
        m_values[0] = lookups.GetTenNganh(code.left(5));
    }
    return entries();
}

void HeaderLabels::ClearHeaderLabels()
{
    m_labels.fill(QString());
    m_values.fill(QString());
}

QStringList HeaderLabels::entries() const
{
    // Ten pairs fill 20 entries at most, so the last one stays empty.
    QStringList out(21);
    int p = 0;
    if (!m_values[0].isEmpty()) {
        out[0] = m_labels[0];
        out[1] = m_values[0];
        p = 2;
    }
    if (!m_values[1].isEmpty()) {
        out[p] = m_labels[1];
        out[p + 1] = m_values[1];
    } else {
        out[p] = QStringLiteral(".........");
        out[p + 1] = QStringLiteral("..................");
    }
    int q = p + 2;
    // Pairs 3-4, 5-6 and 7-8 go in blocks of four, each led by its odd value.
    for (int first : {2, 4, 6}) {
        // Only the leading value decides: its partner is written even when empty, and left out
        // with it even when filled.
        if (m_values[size_t(first)].isEmpty())
            continue;
        for (int k = 0; k < 2; ++k) {
            out[q++] = m_labels[size_t(first + k)];
            out[q++] = m_values[size_t(first + k)];
        }
    }
    if (m_values[8].size() >= 3) {
        for (int k = 0; k < 2; ++k) {
            out[q++] = m_labels[size_t(8 + k)];
            out[q++] = m_values[size_t(8 + k)];
        }
    }
    return out;
}

QString GetHocKyText(int term, const QString &classCode)
{
    const int cohort = classCode.mid(5, 2).toInt();
    const int half = term / 2;
    const bool odd = term % 2 != 0;
    // Cohort 21, term 3: 21 + 1 gives 2022; term 4: 21 + 2 - 1 gives 2022 again, as the second
    // term of that year. Adding 100 keeps the remainder from going negative when the sum is -1
    // (cohort 0, term 0).
    const int year = 2000 + (cohort + (odd ? half : half - 1) + 100) % 100;
    return QStringLiteral("Học kỳ: %1   năm học: %2 - %3").arg(odd ? 1 : 2).arg(year).arg(year + 1);
}

} // namespace grid
