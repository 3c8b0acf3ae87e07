#include "payroll/ui/Luong_ThongKe.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/ui/controlstates.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "payroll/paystats.h"
#include "payroll/ui/payrollwindows.h"
#include "payroll/ui/paysheetview.h"
#include "shell/commandrouter.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("Luong_ThongKe");
const QString kAmountFormat = QStringLiteral("### ### ### ###");
constexpr int kFirstMonth = 7;
constexpr int kTotal = 19;

} // namespace

Luong_ThongKe::Luong_ThongKe(shell::FormHost &host, const shell::CommandContext &context)
    : ChildWindow(host, kFormName)
    , m_openingCode(context.unitCode)
    , m_openingName(context.unitName)
{
    setWindowTitle(s("Thống kê lương"));
    buildControls();
}

Luong_ThongKe::~Luong_ThongKe() = default;

Luong_ThongKe *Luong_ThongKe::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    return showSingle(s_instance, context, QString(), [&host, &context] { return new Luong_ThongKe(host, context); });
}

void Luong_ThongKe::buildControls()
{
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(s("Năm:"), this));
    m_year = new grid::TxCombo(this);
    m_year->setObjectName(QStringLiteral("cboNam"));
    m_year->setMinimumWidth(70);
    bar->addWidget(m_year);
    bar->addStretch(1);
    auto *find = new QGroupBox(this);
    find->setObjectName(QStringLiteral("Fsv"));
    auto *findRow = new QHBoxLayout(find);
    findRow->setContentsMargins(4, 0, 4, 0);
    findRow->addWidget(new QLabel(s("Mã:"), find));
    m_staff = new grid::TxCombo(find);
    m_staff->setObjectName(QStringLiteral("cboSV"));
    m_staff->setEditable(true);
    m_staff->setMinimumWidth(160);
    findRow->addWidget(m_staff);
    m_fillStaff = new QPushButton(QStringLiteral("..."), find);
    m_fillStaff->setObjectName(QStringLiteral("Cmd"));
    m_fillStaff->setFixedWidth(32);
    findRow->addWidget(m_fillStaff);
    bar->addWidget(find);
    formLayout()->addLayout(bar);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    connect(m_year, &grid::TxCombo::changed, this, [this] {
        core::Config config(host().database(), QString());
        (void)core::SaveComboState(config, kFormName, *m_year, true);
    });
    connect(m_fillStaff, &QPushButton::clicked, this, &Luong_ThongKe::fillStaffBox);
    connect(m_staff, &grid::TxCombo::changed, this, [this] { LoadLuongNam(m_staff->SelectedKey()); });
    if (QLineEdit *typed = m_staff->lineEdit())
        connect(typed, &QLineEdit::returnPressed, this, [this] {
            LoadLuongNam(m_staff->SelectedKey().isEmpty() ? m_staff->currentText().trimmed() : m_staff->SelectedKey());
        });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), formKey()); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void Luong_ThongKe::onLoad()
{
    AddFormMenu(s("Hồ sơ miễn giảm"));
    shell::ToolSpec refresh;
    refresh.command = QStringLiteral("refresh");
    refresh.caption = s("Đọc dữ liệu");
    refresh.tip = refresh.caption;
    refresh.rightsNeeded = 0;
    refresh.separatorAfter = true;
    AddFormTool(refresh);
    const QDate today = core::today();
    m_year->Clear();
    m_year->setHeaderVisible(false);
    for (int y = today.year() - 3; y <= today.year() + 3; ++y)
        m_year->AddItem(QString::number(y), QString::number(y % 100).rightJustified(2, QLatin1Char('0')));
    m_year->SelectByText(QString::number(today.year()));
    const core::Config config(host().database(), QString());
    core::LoadComboState(config, kFormName, *m_year, true, false);
    SetupGrid();
}

