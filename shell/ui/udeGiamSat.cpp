/*
 * Shows the activity log in a grid inside a child window, and lets the user narrow it and delete
 * from it. onLoad builds the tool-bar fields and the grid before the first read, because LoadRows
 * takes its day from one of those fields and writes into the grid's columns. Refresh, a new day, a
 * search and a deleted range all end in LoadRows, which reads the table again, while the two
 * application boxes only hide or show rows already loaded. Each grid row carries its log id as row
 * data, and deletion of ticked rows works from those ids.
 */
#include "shell/ui/udeGiamSat.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/textcheck.h"
#include "grid/sheethelpers.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/gridmenu.h"
#include "shell/users.h"

namespace shell {

namespace {

// The tool captions travel as plain char pointers holding Vietnamese text, so they must be decoded
// as UTF-8; Latin-1, enough for the ASCII command keys, would garble them.
QString tr8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Only the grid and the date-range frame exist after construction; the tool-bar fields stay null
// until onLoad. The header declares m_range before m_from and m_to, and that order must stay,
// since both date boxes take the frame as their parent while the members are being initialised.
udeGiamSat::udeGiamSat(FormHost &host, QWidget *parent)
    : ChildWindow(host, QStringLiteral("giamsat"), parent)
    , m_query(host.database())
    , m_grid(new grid::Sheet(this))
    , m_range(new QFrame(this))
    , m_from(new grid::DateBox(m_range))
    , m_to(new grid::DateBox(m_range))
{
    setWindowTitle(QStringLiteral("Giám sát tiến trình làm việc"));
    m_range->setObjectName(QStringLiteral("FrameNgay"));
    m_range->setFrameShape(QFrame::StyledPanel);
    auto *rangeLayout = new QHBoxLayout(m_range);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Từ ngày:"), m_range));
    rangeLayout->addWidget(m_from);
    rangeLayout->addWidget(new QLabel(QStringLiteral("Đến ngày:"), m_range));
    rangeLayout->addWidget(m_to);
    auto *remove = new QPushButton(QStringLiteral("Xóa"), m_range);
    auto *close = new QPushButton(QStringLiteral("Đóng"), m_range);
    rangeLayout->addWidget(remove);
    rangeLayout->addWidget(close);
    rangeLayout->addStretch(1);
    // The frame stays out of sight until the "del1" command shows it.
    m_range->hide();
    connect(remove, &QPushButton::clicked, this, &udeGiamSat::deleteRange);
    // Closing only hides the frame. Its two dates keep their values, and LoadRows goes on
    // comparing them.
    connect(close, &QPushButton::clicked, m_range, &QFrame::hide);

    formLayout()->addWidget(m_range);
    formLayout()->addWidget(m_grid, 1);
}

udeGiamSat::~udeGiamSat() = default;

QString udeGiamSat::gridCaption() const
{
    return m_grid->Caption();
}

void udeGiamSat::onLoad()
{
    AddFormMenu(QStringLiteral("Quản trị hệ thống"));
    auto tool = [](const char *command, const char *caption, int icon, bool separator, int needs) {
        ToolSpec spec;
        spec.command = QString::fromLatin1(command);
        spec.caption = tr8(caption);
        spec.icon = icon;
        spec.separatorAfter = separator;
        spec.rightsNeeded = needs;
        spec.captionShown = true;
        return spec;
    };
    // The last argument is the right a tool asks for: 0 for reading again, the delete bit for the
    // other two. "del1" needs it as well because the frame it opens holds the button that deletes
    // a range.
    AddFormTool(tool("refresh", "Đọc dữ liệu", 67, true, 0));
    AddFormTool(tool("del", "Xoá dữ liệu", 47, true, shell::RightBit::Delete));
    AddFormTool(tool("del1", "Xem dữ liệu theo ngày", 18, false, shell::RightBit::Delete));
    buildToolBarFields();
    const QDate today = core::today();
    m_day->setDate(today);
    m_from->setDate(today);
    m_to->setDate(today);
    buildGrid();
    // The user list is still empty here, so the first load passes an empty user, which stands for
    // everybody, instead of asking the combo.
    LoadRows(QString(), QString());
    fillUsers();
}

void udeGiamSat::buildToolBarFields()
{
    QToolBar *bar = toolBar();
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Ngày: "), bar));
    m_day = new grid::DateBox(bar);
    m_day->setObjectName(QStringLiteral("bmLich1"));
    m_day->setMaximumWidth(100);
    bar->addWidget(m_day);
    bar->addWidget(new QLabel(QStringLiteral(" Tìm: "), bar));
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("txtTim"));
    m_search->setToolTip(QStringLiteral("Tìm theo khoản thời gian được chọn phía trước."));
    m_search->setMaximumWidth(160);
    bar->addWidget(m_search);
    bar->addWidget(new QLabel(QStringLiteral(" Người dùng: "), bar));
    m_users = new grid::TxCombo(bar);
    m_users->setObjectName(QStringLiteral("cboUser"));
    m_users->setMinimumWidth(110);
    bar->addWidget(m_users);
    m_own = new QCheckBox(QStringLiteral("Norvane"), bar);
    m_own->setObjectName(QStringLiteral("bmCheck1"));
    m_own->setChecked(true);
    m_kivTkb = new QCheckBox(QStringLiteral("kivTKB"), bar);
    m_kivTkb->setObjectName(QStringLiteral("bmCheck2"));
    m_kivTkb->setChecked(true);
    bar->addWidget(m_own);
    bar->addWidget(m_kivTkb);

