/*
 * Shows people in a grid and hands the chosen one to the opener through a signal. LoadT reads the
 * people and lays them into the sheet's model through a PartnerView; choosing takes key and name
 * from the current row, and LuuDS reads the rows back through the same kind of view and saves
 * them. The constructor sets the grid up before the first load, an order to keep. A row number of
 * 0 means that there is no row.
 */
#include "records/ui/DoitacBrowse.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/database.h"
#include "core/messages.h"
#include "grid/ui/sheet.h"
#include "records/doitac.h"
#include "records/ui/partnerview.h"

namespace records {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QPushButton *makeButton(QWidget *parent, const char *caption, const char *tip)
{
    auto *b = new QPushButton(s(caption), parent);
    if (tip)
        b->setToolTip(s(tip));
    return b;
}

} // namespace

DoitacBrowse::DoitacBrowse(core::Database &db, std::function<QString()> selectedNode, QWidget *owner)
    : QWidget(owner, Qt::Tool)
    , m_db(db)
    , m_selectedNode(std::move(selectedNode))
{
    setObjectName(QStringLiteral("DoitacBrowse"));
    setWindowTitle(s("Danh sách"));
    resize(520, 420);
    auto *column = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QPushButton *byTree = makeButton(this, "Xem theo cây tổ chức", nullptr);
    m_label = new QLabel(this);
    top->addWidget(byTree);
    top->addWidget(m_label, 1);
    column->addLayout(top);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    column->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    QPushButton *choose = makeButton(this, "&Chọn", "Chọn đối tác");
    QPushButton *reload = makeButton(this, "Đọc lại", nullptr);
    QPushButton *save = makeButton(this, "&Lưu", "Lưu danh sách");
    // Created and connected but hidden, so the window itself offers no saving; LuuDS can still be
    // called from code.
    save->hide();
    QPushButton *close = makeButton(this, "Đóng", "Đóng cửa sổ");
    bottom->addStretch(1);
    for (QPushButton *b : {choose, reload, save, close})
        bottom->addWidget(b);
    column->addLayout(bottom);

    PartnerView(m_grid->model()).setupGrid();
    connect(byTree, &QPushButton::clicked, this, [this] { LoadT(true); });
    connect(reload, &QPushButton::clicked, this, [this] { LoadT(false); });
    connect(choose, &QPushButton::clicked, this, &DoitacBrowse::ChonDoiTac);
    connect(save, &QPushButton::clicked, this, &DoitacBrowse::LuuDS);
    // Hidden and not closed, so the loaded rows and the current row are still there when the
    // window is shown again.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_grid, &grid::Sheet::GridDoubleClick, this, &DoitacBrowse::ChonDoiTac);
    // A person's name is edited in the person's own register.
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [this](int row, int col, bool &cancel, const QString &) {
        // Setting cancel keeps the name cell shut for a row whose data is not 0. The name in a row
        // with data 0, and the other columns, are not held back here.
        if (col == PartnerView::ColHoTen && m_grid->RowData(row) != 0)
            cancel = true;
    });
    LoadT(false);
}

DoitacBrowse::~DoitacBrowse() = default;

QPushButton *DoitacBrowse::button(const QString &caption) const
{
    // The caption must match the button's text with its ampersand: "&Chọn" finds the choose
    // button, while "Chọn" gives null.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

void DoitacBrowse::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Repeated at each show, so the keyboard works on the rows at once even if a button had the
    // focus when the window was hidden.
    m_grid->setFocus();
}

void DoitacBrowse::LoadT(bool fromTree)
{
    // The callback is asked only for a load by tree. If there is no callback or no node is
    // selected, the method returns and the present rows stay.
    const QString node = fromTree && m_selectedNode ? m_selectedNode() : QString();
    if (fromTree && node.isEmpty())
        return;
    // An empty node asks for the whole staff list, which is why an empty tree selection must not
    // get this far.
    const auto loaded = doitac::LoadT(m_db, node);
    if (!loaded.ok()) {
        core::ShowErrorInfo(QStringLiteral("loadt"), loaded.error().message, loaded.error().code);
        return;
    }
    PartnerView(m_grid->model()).layPeople(loaded.value());
}

void DoitacBrowse::setTimMa(const QString &code)
{
    if (code.isEmpty())
        return;
    const int row = m_grid->FindRow(code);
    if (row == 0)
        return;
    m_grid->setRow(row);
    m_grid->setCol(PartnerView::ColHoTen);
}

void DoitacBrowse::ChonDoiTac()
{
    const int row = m_grid->Row();
    // With no current row nothing is raised, so a receiver does not get an empty choice from a
    // grid without rows.
    if (row > 0)
        emit ItemSelected(m_grid->RowKey(row), m_grid->CellText(row, PartnerView::ColHoTen));
}

bool DoitacBrowse::LuuDS()
{
    PartnerView view(m_grid->model());
    QList<doitac::Person> people = view.people();
    auto saved = doitac::LuuDS(m_db, people);
    if (!saved.ok()) {
        core::ShowErrorInfo(QStringLiteral("LuuDS"), saved.error().message, saved.error().code);
        return false;
    }
    // The save can run and still report a failed row. That row's error is shown and the row made
    // current, but the method goes on to refresh the grid and returns true: the result says that
    // the save ran, not that each row was written.
    if (saved.value().failedRow > 0) {
        const core::Error &failure = saved.value().failure;
        core::ShowErrorInfo(QStringLiteral("LuuDS"), failure.message, failure.code);
        m_grid->setRow(saved.value().failedRow);
    }
    view.showSaved(people);
    return true;
}

} // namespace records
