/*
 * Fills an empty database with a generated school inside one transaction. buildDemoSchool()
 * refuses a database that has student records, then runs the writers in a fixed order: the
 * organisation comes first, because it fills the School object with the majors, classes, students,
 * staff and cashiers that is then handed to the later writers. One Random, seeded from the
 * options, runs through the writers that draw, so an added or removed draw shifts the ones after
 * it. Time is counted in months n from 0, the September of the first year, and the small calendar
 * functions turn n into months, years and school years.
 */
#include "tools/demoschool.h"

#include <QDateTime>

#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/passwords.h"
#include "core/startup.h"
#include "core/tenviet.h"
#include "shell/upgradesteps.h"
#include "tools/batchinsert.h"
#include "tools/demoschool_p.h"

namespace demo {

using namespace detail;

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The position matters: unit i owns the majors 3i to 3i + 2 of kMajorNames, and its code is the
// prefix of their codes and of its teachers' numbers. Four units of three majors match the cap of
// 12 majors in writeOrganisation().
const char *const kUnits[][2] = {
    {"101", "Khoa Công nghệ thông tin"},
    {"102", "Khoa Kinh tế"},
    {"103", "Khoa Cơ khí"},
    {"104", "Khoa Điện - Điện tử"},
};

// Each row of three belongs to the unit at the same position in kUnits, so moving a name to
// another row moves the major to another unit.
const char *const kMajorNames[] = {
    "Công nghệ thông tin", "Mạng máy tính", "Thiết kế đồ họa",
    "Kế toán doanh nghiệp", "Quản trị kinh doanh", "Tài chính - Ngân hàng",
    "Cắt gọt kim loại", "Hàn", "Công nghệ ô tô",
    "Điện công nghiệp", "Điện tử công nghiệp", "Cơ điện tử",
};

// Changing the length of any of these name lists changes the range of its draw, and with it the
// names a given seed produces.
const char *const kFamilies[] = {"Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Huỳnh", "Phan", "Vũ",
                                 "Võ", "Đặng", "Bùi", "Đỗ", "Hồ", "Ngô", "Dương", "Lý"};
const char *const kMiddleMale[] = {"Văn", "Hữu", "Đức", "Minh", "Quốc", "Thành", "Gia", "Công"};
const char *const kMiddleFemale[] = {"Thị", "Ngọc", "Thu", "Thanh", "Mỹ", "Kim", "Bảo", "Thùy"};
const char *const kGivenMale[] = {"An", "Bình", "Cường", "Dũng", "Đạt", "Hải", "Hiếu", "Hùng", "Khang", "Khoa",
                                  "Long", "Nam", "Phúc", "Quân", "Sơn", "Tài", "Thắng", "Trung", "Tuấn", "Vinh"};
const char *const kGivenFemale[] = {"Anh", "Ánh", "Chi", "Dung", "Giang", "Hà", "Hạnh", "Hoa", "Hương", "Lan",
                                    "Linh", "Mai", "My", "Ngân", "Nhung", "Oanh", "Phương", "Quyên", "Thảo",
                                    "Trang", "Uyên", "Vy", "Yến"};
// Students are given one of the first four entries by a fixed below(4) in writeOrganisation(); a
// longer list needs that number changed as well.
const char *const kProvinces[][2] = {
    {"01", "Hà Nội"}, {"46", "Thừa Thiên Huế"}, {"48", "Đà Nẵng"}, {"79", "Thành phố Hồ Chí Minh"},
};

// The length N is deduced from the array itself, so this takes a real array and not a pointer.
template<typename T, std::size_t N>
const char *pick(Random &random, T (&list)[N])
{
    return list[random.below(int(N))];
}

// The middle and given names come from the list of the same sex, while the family name is drawn
// from one list for both.
QString personName(Random &random, bool male)
{
    return u(pick(random, kFamilies)) + QLatin1Char(' ') + u(male ? pick(random, kMiddleMale) : pick(random, kMiddleFemale))
        + QLatin1Char(' ') + u(male ? pick(random, kGivenMale) : pick(random, kGivenFemale));
}

// Writes the code table as groups: a two-character code is a heading, a longer one is an entry
// below it. Entries are numbered by their place in the list, so each must stand after its own
// heading and before the next one.
core::Status writeCatalogue(core::Database &db)
{
    BatchInsert rows(db, QStringLiteral("udeTieuthuc"),
                     {QStringLiteral("ma"), QStringLiteral("ten"), QStringLiteral("tenE"), QStringLiteral("trongso"),
                      QStringLiteral("Defa"), QStringLiteral("an"), QStringLiteral("MaDN"), QStringLiteral("stt")});
    const QVariant none;
    struct Item
    {
        const char *ma;
        const char *ten;
        const char *tenE;
        double trongso;
        int an;
        const char *madn;
    };
    const Item items[] = {
        {"TO", "Các khoản thu học phí", "", 0, 0, ""},
        {"TO01", "Học phí", "", 1000000, 0, ""},
        {"TO02", "Tiền ăn bán trú", "6", 0, 0, ""},
        {"TO03", "Đồng phục", "3", 0, 1, ""},
        {"TO04", "Tiền xe đưa đón", "4", 0, 0, ""},
        {"TO05", "Phí gửi xe ngoại trú", "2", kParkingFee, 0, ""},
        {"TO06", "Phí nội trú", "1", kBoardingFee, 0, ""},
        {"TO07", "Phí quản lý xe đưa đón", "5", kBusCareFee, 0, ""},
        {"TO08", "Bảo hiểm y tế học sinh", "", kInsuranceFee, 0, ""},
        {"TOAN", "Định nghĩa tiền ăn tính theo ngày", "", kDailyMealRate, 0, ""},
        {"TX", "Xe đưa đón", "", 0, 0, ""},
        {"TX01", "Xe tuyến 1", "", 280000, 0, ""},
        {"TX02", "Xe tuyến 2", "", 320000, 0, ""},
        {"AN", "Suất ăn", "", 0, 0, ""},
        {"AN01", "Suất ăn trưa", "", 25000, 0, ""},
        {"VU", "Vật tư đồng phục", "", 0, 0, ""},
        {"VU01", "Áo sơ mi", "ASM", kShirtCost, 0, "100000"},
        {"VU02", "Quần âu", "QA", kTrousersCost, 0, "120000"},
        {"TH", "Các khoản thu khác", "", 0, 0, ""},
        {"TH01", "Thu tiền photo", "", 5000, 0, ""},
        {"TH02", "Thu tiền thuê căng tin", "", kCanteenRent, 0, ""},
        {"TH03", "Thu tiền bán hồ sơ tuyển sinh", "", kAdmissionForm, 0, ""},
        {"CH", "Các khoản chi", "", 0, 0, ""},
        {"CH01", "Chi văn phòng phẩm", "", 0, 0, ""},
        {"CH02", "Chi sửa chữa nhỏ", "", 0, 0, ""},
        {"CH03", "Chi tiếp khách", "", 0, 0, ""},
        {"CH04", "Chi mua nước uống", "", 0, 0, ""},
        {"DO", "Đối tượng miễn giảm", "", 0, 0, ""},
        {"DO01", "Con thương binh", "", 50, 0, ""},
        {"DO02", "Hộ nghèo", "", 100, 0, ""},
        {"LD", "Lý do lưu hồ sơ", "", 0, 0, ""},
        {"LD01", "Bảo lưu kết quả", "", 0, 0, ""},
        {"BV", "Bệnh viện đăng ký BHYT", "", 0, 0, ""},
        {"BV01", "Bệnh viện Đa khoa tỉnh", "", 0, 0, ""},
        {"BV02", "Trung tâm Y tế huyện", "", 0, 0, ""},
        {"H1", "Hình thức thanh toán", "", 0, 0, ""},
        {"H101", "Tiền mặt", "", 0, 0, ""},
        {"H102", "Chuyển khoản", "", 0, 0, ""},
        {"CV", "Chức vụ", "", 0, 0, ""},
        {"CV01", "Giảng viên", "", 0, 0, ""},
        {"CV02", "Thủ quỹ", "", 0, 0, ""},
        {"CV03", "Kế toán", "", 0, 0, ""},
        {"LM", "Định nghĩa các mẫu lương", "", 0, 0, ""},
        {"LM01", "Bảng lương cán bộ, giảng viên", "", 0, 0, ""},
        {"LL", "Định nghĩa các khoản lương", "", 0, 0, ""},
        {"LL01", "Lương cơ bản", "### ### ###", 0, 0, ""},
        {"LL02", "Phụ cấp", "### ### ###", 0, 0, ""},
        {"LL03", "Tổng thu nhập", "### ### ###", 0, 0, ""},
        {"LL04", "Bảo hiểm xã hội", "### ### ###", 0, 0, ""},
        {"LL05", "Thực lĩnh", "### ### ###", 0, 0, ""},
    };
    int stt = 0;
    for (const Item &item : items) {
        const QString ma = QString::fromLatin1(item.ma);
        // The length of the code alone tells a heading from an entry. The counter restarts at each
        // heading: TO01 gets 1, TO02 gets 2 and TOAN, the ninth entry, gets 9; after TX, TX01 gets
        // 1 again.
        const bool kind = ma.size() == 2;
        stt = kind ? 0 : stt + 1;
        // A heading has only its code and name, the other columns being NULL. For entries, Defa is
        // 1 just for the code equal to kNetPay, and MaDN is NULL where the item leaves it empty.
        core::Status st = rows.add({ma, u(item.ten), kind ? none : QVariant(u(item.tenE)),
                                    kind ? none : QVariant(item.trongso), kind ? none : QVariant(ma == kNetPay ? 1 : 0),
                                    kind ? none : QVariant(item.an), *item.madn ? QVariant(u(item.madn)) : none,
                                    kind ? none : QVariant(stt)});
        if (!st.ok())
            return st;
    }
    return rows.flush();
}

// These codes are the ones the student rows store in NoiSinh, so a code changed in kProvinces
// changes in both places.
core::Status writePlaces(core::Database &db)
{
    BatchInsert rows(db, QStringLiteral("udeDiaPhuong"),
                     {QStringLiteral("madp"), QStringLiteral("TenDP"), QStringLiteral("Loai")});
    for (const auto &p : kProvinces) {
        core::Status st = rows.add({QString::fromLatin1(p[0]), u(p[1]), QStringLiteral("DP")});
        if (!st.ok())
            return st;
    }
    return rows.flush();
}

// Writes the three office accounts first, then three teachers for each teaching unit. The numbers
// are the unit code and four digits: 2010001 is the first office account, 1010002 the second
// teacher of unit 101. Units must not exceed the four entries of kUnits. Every number is also
// added to school.staff, in the order written.
core::Status writeStaff(core::Database &db, School &school, Random &random, int units)
{
    BatchInsert rows(db, QStringLiteral("udeHosoGV"),
                     {QStringLiteral("mahs"), QStringLiteral("HoTen"), QStringLiteral("tenViet"), QStringLiteral("stt"),
                      QStringLiteral("machucvu"), QStringLiteral("account"), QStringLiteral("matkhau"),
                      QStringLiteral("accountRight"), QStringLiteral("luu"), QStringLiteral("email"),
                      QStringLiteral("taikhoan"), QStringLiteral("TaiNganHan")});
    const QVariant none;
    // Addresses on a domain reserved for examples: no mail of the demo reaches anyone.
    auto mail = [](const QString &mahs) { return QString(QStringLiteral("gv") + mahs + QStringLiteral("@example.org")); };
    auto bankAccount = [](const QString &mahs) { return QString(QStringLiteral("9704") + mahs); };
    const QString bank = u("Ngân hàng Thương mại, chi nhánh An Phú");
    // The finance office: its cashiers and an accountant. "!" is the no-password marker.
    const char *const accounts[] = {"THUNGAN1", "THUNGAN2", "KETOAN"};
    int n = 0;
    for (const char *account : accounts) {
        ++n;
        const QString name = personName(random, n == 2);
        // All three accounts go into school.cashiers, the accountant KETOAN included, although
        // that row has the post CV03 and the other two CV02.
        school.cashiers << QString::fromLatin1(account);
        const QString mahs = QStringLiteral("201%1").arg(n, 4, 10, QLatin1Char('0'));
        school.staff << mahs;
        core::Status st = rows.add({mahs, name, core::TenVietKey(name), n,
                                    n == 3 ? QStringLiteral("CV03") : QStringLiteral("CV02"), QString::fromLatin1(account),
                                    QStringLiteral("!"), 9999, 0, mail(mahs), bankAccount(mahs), bank});
        if (!st.ok())
            return st;
    }
    for (int unit = 0; unit < units; ++unit) {
        for (int t = 1; t <= 3; ++t) {
            const QString name = personName(random, random.chance(50));
            const QString mahs = QString::fromLatin1(kUnits[unit][0]) + QStringLiteral("%1").arg(t, 4, 10, QLatin1Char('0'));
            school.staff << mahs;
            // Teachers get NULL for account, password and right, so only the three office rows
            // carry a login name. Their stt restarts at 1 in each unit.
            core::Status st = rows.add({mahs, name, core::TenVietKey(name), t, QStringLiteral("CV01"), none, none, none, 0,
                                        mail(mahs), bankAccount(mahs), bank});
            if (!st.ok())
                return st;
        }
    }
    return rows.flush();
}

// The letterhead of the login, the main window and the printed documents.
core::Status writeIdentity(core::Database &db)
{
    core::Status st = core::Config(db, QString()).SaveConfigShared(QStringLiteral("tengoitruong"), u("CĐ Kỹ thuật Tamivo"));
    if (!st.ok())
        return st;
    core::OrgIdentity org;
    org.parentName = u("Sở Lao động - Thương binh và Xã hội");
    org.orgName = u("Trường Cao đẳng Kỹ thuật Tamivo");
    // The bar breaks the letterhead's line; the full name drops it, so the space stays before it.
    org.schoolNameMarked = u("TRƯỜNG CAO ĐẲNG |KỸ THUẬT TAMIVO");
    org.address = u("Số 12 đường Hoa Sữa, phường An Phú, Thành phố Hồ Chí Minh");
    org.phone = QStringLiteral("028 3800 0000");
    return core::saveOrgIdentity(db, org);
}

} // namespace

