/*
 * Edits the column options of another grid through a second grid, m_options, which set_Customgrid
 * fills from the target's model. The buttons then hand both models to the sheetoption functions,
 * which act on the target or on the saved header names. set_vFName has to come before
 * set_Customgrid, because the settings prefix is worked out there once. Without a connection from
 * setDatabase, captions are neither saved nor reset, while the other commands still work. The sort
 * order is picked in one shared combo box laid over the clicked cell.
 */
#include "grid/ui/SheetOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "grid/sheethelpers.h"
#include "grid/sheetoption.h"

namespace grid {

namespace {

const QString kReload = QStringLiteral("Cần đọc lại tiêu đề lưới dữ liệu để xem kết quả");

} // namespace

SheetOption::SheetOption(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SheetOption"));
    setWindowTitle(QStringLiteral("Tùy biến lưới dữ liệu"));
    buildUi();
}

SheetOption::~SheetOption() = default;

void SheetOption::buildUi()
{
    m_options = new Sheet(this);
    m_options->model().setName(QStringLiteral("Grid"));
    // A child of m_options, so the rectangle from CellRect can be used directly as its geometry in
    // openOrderCombo.
    m_order = new QComboBox(m_options);
    // The blank item and "Tăng dần" carry the same data, so the cell text is what tells a row
    // without a chosen order from an ascending one.
    m_order->addItem(QString(), sheetoption::OrderAscending);
    m_order->addItem(QStringLiteral("Tăng dần"), sheetoption::OrderAscending);
    m_order->addItem(QStringLiteral("Giảm dần"), sheetoption::OrderDescending);
    m_order->hide();

    m_from = new QSpinBox(this);
    m_to = new QSpinBox(this);
    for (QSpinBox *box : {m_from, m_to})
        box->setRange(0, 1000000);
    m_renumber = new QCheckBox(QStringLiteral("Cập nhật lại Số thứ tự     Từ dòng:              đến:"), this);

    struct ButtonDef
    {
        const char *caption, *tip;
    };
    // The position in this table is the button's index in m_buttons. The connects, both layout
    // rows and button() rely on it, so a new entry in the middle shifts them all.
    const ButtonDef defs[] = {
        {"Xác lập", "Xác lập chế độ hiển thị"},
        {"Tất cả", "Hiển thị tất cả các cột"},
        {"Vừa rộng", "Xác lập độ rộng các cột cho vừa với dữ liệu"},
        {"x", ""},
        {"Lưu", "Lưu lại tên tiêu đề cột"},
        {"Reset", "Lưu lại tên tiêu đề cột"},
        {"Lọc dữ liệu", "Lọc dữ liệu"},
        {"Sắp xếp", "Sắp xếp tăng dần"},
    };
    for (const ButtonDef &def : defs) {
        auto *b = new QPushButton(QString::fromUtf8(def.caption), this);
        b->setToolTip(QString::fromUtf8(def.tip));
        m_buttons << b;
    }
    m_buttons[3]->setFixedWidth(24);
    m_buttons[4]->hide();
    connect(m_buttons[0], &QPushButton::clicked, this, &SheetOption::apply);
    connect(m_buttons[1], &QPushButton::clicked, this, &SheetOption::showAll);
    connect(m_buttons[2], &QPushButton::clicked, this, &SheetOption::fitWidths);
    connect(m_buttons[3], &QPushButton::clicked, this, &QWidget::close);
    connect(m_buttons[4], &QPushButton::clicked, this, &SheetOption::apply);
    connect(m_buttons[5], &QPushButton::clicked, this, &SheetOption::resetCaptions);
    connect(m_buttons[6], &QPushButton::clicked, this, &SheetOption::findRows);
    connect(m_buttons[7], &QPushButton::clicked, this, &SheetOption::sortRows);

    connect(m_options, &Sheet::EditorRequest, this,
            [this](int row, int col, int, int) { openOrderCombo(row, col); });
    // Ticking or other edits leave the flag alone, so apply writes to the settings only after a
    // header name was edited.
    connect(m_options, &Sheet::AfterEdit, this, [this](int, int col) {
        if (col == sheetoption::ColCaption)
            m_captionsEdited = true;
    });
    // activated also fires when the current item is picked again, so the combo hides in that case
    // too. The row comes from m_orderRow, since one combo serves the whole column.
    connect(m_order, qOverload<int>(&QComboBox::activated), this, [this](int item) {
        chooseOrder(m_orderRow, item);
        m_order->hide();
    });

    auto *top = new QHBoxLayout;
    for (int i : {0, 1, 2, 4, 5})
        top->addWidget(m_buttons[i]);
    top->addStretch();
    top->addWidget(m_buttons[3]);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_renumber);
    bottom->addWidget(m_from);
    bottom->addWidget(m_to);
    bottom->addStretch();
    bottom->addWidget(m_buttons[6]);
    bottom->addWidget(m_buttons[7]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_options, 1);
    layout->addLayout(bottom);
    resize(640, 460);
}