    // Enter searches with the typed text. A change of day passes an empty text instead, so the new
    // day is listed whole even if the field still holds a search.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { LoadRows(chosenUser(), m_search->text()); });
    connect(m_day, &grid::DateBox::dateChanged, this, [this] { LoadRows(chosenUser(), QString()); });
    // The boxes are wired to clicked, which Qt does not emit for setChecked, so only the user's
    // own click filters the rows.
    connect(m_own, &QCheckBox::clicked, this, &udeGiamSat::applyRowFilter);
    connect(m_kivTkb, &QCheckBox::clicked, this, &udeGiamSat::applyRowFilter);
}

// Columns must be added in the order of the Column enum, from ColNo = 1 to ColIp = 6, because
// LoadRows addresses cells by those numbers. The keys do not follow the captions: "Hoten" holds
// the work text and "cv" the user.
void udeGiamSat::buildGrid()
{
    using namespace grid;
    Sheet &g = *m_grid;
    g.setRedraw(false);
    g.Clear(true);
    g.setTag(QStringLiteral("GiamSat"));
    g.setName(QStringLiteral("Grid"));
    g.setAutoNumber(true);
    g.setRowCheckBoxes(true);
    g.AddColumn(QStringLiteral("~tt"), QStringLiteral("TT"), HeaderCentre, AlignCentre, -1, 30, true, QString(),
        SortText, ReadOnlyText);
    g.setColumnBackColor(ColNo, 15329760);
    g.AddColumn(QStringLiteral("ngay"), QStringLiteral("Thời gian"), HeaderCentre, AlignCentre, -1, 150, true,
        QString(), SortText, ReadOnlyText);
    g.AddColumn(QStringLiteral("Hoten"), QStringLiteral("Công việc"), HeaderCentre, AlignLeft, -1, 350, true, QString(),
        SortText, ReadOnlyText);
    g.AddColumn(QStringLiteral("cv"), QStringLiteral("Người sử dụng"), HeaderCentre, AlignLeft, -1, 90, true, QString(),
        SortText, ReadOnlyText);
    g.AddColumn(QStringLiteral("maytinh"), QStringLiteral("Máy tính/Ứng dụng"), HeaderCentre, AlignLeft, -1, 90, true,
        QString(), SortText, ReadOnlyText);
    g.AddColumn(QStringLiteral("IP"), QStringLiteral("IP"), HeaderCentre, AlignLeft, -1, 90, true, QString(), SortText,
        ReadOnlyText);
    // The stored layout is loaded once the columns exist. Its result is dropped, so the window
    // opens with the designed columns when loading fails.
    g.setLayoutName(QStringLiteral("GiamSat"));
    (void)g.LoadLayout(core::programFolder() + QStringLiteral("GiamSat.bml"));
    const core::Config config(host().database(), host().currentUser().staffCode);
    const core::Status captions = grid::LoadColCaption(g.model(), config, objectName());
    if (!captions.ok())
        core::ShowReadError(captions.error());
    g.setRedraw(true);
    g.RefreshLayout();
    fitHeaderHeight(g);
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    // Every edit announced by the grid is cancelled, so the log text cannot be changed here.
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [](int, int, bool &cancel, const QString &) { cancel = true; });
    wireGridMenu(*this, *m_grid);
}

// The first entry has an empty key, which LoadRows takes as no restriction. It is added before the
// query, so a failed read still leaves a usable choice.
void udeGiamSat::fillUsers()
{
    m_users->Clear();
    m_users->AddItem(QStringLiteral("Tất cả"), QString());
    auto users = m_query.users();
    if (!users.ok()) {
        core::ShowReadError(users.error());
        return;
    }
    for (const QString &user : users.value())
        m_users->AddItem(user, user);
}

QString udeGiamSat::chosenUser() const
{
    return m_users ? m_users->SelectedKey() : QString();
}