namespace detail {

// Derives the size of the school from the number of students and fills both the tables and the
// School object. Classes hold up to 50, a major exists only if it has a class, and a unit only if
// it has a major: 60 students give 2 classes, 2 majors and 1 unit, 1000 give 20 classes, 12 majors
// and 4 units. With 0 students one empty class is still made.
core::Status writeOrganisation(core::Database &db, School &school, Random &random, DemoSummary &summary)
{
    const DemoOptions &o = school.options;
    if (core::Status named = writeIdentity(db); !named.ok())
        return named;
    const int classes = qMax(1, (o.students + 49) / 50);
    const int majors = qMin(12, classes);
    const int units = (majors + 2) / 3;
    summary.units = units;
    summary.majors = majors;
    summary.classes = classes;

    BatchInsert unitRows(db, QStringLiteral("udeDonvi"),
                         {QStringLiteral("madv"), QStringLiteral("tendv"), QStringLiteral("IsDaotao"), QStringLiteral("stt")});
    for (int i = 0; i < units; ++i) {
        core::Status st = unitRows.add({QString::fromLatin1(kUnits[i][0]), u(kUnits[i][1]), 1, i + 1});
        if (!st.ok())
            return st;
    }
    // The finance office is a unit of its own, marked 2 in IsDaotao where the teaching units have
    // 1. Its code is the prefix of the office staff numbers, and summary.units does not count it.
    core::Status st = unitRows.add({QStringLiteral("201"), u("Phòng Tài vụ"), 2, units + 1});
    if (!st.ok() || !(st = unitRows.flush()).ok())
        return st;

    BatchInsert majorRows(db, QStringLiteral("udeNganh"),
                          {QStringLiteral("manganh"), QStringLiteral("TenNganh"), QStringLiteral("ThoiGian"),
                           QStringLiteral("ketthuc"), QStringLiteral("SoHK"), QStringLiteral("stt")});
    for (int m = 0; m < majors; ++m) {
        // Major m = 4 belongs to unit 4 / 3 = 1 and is the second there, which gives 102 and 02,
        // so 10202. The code is five characters long, and the class names below rely on that.
        const QString code = QString::fromLatin1(kUnits[m / 3][0]) + QStringLiteral("%1").arg(m % 3 + 1, 2, 10, QLatin1Char('0'));
        school.majors << code;
        if (!(st = majorRows.add({code, u(kMajorNames[m]), u("3 năm"), 0, 6, m % 3 + 1})).ok())
            return st;
    }
    if (!(st = majorRows.flush()).ok())
        return st;

    BatchInsert classRows(db, QStringLiteral("udeLop"),
                          {QStringLiteral("malop"), QStringLiteral("tenlop"), QStringLiteral("ketthuc"),
                           QStringLiteral("ngaybd"), QStringLiteral("Khoa"), QStringLiteral("namHoc")});
    BatchInsert studentRows(db, QStringLiteral("udeHosoSV"),
                            {QStringLiteral("MaHS"), QStringLiteral("masv"), QStringLiteral("stt"), QStringLiteral("HoTen"),
                             QStringLiteral("tenViet"), QStringLiteral("NgaySinh"), QStringLiteral("NoiSinh"),
                             QStringLiteral("Gioitinh"), QStringLiteral("manganh"), QStringLiteral("Khoa"),
                             QStringLiteral("namVT"), QStringLiteral("Noitru"), QStringLiteral("ThueXe"),
                             QStringLiteral("Doituong"), QStringLiteral("luu"), QStringLiteral("Nguoitao"),
                             QStringLiteral("Ngaytao"), QStringLiteral("pass")});
    const QVariant none;
    // Every student has the default password, hashed once, as the program's start would give it.
    const QString password = core::hashPassword(core::defaultStudentPassword());
    int placed = 0;
    // Classes go round the majors first, then back through three cohorts, then start a new round.
    // With 12 majors, class 40 is major 4, cohort step 40 / 12 % 3 = 0, the newest, and round 40 /
    // 36 = 1. Up to 12 classes there are as many majors as classes, so all are of the newest
    // cohort.
    for (int c = 0; c < classes; ++c) {
        const int m = c % majors;
        const int cohort = lastSchoolYear(o) - (c / majors) % 3;
        const int round = c / (majors * 3);
        const QString yy = QStringLiteral("%1").arg(cohort % 100, 2, 10, QLatin1Char('0'));
        const QString malop = classCode(school.majors[m], cohort, round);
        // Position 7 of the class code is the letter, after five characters of major and two of
        // year. From round 26 on the letters repeat, so a number is added: round 26 is A2,
        // matching the step from 11 to 12 in the class code.
        const QString tenlop = u(kMajorNames[m]) + QStringLiteral(" K") + yy + malop.mid(7, 1)
            + (round >= 26 ? QString::number(round / 26 + 1) : QString());
        if (!(st = classRows.add({malop, tenlop, 0, QDate(cohort, 9, 5), QString(QStringLiteral("K") + yy),
                                  QStringLiteral("%1-%2").arg(cohort).arg(cohort + 3)})).ok())
            return st;
        school.classes.append({malop, tenlop, cohort});
        // The last class takes what is left: of 60 students the second class gets 10. The limit of
        // 50 also keeps the number within the class to the two digits used in mahs.
        const int size = qMin(50, o.students - placed);
        for (int n = 1; n <= size; ++n, ++placed) {
            Student s;
            s.mahs = malop + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
            s.major = school.majors[m];
            s.cohort = cohort;
            s.boarder = random.chance(25);
            // A boarder never rides the bus, and for a boarder the second chance is not even
            // drawn. The route is drawn for everyone, bus or not.
            s.bus = !s.boarder && random.chance(25);
            s.busRoute = 1 + random.below(2);
            // In every twenty students in a row, 12 pay in full, 3 pay half the tuition, 2 pay
            // nothing, 1 pays more and 2 have only old debt. No draw is involved, so these shares
            // do not depend on the seed.
            const int habit = placed % 20;   // by place, so every class has every habit
            s.habit = habit < 12   ? Habit::PaysInFull
                : habit < 15       ? Habit::PaysHalfTuition
                : habit < 17       ? Habit::PaysNothing
                : habit < 18       ? Habit::PaysMore
                                   : Habit::OldDebtOnly;
            const bool male = random.chance(50);
            const QString name = personName(random, male);
            // Days stop at 28 so that the date is valid in every month, February included.
            const QDate born(cohort - 18, 1 + random.below(12), 1 + random.below(28));
            // About one student in eight belongs to a discount group.
            const int doi = random.below(100);
            // Draws 0 to 4 give the first group and 5 to 11 the second, 12 in 100 together; the
            // rest have no group, stored as NULL.
            s.group = doi < 5 ? kVeteranChild : doi < 12 ? kPoorHousehold : QString();
            const QVariant doituong = s.group.isEmpty() ? none : QVariant(s.group);
            // The masv is the cohort's two digits and a number running through the whole school,
            // not the class: the 60th student, of cohort 2024, gets 2400060. Nguoitao holds
            // 2010001, the number writeStaff() gives the first office account, so the two must
            // change together.
            if (!(st = studentRows.add({s.mahs, QString(yy + QStringLiteral("%1").arg(placed + 1, 5, 10, QLatin1Char('0'))), n, name,
                                        core::TenVietKey(name), born,
                                        QString::fromLatin1(kProvinces[random.below(4)][0]), male ? 1 : 0, s.major,
                                        QString(QStringLiteral("K") + yy), QString::number(cohort), s.boarder ? 1 : 0,
                                        s.bus ? 1 : 0, doituong, 0, QStringLiteral("2010001"),
                                        QDateTime(QDate(cohort, 9, 5), QTime(8, 0)), password})).ok())
                return st;
            school.students.append(s);
        }
    }
    // Student batches may reach the database before their classes: 18 columns flush after 111
    // rows, the 6 class columns only after 333. Both remainders have to be flushed here.
    if (!(st = classRows.flush()).ok() || !(st = studentRows.flush()).ok())
        return st;
    summary.students = int(school.students.size());

    if (!(st = writeCatalogue(db)).ok() || !(st = writePlaces(db)).ok())
        return st;
    // Staff come last, so their names are drawn after all the student draws.
    return writeStaff(db, school, random, units);
}

// Builds a code unique to major, cohort and round: 10202, 2024 and round 1 give 1020224B11. After
// Z the letter starts again and the number goes up, so round 27 is B12.
QString classCode(const QString &major, int cohort, int round)
{
    const QChar letter(QLatin1Char(char('A' + round % 26)));
    return major + QStringLiteral("%1").arg(cohort % 100, 2, 10, QLatin1Char('0')) + letter
        + QString::number(11 + round / 26);
}

// The fee depends on the major's place in school.majors and repeats after five: places 0 and 5 pay
// 1000000, place 4 pays 1400000. The major must be in that list, so writeOrganisation() has to run
// first.
double tuitionOf(const School &school, const QString &major)
{
    return 1000000 + 100000 * (school.majors.indexOf(major) % 5);
}

QDate monthStart(const DemoOptions &options, int n)
{
    return QDate(demoYear(options, n), demoMonth(n), 1);
}

// Gives the year in which the school year began, not the calendar year: with a first year of 2023,
// n = 4 is January 2024 but still school year 2023.
int schoolYearOfMonth(const DemoOptions &options, int n)
{
    return options.firstYear + n / 12;
}

// Only entry is tested. Nobody finishes within the months covered, since the oldest cohort is two
// years before the last school year and so is in its third year then.
bool atSchool(const DemoOptions &options, const Student &s, int n)
{
    return s.cohort <= schoolYearOfMonth(options, n);
}

// Counts from the student's first September or from month 0, whichever is later. With a first year
// of 2023 and n = 14, cohort 2024 gives 2 and cohort 2022 gives 14, not 26. Before entry the
// result is negative, so check atSchool() first.
int monthsAtSchool(const DemoOptions &options, const Student &s, int n)
{
    return n - 12 * qMax(0, s.cohort - options.firstYear);
}

// Takes a calendar month from 1 to 12, not the running month n; months other than 9, 1 and 2 give
// 0.
int recordedSchoolDays(int month)
{
    switch (month) {
    case 9: return 19;    // opening week
    case 1: return 16;    // Tết
    case 2: return 15;
    default: return 0;
    }
}

} // namespace detail