// The pointer is kept and used later, when a button is pressed, so the database must outlive this
// window or be replaced by another call.
void SheetOption::setDatabase(core::Database *db, const QString &staffCode)
{
    m_db = db;
    m_staffCode = staffCode;
}

QPushButton *SheetOption::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

// The old grid is disconnected first, or its end would still close a window that already serves
// another grid. With nullptr the option grid keeps its rows, but the commands return at once
// because m_target is empty.
void SheetOption::set_Customgrid(Sheet *grid)
{
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = grid;
    if (!grid)
        return;
    // The tools stop with their grid.
    connect(grid, &QObject::destroyed, this, &QWidget::close);
    sheetoption::FillOptionGrid(m_options->model(), grid->model());
    m_prefix = sheetoption::SettingsPrefix(m_vFName, grid->model());
    m_captionsEdited = false;
    m_from->setValue(1);
    m_to->setValue(grid->Rows());
}

// Saving comes before the view update. When it fails, the target stays as it was and
// m_captionsEdited stays set, so the next press tries to save again.
void SheetOption::apply()
{
    if (!m_target)
        return;
    if (m_captionsEdited && m_db) {
        core::Config config(*m_db, m_staffCode);
        const core::Status saved = sheetoption::SaveColCaption(m_options->model(), config, m_prefix);
        if (!saved.ok()) {
            core::ShowError(saved.error().message);
            return;
        }
        core::ShowInfo(kReload);
    }
    sheetoption::UpdateView(m_options->model(), m_target->model(), false);
}

void SheetOption::showAll()
{
    if (m_target)
        sheetoption::UpdateView(m_options->model(), m_target->model(), true);
}

void SheetOption::fitWidths()
{
    if (m_target)
        AutoSizeCols(m_target->model(), 6);
}

// Removes the saved names and refills neither the option grid nor the target, which is why the
// user is told to read the headers again.
void SheetOption::resetCaptions()
{
    if (!m_target || !m_db)
        return;
    core::Config config(*m_db, m_staffCode);
    const core::Status removed = sheetoption::ResetColCaption(m_options->model(), config, m_prefix);
    if (!removed.ok()) {
        core::ShowError(removed.error().message);
        return;
    }
    core::ShowInfo(kReload);
}

// The range and the renumber tick are passed on unchecked; a refusal comes back as a status and is
// shown as information, not as an error.
void SheetOption::findRows()
{
    if (!m_target)
        return;
    const core::Status done = sheetoption::FindRows(m_options->model(), m_target->model(), m_from->value(),
                                                    m_to->value(), m_renumber->isChecked());
    if (!done.ok())
        core::ShowInfo(done.error().message);
}

void SheetOption::sortRows()
{
    if (!m_target)
        return;
    const core::Status done = sheetoption::SortRows(m_options->model(), m_target->model(), m_from->value(),
                                                    m_to->value(), m_renumber->isChecked());
    if (!done.ok())
        core::ShowInfo(done.error().message);
}

// Rows count from 1 and items from 0; anything outside is ignored. Item 2 writes the text "Giảm
// dần" and the data OrderDescending, then the row gets its priority.
void SheetOption::chooseOrder(int row, int item)
{
    SheetModel &options = m_options->model();
    if (row < 1 || row > options.Rows() || item < 0 || item >= m_order->count())
        return;
    options.setCellText(row, sheetoption::ColOrder, m_order->itemText(item));
    options.setCellData(row, sheetoption::ColOrder, m_order->itemData(item).toInt());
    sheetoption::GivePriority(options, row);
    m_options->RefreshCell(row, sheetoption::ColOrder);
}

void SheetOption::openOrderCombo(int row, int col)
{
    if (col != sheetoption::ColOrder)
        return;
    m_orderRow = row;
    const QRect cell = m_options->CellRect(row, col);
    // An empty rectangle leaves no place for the combo, so it is not opened.
    if (cell.isEmpty())
        return;
    m_order->setGeometry(cell);
    const int current = m_order->findData(m_options->model().CellData(row, col));
    m_order->setCurrentIndex(m_options->model().CellText(row, col).isEmpty() ? 0 : std::max(current, 0));
    m_order->show();
    m_order->setFocus();
}

} // namespace grid