void Luong_ThongKe::SetupGrid()
{
    using namespace grid;
    m_grid->Clear(true);
    m_grid->setLayoutName(QStringLiteral("LuongThongKe"));
    m_grid->setAutoNumber(false);
    m_grid->setEditable(false);
    const struct
    {
        const char *key;
        const char *caption;
        int width;
        int align;
    } fixed[] = {
        {"~tt", "TT", 40, AlignCentre},          {"maso", "Mã", 60, AlignLeft},
        {"Hoten", "Họ và tên", 150, AlignLeft},  {"machucVu", "Chức vụ", 150, AlignCentre},
        {"TAIKHOAN", "Số tài khoản", 150, AlignCentre}, {"NGANHANG", "Tại ngân hàng", 150, AlignCentre},
    };
    for (const auto &f : fixed)
        m_grid->AddColumn(QString::fromLatin1(f.key), s(f.caption), HeaderCentre, f.align, -1, f.width, true, QString(), SortText,
                          ReadOnlyText);
    for (int m = 1; m <= 12; ++m)
        m_grid->AddColumn(QStringLiteral("T%1").arg(m), s("Tháng %1").arg(m), HeaderCentre, AlignRight, -1, 80, true,
                          kAmountFormat, SortNumeric, ReadOnlyText);
    const int total = m_grid->AddColumn(QStringLiteral("Tong"), s("Tổng"), HeaderCentre, AlignRight, -1, 80, true,
                                        kAmountFormat, SortNumeric, ReadOnlyText);
    QFont bold = m_grid->Font();
    bold.setBold(true);
    m_grid->setColumnFont(total, bold);
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    m_grid->setHeaderHeight(50);
    m_grid->RefreshLayout();
}

void Luong_ThongKe::LoadLuongNam(const QString &staffCode)
{
    const auto [unit, unitName] = chosenUnit(host(), m_openingCode, m_openingName);
    if (unit.size() > 3) {
        m_grid->setCaption(s("Chọn to chuc"));
        return;
    }
    const int nam = m_year->currentText().trimmed().toInt();
    if (nam == 0)
        return;
    auto loaded = payroll::LoadLuongNam(host().database(), unit, staffCode, nam);
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    const YearlyPay &y = loaded.value();
    grid::FillScope fill(m_grid->model());
    m_grid->Clear();
    m_grid->setCaption(unitName);
    int n = 0;
    for (const YearlyPayRow &p : y.rows) {
        const int row = m_grid->AddRow(-1, p.mahs);
        m_grid->setCellText(row, 1, QString::number(++n));
        m_grid->setCellText(row, 2, p.mahs);
        m_grid->setCellText(row, 3, p.hoTen);
        m_grid->setCellText(row, 4, p.chucVu);
        m_grid->setCellText(row, 5, p.taiKhoan);
        m_grid->setCellText(row, 6, p.nganHang);
        for (int m = 0; m < 12; ++m)
            if (p.months[size_t(m)])
                m_grid->setCellValue(row, kFirstMonth + m, *p.months[size_t(m)]);
        m_grid->setCellValue(row, kTotal, p.total);
    }
    const int total = m_grid->AddRow(-1, QStringLiteral("xxx"));
    QFont bold = m_grid->Font();
    bold.setBold(true);
    m_grid->setRowFont(total, bold);
    m_grid->setRowBackColor(total, kPayKeyColor);
    m_grid->setCellText(total, 3, s("Tổng cộng"));
    for (int m = 0; m < 12; ++m)
        m_grid->setCellValue(total, kFirstMonth + m, y.monthTotals[size_t(m)]);
    m_grid->setCellValue(total, kTotal, y.total);
}

void Luong_ThongKe::fillStaffBox()
{
    const QString unit = chosenUnit(host(), m_openingCode, m_openingName).code;
    auto staff = activeStaff(host().database(), unit);
    if (!staff.ok()) {
        core::ShowError(staff.error().message);
        return;
    }
    const QSignalBlocker quiet(m_staff);
    m_staff->Clear();
    for (const StaffEntry &e : staff.value())
        m_staff->AddItem(e.mahs + QLatin1Char('\t') + e.hoTen, e.mahs);
    m_staff->setListIndex(-1);
}

QString Luong_ThongKe::gridCaption() const
{
    return m_grid->CaptionText();
}

core::Status Luong_ThongKe::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (m_year->currentText().trimmed().isEmpty()) {
        core::ShowError(s("Chọn năm...."));
        return {};
    }
    if (vKey == QLatin1String("refresh"))
        LoadLuongNam();
    return {};
}

} // namespace payroll
