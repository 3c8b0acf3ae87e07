/*
 * Shows the student basket in a grid and runs the quick search and the basket commands on it. The
 * Baskets object, held by reference, owns the list of codes; the grid is a picture of it that
 * LoadClip rebuilds, so a change to the basket becomes visible only after LoadClip. Each row
 * carries its student code as row key, and saving, adding and removing read that key rather than a
 * cell. Whatever concerns other windows goes through the hooks.
 */
#include "shell/ui/basketpane.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/config.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "shell/commandregistry.h"
#include "shell/quicksearch.h"

namespace shell {

namespace {

// Writes 1 to Rows() into column "a" in the order shown. It has to run again after each change of
// order, since the numbers are plain cell text.
void numberRows(grid::Sheet &sheet)
{
    for (int r = 1; r <= sheet.Rows(); ++r)
        sheet.setCellText(r, QStringLiteral("a"), QString::number(r));
}

constexpr int kArchivedBack = 65535;
constexpr int kCellRight = 264229;

} // namespace

// An empty result means that the set is complete; otherwise the names tell the caller which
// members to fill in.
QStringList BasketHooks::missing() const
{
    QStringList out;
    if (!openRecord)
        out << QStringLiteral("openRecord");
    if (!findInList)
        out << QStringLiteral("findInList");
    if (!moveGroup)
        out << QStringLiteral("moveGroup");
    if (!studentCondition)
        out << QStringLiteral("studentCondition");
    if (!askName)
        out << QStringLiteral("askName");
    if (!showPane)
        out << QStringLiteral("showPane");
    if (!gridMenu)
        out << QStringLiteral("gridMenu");
    if (!popupMenu)
        out << QStringLiteral("popupMenu");
    return out;
}

QString askNameByDialog(QWidget *parent, const QString &title, const QString &prompt)
{
    // A cancelled box and an empty name give the same empty string, so a caller needs one test for
    // both.
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(QString());
    // QInputDialog has no length setting of its own, so the limit goes on the line edit inside it.
    if (auto *edit = dialog.findChild<QLineEdit *>())
        edit->setMaxLength(255);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

BasketPane::BasketPane(core::Database &db, Baskets &baskets, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_baskets(baskets)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_frame = new QGroupBox(QStringLiteral("Tìm nhanh"), this);
    m_frame->setObjectName(QStringLiteral("bmFrame1"));
    auto *frameLayout = new QGridLayout(m_frame);
    m_find = new QComboBox(m_frame);
    m_find->setObjectName(QStringLiteral("cboFind"));
    m_text = new QLineEdit(m_frame);
    m_text->setObjectName(QStringLiteral("txtTim"));
    m_button = new QPushButton(QStringLiteral("Tìm"), m_frame);
    m_button->setObjectName(QStringLiteral("btnTim"));
    m_clearFirst = new QCheckBox(QStringLiteral("Xóa danh sách trước khi tìm"), m_frame);
    m_clearFirst->setObjectName(QStringLiteral("bmCheck1"));
    frameLayout->addWidget(m_find, 0, 0, 1, 2);
    frameLayout->addWidget(m_text, 1, 0);
    frameLayout->addWidget(m_button, 1, 1);
    frameLayout->addWidget(m_clearFirst, 2, 0, 1, 2);
    layout->addWidget(m_frame);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    m_grid->setCaptionHeight(0);
    m_grid->setAutoNumber(true);
    m_grid->setRowCheckBoxes(true);
    m_grid->AddColumn(QStringLiteral("a"), QStringLiteral("TT"), grid::HeaderLeft, grid::AlignLeft, -1, 30);
    m_grid->AddColumn(QStringLiteral("a1"), QStringLiteral("Lớp"), grid::HeaderLeft, grid::AlignLeft, -1, 80);
    m_grid->AddColumn(QStringLiteral("a2"), QStringLiteral("Tên"), grid::HeaderCentre, 0, -1, 80);
    m_grid->AddColumn(QStringLiteral("a5"), QStringLiteral("Ngày sinh"), grid::HeaderCentre, kCellRight, -1, 80);
    m_grid->AddColumn(QStringLiteral("a3"), QStringLiteral("Mã SV/Số HS"), grid::HeaderCentre, kCellRight, -1, 80);
    m_grid->AddColumn(QStringLiteral("a4"), QStringLiteral("Mã HS"), grid::HeaderCentre, kCellRight, -1, 80);
    (void)grid::LoadColCaption(m_grid->model(), core::Config(db, QString()), QStringLiteral("udeMain"));
    layout->addWidget(m_grid, 1);

    // The caption is what the user sees, the key is kept as item data; setUpQuickFind and
    // QuickSearch work with the key alone.
    for (const QuickFindField &field : quickFindFields())
        m_find->addItem(field.caption, field.key);

    connect(m_button, &QPushButton::clicked, this, &BasketPane::QuickSearch);
    connect(m_text, &QLineEdit::returnPressed, this, &BasketPane::QuickSearch);
    // The hooks are tested at the click, not here, because setHooks is called after construction.
    connect(m_grid, &grid::Sheet::HeaderClick, this, [this](int col) {
        if (m_hooks.gridMenu)
            m_hooks.gridMenu(col);
    });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2 && m_hooks.popupMenu)
            m_hooks.popupMenu();
    });
}

