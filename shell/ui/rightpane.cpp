/*
 * Builds the side pane from two nested tool boxes and fills its statistics grids on demand.
 * Opening an item of the inner box runs onMenu2, which reloads the grid belonging to that item.
 * Each load reads its data first, then clears and refills the grid with redrawing off. The note
 * follows its own path: loadNote remembers the text as read, and saveNote writes only when the
 * editor differs from it. The database must outlive the pane, because the destructor may still
 * save.
 */
#include "shell/ui/rightpane.h"

#include <QEvent>
#include <QTextEdit>
#include <QToolBox>
#include <QVBoxLayout>

#include "core/database.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "grid/ui/sheet.h"
#include "shell/panels.h"
#include "shell/ui/basketpane.h"

namespace shell {

namespace {

constexpr int kGroupBack = 12640511;   // ColorLightOrange
constexpr int kTotalBack = 15790320;

// Makes a grid without caption and header, as coloured group rows serve as headings. Columns are
// named by position, so three widths give "a1", "a2" and "a3".
grid::Sheet *panelGrid(QWidget *parent, const char *name, std::initializer_list<int> widths)
{
    auto *sheet = new grid::Sheet(parent);
    sheet->setObjectName(QLatin1String(name));
    sheet->setName(QLatin1String(name));
    sheet->setCaptionHeight(0);
    sheet->setHeaderHeight(0);
    sheet->setRowCheckBoxes(true);
    int n = 1;
    for (int width : widths)
        sheet->AddColumn(QStringLiteral("a") + QString::number(n++), QString(), grid::HeaderLeft, grid::AlignLeft, -1,
                         width);
    return sheet;
}

// Appends one row and returns its number, so the caller can style it. A negative back keeps the
// default colour. Cells count from 0 and columns from 1, so cell 0 goes to column 1; cells beyond
// the last column are dropped.
int addRow(grid::Sheet &sheet, int level, int back, const QStringList &cells)
{
    const int r = sheet.AddRow();
    sheet.setCellLevel(r, 1, level);
    if (back >= 0)
        sheet.setRowBackColor(r, back);
    for (int c = 0; c < cells.size() && c < sheet.Columns(); ++c)
        sheet.setCellText(r, c + 1, cells.at(c));
    return r;
}

// Column 1 also holds the fold button and the row check box.
void fitFirstColumn(grid::Sheet &sheet)
{
    sheet.AutoFitColumn(1);
    // A fitted width of 90 becomes 130, which leaves room for those two.
    sheet.setColumnWidth(1, sheet.ColumnWidth(1) + 40);
}

void boldRow(grid::Sheet &sheet, int row)
{
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    sheet.setRowFont(row, font);
}

} // namespace

RightPane::RightPane(core::Database &db, const core::CurrentUser &user, Baskets &baskets, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_user(user)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_menu1 = new QToolBox(this);
    m_menu1->setObjectName(QStringLiteral("bmXPMenu1"));
    m_menu2 = new QToolBox(m_menu1);
    m_menu2->setObjectName(QStringLiteral("bmXPMenu2"));
    m_totals = panelGrid(m_menu2, "TreeTK", {80, 80, 80});
    m_users = panelGrid(m_menu2, "TreeUser", {70, 80, 120});
    m_note = new QTextEdit(m_menu2);
    m_note->setObjectName(QStringLiteral("TreeTT"));
    m_note->setAcceptRichText(false);
    // The editor has no signal for losing the focus, so the event is caught in eventFilter.
    m_note->installEventFilter(this);
    m_menu2->addItem(m_totals, QStringLiteral("Thống kê"));
    m_menu2->addItem(m_users, QStringLiteral("Người dùng"));
    m_menu2->addItem(m_note, QStringLiteral("Nhắc việc"));
    m_basket = new BasketPane(db, baskets, m_menu1);
    m_menu1->addItem(m_menu2, QStringLiteral("Mở rộng"));
    m_menu1->addItem(m_basket, QStringLiteral("Clipboard"));
    layout->addWidget(m_menu1);

    // The starting items are chosen before the signal is connected, so building the pane runs none
    // of the statistics queries.
    m_menu1->setCurrentIndex(1);
    m_menu2->setCurrentIndex(2);
    connect(m_menu2, &QToolBox::currentChanged, this, &RightPane::onMenu2);
    loadNote();
}

RightPane::~RightPane()
{
    // The editor is a child widget and is deleted only in the base class destructor, after this
    // body, so its text can still be read.
    saveNote();
}

void RightPane::onMenu2(int item)
{
    // The numbers follow the order of the addItem calls on the inner box. The note (2) needs no
    // reload.
    if (item == 0)
        LoadThongKe();
    else if (item == 1)
        LoadThongKeUser();
}

void RightPane::LoadThongKe()
{
    core::Lookups lookups(m_db);
    auto majors = shell::LoadThongKeHoSo(m_db, lookups);
    auto units = shell::LoadThongKeGV(m_db);
    grid::Sheet &g = *m_totals;
    g.setRedraw(false);
    g.Clear();
    // Either failure leaves the grid empty rather than showing old or half the counts. Redrawing
    // is switched on again before the message, so the cleared grid can show behind it; if both
    // reads fail, the first error is the one reported.
    if (!majors.ok() || !units.ok()) {
        g.setRedraw(true);
        core::ShowError((majors.ok() ? units.error() : majors.error()).message);
        return;
    }
    addRow(g, grid::LevelGroup, kGroupBack, {QStringLiteral("Hồ sơ"), QStringLiteral("Đang học"), QStringLiteral("Lưu trữ")});
    int studying = 0;
    int archived = 0;
    for (const MajorCount &m : majors.value()) {
        addRow(g, grid::LevelDetail, -1, {m.majorName, core::moneyText(m.studying), core::moneyText(m.archived)});
        studying += m.studying;
        archived += m.archived;
    }
    // Totals are added up from the rows shown: majors with 120 and 80 studying give 200.
    boldRow(g, addRow(g, grid::LevelDetail, kTotalBack,
                      {QStringLiteral("Tổng:"), core::moneyText(studying), core::moneyText(archived)}));

    // The second block uses the same three columns differently: running number, unit name, count.
    // That is why its total stands in column 3 and column 2 stays empty.
    addRow(g, grid::LevelGroup, kGroupBack, {QStringLiteral("Hồ sơ"), QStringLiteral("giảng viên")});
    int staff = 0;
    int n = 0;
    for (const UnitCount &u : units.value()) {
        addRow(g, grid::LevelDetail, -1, {QString::number(++n), u.unitName, core::moneyText(u.count)});
        staff += u.count;
    }
    boldRow(g, addRow(g, grid::LevelDetail, kTotalBack, {QStringLiteral("Tổng:"), QString(), core::moneyText(staff)}));
    // Fitted once all rows are in, as both blocks share the column widths.
    g.AutoFitColumn(3);
    g.AutoFitColumn(2);
    fitFirstColumn(g);
    g.setRedraw(true);
}

void RightPane::LoadThongKeUser()
{
    core::Lookups lookups(m_db);
    // The qualifier is needed: inside this method the plain name finds the member, which hides the
    // namespace's function and takes no arguments.
    auto panel = shell::LoadThongKeUser(m_db, lookups);
    grid::Sheet &g = *m_users;
    g.setRedraw(false);
    g.Clear();
    if (!panel.ok()) {
        g.setRedraw(true);
        core::ShowError(panel.error().message);
        return;
    }
    const QFont small(QStringLiteral("Arial"), 7);
    addRow(g, grid::LevelGroup, kGroupBack,
           {QStringLiteral("Tổng số "), QStringLiteral("Người dùng:"), core::moneyText(panel.value().users)});
    for (const UserPanel::Scope &s : panel.value().scopes)
        addRow(g, grid::LevelDetail, -1, {s.label1, s.label2, core::moneyText(s.count)});
    addRow(g, grid::LevelGroup, kGroupBack, {QString(), QStringLiteral("Online"), QStringLiteral("Login")});
    for (const UserPanel::Online &o : panel.value().online) {
        const int r = addRow(g, grid::LevelDetail, -1, {o.account, o.name, o.loginTime});
        g.setCellFont(r, 2, small);
        g.setCellFont(r, 3, small);
    }
    fitFirstColumn(g);
    g.AutoFitColumn(3);
    g.AutoFitColumn(2);
    g.setRedraw(true);
}

void RightPane::loadNote()
{
    auto note = readReminderNote(m_db, m_user.staffCode);
    // A failed read shows an empty note. As the remembered text is then empty too, leaving the
    // editor untouched does not write an empty note over the stored one.
    m_savedNote = note.valueOr(QString());
    m_note->setPlainText(m_savedNote);
}

void RightPane::saveNote()
{
    const QString text = m_note->toPlainText();
    if (text == m_savedNote)
        return;
    const core::Status saved = saveReminderNote(m_db, m_user.staffCode, text);
    // After a failure the remembered text stays old, so the next loss of focus or the destructor
    // tries again.
    if (saved.ok())
        m_savedNote = text;
    else
        core::ShowError(saved.error().message);
}

bool RightPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_note && event->type() == QEvent::FocusOut)
        saveNote();
    return QWidget::eventFilter(watched, event);
}

} // namespace shell