// A user without the right to view is turned away before the grid is touched, so rows already
// there stay.
void udeGiamSat::LoadRows(const QString &user, const QString &text)
{
    if (!ActivityLogQuery::canView(formRights())) {
        core::ShowInfo(QStringLiteral("Bạn không có quyền xem."));
        return;
    }
    LogFilter filter;
    // An empty or invalid day falls back to today.
    filter.day = m_day->date().isValid() ? m_day->date() : core::today();
    filter.user = user;
    filter.text = text;
    // This compares the two dates of the range frame, not the tool bar's day, and does so even
    // while the frame is hidden. It starts true, as onLoad sets both to today.
    filter.sameDaySpan = m_from->date() == m_to->date();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto rows = m_query.load(filter);
    {
        grid::FillScope fill(m_grid->model());
        // The old rows go even when the read failed, so the grid never shows rows that belong to
        // an earlier filter.
        m_grid->Clear();
        if (rows.ok()) {
            for (const LogEntry &e : rows.value()) {
                // The id is stored as row data, from where deleteTicked reads it back.
                const int row = m_grid->AddRow(-1, QString::number(e.id), e.id);
                m_grid->setCellText(row, ColTime, e.ngay);
                m_grid->setCellText(row, ColText, e.noiDung);
                m_grid->setCellText(row, ColUser, e.nguoiDung);
                m_grid->setCellText(row, ColComputer, e.mayTinh);
                m_grid->setCellText(row, ColIp, e.ip);
            }
        }
    }
    // Fresh rows know nothing of the two boxes, so the filter is applied after each load.
    applyRowFilter();
    // Row numbers past 9 need more room beside their check boxes than the designed width.
    widenToContents(*m_grid, {ColNo});
    // The wait cursor ends before a message box can open.
    QApplication::restoreOverrideCursor();
    if (!rows.ok() && rows.error().code == core::kErrorBadInput)
        core::ShowError(rows.error().message);
    else if (!rows.ok())
        core::ShowReadError(rows.error());
}

void udeGiamSat::applyRowFilter()
{
    const bool own = m_own->isChecked();
    const bool other = m_kivTkb->isChecked();
    for (int row = 1; row <= m_grid->Rows(); ++row)
        m_grid->setRowVisible(row, logRowShown(m_grid->CellText(row, ColComputer), own, other));
}

// Having no ticked row, or answering no, counts as success. A missing right is reported here and
// returned as kErrorNotAdmin, which tells DoToolBar not to report it twice.
core::Status udeGiamSat::deleteTicked()
{
    if (!ActivityLogQuery::canDelete(formRights())) {
        core::ShowKhongCoQuyen();
        return core::Error { kErrorNotAdmin, core::NoRightText() };
    }
    QList<qint64> ids;
    for (int row = 1; row <= m_grid->Rows(); ++row) {
        if (m_grid->RowChecked(row))
            ids << m_grid->RowData(row);
    }
    if (ids.isEmpty() || !core::AskYesNo(deleteRowsQuestion(int(ids.size()))))
        return {};
    const LogDeleteOutcome out = m_query.deleteRows(ids, formRights());
    // Remove exactly the rows that are gone from the table, from the bottom up.
    for (int row = m_grid->Rows(); row >= 1; --row) {
        // Removing row 3 moves row 4 into its place; counting down, row 4 has already been checked
        // by then.
        if (out.deleted.contains(m_grid->RowData(row)))
            m_grid->RemoveRow(row);
    }
    if (out.error)
        return *out.error;
    return {};
}

// The right is tested here because the frame's button calls this directly, without passing through
// DoToolBar.
void udeGiamSat::deleteRange()
{
    if (!ActivityLogQuery::canDelete(formRights())) {
        core::ShowKhongCoQuyen();
        return;
    }
    const QDate from = m_from->date();
    const QDate to = m_to->date();
    if (!core::AskYesNo(deleteRangeQuestion(from, to)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto done = m_query.deleteRange(from, to, formRights());
    QApplication::restoreOverrideCursor();
    if (!done.ok())
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), done.error().message, done.error().code);
    // Read again even after a failure, so the grid follows what the table now holds. The list
    // shown is still the tool bar's day, not the deleted range.
    LoadRows(chosenUser(), QString());
}

// A key that matches none of the three leaves the status at its default and does nothing.
core::Status udeGiamSat::DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap)
{
    Q_UNUSED(bCheck)
    Q_UNUSED(btnCap)
    core::Status done;
    if (vKey == QStringLiteral("refresh"))
        LoadRows(chosenUser(), QString());
    else if (vKey == QStringLiteral("del"))
        done = deleteTicked();
    else if (vKey == QStringLiteral("del1"))
        m_range->show();
    if (!done.ok() && done.error().code != kErrorNotAdmin) {
        // Shown here with its context; the caller has nothing more to say.
        core::ShowErrorInfo(QStringLiteral("dootoolbar"), done.error().message, done.error().code);
        return {};
    }
    return done;
}

} // namespace shell