// The school year turns on 1 September: 31 August 2024 belongs to 2023, the next day to 2024.
int schoolYearOf(const QDate &day)
{
    return day.month() >= 9 ? day.year() : day.year() - 1;
}

// Month 0 is September, so n = 3 gives 12, n = 4 gives 1 and n = 11 gives 8.
int demoMonth(int n)
{
    return (8 + n) % 12 + 1;
}

// The first four months of each twelve, September to December, lie in the starting year and the
// other eight in the next. With a first year of 2023, n = 3 is in 2023, n = 4 in 2024 and n = 16
// in 2025.
int demoYear(const DemoOptions &options, int n)
{
    return options.firstYear + n / 12 + (n % 12 < 4 ? 0 : 1);
}

// A year count of zero or less is treated as one, here and in lastSchoolYear(), so the two always
// cover the same span.
int demoMonths(const DemoOptions &options)
{
    return 12 * qMax(1, options.years);
}

int lastSchoolYear(const DemoOptions &options)
{
    return options.firstYear + qMax(1, options.years) - 1;
}

// Returns the counts the writers collected, or the first error met. The commit is the last step,
// so every earlier return leaves without committing anything.
core::Result<DemoSummary> buildDemoSchool(core::Database &db, const DemoOptions &options)
{
    // Only student records are counted; a database with other rows but no students passes this
    // check.
    auto existing = db.scalar(QStringLiteral("SELECT COUNT(*) FROM udeHosoSV"));
    if (!existing.ok())
        return existing.error();
    if (existing.value().toLongLong() > 0)
        return core::Error {0, u("Cơ sở dữ liệu đã có hồ sơ học sinh.")};

    core::Transaction tx(db);
    if (!tx.started().ok())
        return tx.started().error();
    // A whole school in one transaction: its bulk statements run as long as a report may.
    if (core::Status longer = db.allowLongStatements(); !longer.ok())
        return longer.error();
    School school;
    school.options = options;
    Random random(options.seed);
    DemoSummary summary;
    // This has to come first: the calls below take their majors, classes, students and staff from
    // the School object it fills.
    core::Status st = writeOrganisation(db, school, random, summary);
    if (!st.ok())
        return st.error();
    st = writeFees(db, school, random, summary);
    if (!st.ok())
        return st.error();
    // The discounts and the pay get no Random, so a change in them cannot shift what
    // writeStockAndCash() draws.
    st = writeDiscounts(db, school, summary);
    if (!st.ok())
        return st.error();
    st = writePay(db, school, summary);
    if (!st.ok())
        return st.error();
    st = writeStockAndCash(db, school, random, summary);
    if (!st.ok())
        return st.error();
    // The school stands as the program's first start leaves it: its one-time steps done, their markers set.
    shell::UpgradeSteps steps(db);
    // The sort key has to be set before the steps run. It is the same function that filled tenViet
    // for students and staff, so names sort by one rule.
    steps.setSortKey([](const QString &name) { return core::TenVietKey(name); });
    // A failed step returns before the commit, so the school is not kept without its markers. The
    // error takes the code of the first failure but the text of the whole outcome.
    if (const shell::UpgradeSteps::Outcome upgraded = steps.UpdateCSDL(); !upgraded.ok())
        return core::Error {upgraded.errors.first().code, upgraded.errorText()};
    st = tx.commit();
    if (!st.ok())
        return st.error();
    return summary;
}

} // namespace demo