BasketPane::~BasketPane() = default;

void BasketPane::setUpQuickFind(const core::IniFile &ini)
{
    const QString key = ini.read(QStringLiteral("options"), QStringLiteral("CotTimNhanh"), QStringLiteral("HoTen"));
    // A stored key that matches no field leaves -1, so the box shows no choice and QuickSearch
    // asks for a complete condition.
    int found = -1;
    for (int i = 0; i < m_find->count(); ++i) {
        if (m_find->itemData(i).toString() == key)
            found = i;
    }
    m_find->setCurrentIndex(found);
    // Any value other than "0" ticks the box; without an entry the default "0" leaves it clear.
    m_clearFirst->setChecked(ini.read(QStringLiteral("options"), QStringLiteral("XoaBoNhoTam"), QStringLiteral("0"))
                             != QLatin1String("0"));
}

void BasketPane::AddClipHS(const QString &code, bool refresh)
{
    // With refresh false only the basket changes and the caller must run LoadClip itself.
    // QuickSearch does so: 50 codes found cost one rebuild of the grid instead of 50.
    m_baskets.students.add(code);
    if (!refresh)
        return;
    LoadClip();
    if (m_hooks.showPane)
        m_hooks.showPane();
}

void BasketPane::LoadClip()
{
    core::Lookups lookups(m_db);
    // The rows are read from the basket's codes before the grid is touched. If the reading fails,
    // the grid ends up empty and the error is shown, but the basket keeps its codes.
    auto read = readBasketRows(m_db, lookups, m_baskets.students.codes());
    // Drawing is off while the rows change; each way out of the method has to turn it on again.
    m_grid->setRedraw(false);
    m_grid->Clear();
    if (!read.ok()) {
        m_grid->setRedraw(true);
        core::ShowError(read.error().message);
        return;
    }
    for (const BasketRow &row : read.value().rows) {
        // The code given here becomes the row key that the other methods read back with RowKey.
        const int r = m_grid->AddRow(-1, row.code);
        if (row.archived)
            m_grid->setRowBackColor(r, kArchivedBack);
        m_grid->setCellText(r, QStringLiteral("a1"), row.className);
        m_grid->setCellText(r, QStringLiteral("a2"), row.name);
        m_grid->setCellText(r, QStringLiteral("a5"), row.birthDate);
        m_grid->setCellText(r, QStringLiteral("a3"), row.number);
        m_grid->setCellText(r, QStringLiteral("a4"), row.code);
    }
    numberRows(*m_grid);
    m_grid->AutoFitColumns(1, m_grid->Columns());
    m_grid->setRedraw(true);
    // The codes for which no student was found are reported last, when the finished grid is
    // already being drawn again.
    for (const QString &code : read.value().missing)
        core::ShowError(QStringLiteral("Không có mã học sinh: ") + code);
}

void BasketPane::QuickSearch()
{
    const QString field = m_find->currentIndex() >= 0 ? m_find->currentData().toString() : QString();
    const QString text = m_text->text();
    if (field.isEmpty() || text.isEmpty()) {
        core::ShowError(QStringLiteral("Chưa đủ điều kiện tìm kiếm."));
        return;
    }
    if (m_clearFirst->isChecked())
        m_baskets.students.clear();
    // Without the hook the search runs with a default-constructed condition.
    const StudentCondition condition = m_hooks.studentCondition ? m_hooks.studentCondition() : StudentCondition {};
    auto found = findStudents(m_db, field, text, condition);
    if (!found.ok()) {
        core::ShowError(found.error().message);
        return;
    }
    if (found.value().isEmpty()) {
        core::ShowInfo(QStringLiteral("Không tìm thấy hồ sơ phù hợp."));
        return;
    }
    // The codes go in without a refresh, and the single LoadClip after the loop shows them
    // together.
    for (const QString &code : found.value())
        AddClipHS(code, false);
    LoadClip();
}

void BasketPane::SortByName()
{
    const int nameCol = m_grid->ColumnIndex(QStringLiteral("a2"));
    if (m_grid->Rows() == 0 || nameCol <= 0)
        return;
    // If no row has a name there is nothing to order by, so the grid is left as it stands.
    int empty = 0;
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (m_grid->CellText(r, nameCol).isEmpty())
            ++empty;
    }
    if (empty == m_grid->Rows())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The sort compares cell keys, not the text shown, so each name's key from basketNameKey must
    // be in place before Sort runs. The displayed names do not change.
    for (int r = 1; r <= m_grid->Rows(); ++r)
        m_grid->setCellKey(r, nameCol, basketNameKey(m_grid->CellText(r, nameCol)));
    // Earlier sort keys are dropped first, which leaves the name as the only criterion.
    m_grid->ClearSortKeys();
    m_grid->setSortKeys(1, nameCol, grid::Ascending, grid::SortCellKey);
    m_grid->Sort();
    // The old numbers moved with their rows: a row that was third and is now first would still say
    // 3.
    numberRows(*m_grid);
    QApplication::restoreOverrideCursor();
}

bool BasketPane::SaveAsList()
{
    const QString title = QStringLiteral("Tamivo");
    const QString prompt = QStringLiteral("Tên báo cáo");
    const QString name = m_hooks.askName ? m_hooks.askName(title, prompt) : askNameByDialog(this, title, prompt);
    if (name.isEmpty())
        return false;
    // The codes are taken from the grid, not from the basket, so the list is saved in the order on
    // screen, for example after SortByName.
    QStringList codes;
    for (int r = 1; r <= m_grid->Rows(); ++r)
        codes << m_grid->RowKey(r);
    // The cut to 255 characters also covers a name that came from the hook, where the limit of
    // askNameByDialog does not apply.
    const core::Status saved = saveBasketList(m_db, name.left(255), codes);
    if (!saved.ok()) {
        core::ShowError(saved.error().message);
        return false;
    }
    return true;
}

void BasketPane::AddCurrentRow()
{
    const int row = m_grid->Row();
    // Grid rows count from 1, so the range test turns away both an empty grid and a missing
    // current row.
    if (row >= 1 && row <= m_grid->Rows() && !m_grid->RowKey(row).isEmpty())
        AddClipHS(m_grid->RowKey(row), true);
}

void BasketPane::AddAllRows()
{
    // All keys are copied before the first add, because AddClipHS with refresh clears and refills
    // the grid and would change the rows under a loop that reads them directly.
    QStringList codes;
    const int rows = m_grid->Rows();
    for (int r = 1; r <= rows; ++r)
        codes << m_grid->RowKey(r);
    for (const QString &code : codes) {
        if (!code.isEmpty())
            AddClipHS(code, true);
    }
}

core::Status BasketPane::DoClipMenu(const CommandContext &context, const std::function<void()> &togglePane)
{
    const QString &key = context.key;
    // Row and code are worked out once for all commands; without a valid current row the code is
    // empty and "clip_chitiet" does nothing.
    const int row = m_grid->Row();
    const bool hasRow = row >= 1 && row <= m_grid->Rows();
    const QString code = hasRow ? m_grid->RowKey(row) : QString();
    if (key == QLatin1String("clip") || key == QLatin1String("clip_dong")) {
        if (togglePane)
            togglePane();
    } else if (key == QLatin1String("clip_sx")) {
        SortByName();
    } else if (key == QLatin1String("clip_chitiet")) {
        if (!code.isEmpty() && m_hooks.openRecord)
            m_hooks.openRecord(code);
    } else if (key == QLatin1String("clip_dotim")) {
        if (hasRow && m_hooks.findInList)
            m_hooks.findInList(code);
    } else if (key == QLatin1String("clip_del")) {
        // Removing changes the basket only, so the row numbers hold until the loop is done;
        // LoadClip must stay behind it.
        for (int r = 1; r <= m_grid->Rows(); ++r) {
            if (m_grid->RowChecked(r))
                m_baskets.students.remove(m_grid->RowKey(r));
        }
        LoadClip();
    } else if (key == QLatin1String("clip_delall")) {
        m_baskets.students.clear();
        LoadClip();
    } else if (key == QLatin1String("clip_dsclip")) {
        LoadClip();
    } else if (key == QLatin1String("clip_chuyen")) {
        if (m_hooks.moveGroup)
            m_hooks.moveGroup(m_baskets.students.codes());
    } else if (key == QLatin1String("clip_luu")) {
        SaveAsList();
    }
    // The status is success for every key, unknown ones included; the methods called above show
    // their errors themselves.
    return {};
}

} // namespace shell
