/*
 * Runs the stock voucher window, in which a document object holds the voucher while the boxes and
 * the line grid show it and pass edits back through signals. Line i of the document is row i + 1
 * of the grid, and the total row stays last, so adding, removing, moving or sorting lines must
 * change both sides alike. One flag marks programmatic filling, so that it is not read back as
 * edits; another marks unsaved changes and decides whether the user is asked to save. Opening
 * fixes the kind first, then builds the tools and columns, and only then loads a voucher and the
 * picker of items. Saving may succeed, be refused, or find an earlier save of the same draft
 * already stored.
 */
#include "stock_cash/ui/DP_HangNhap.h"

#include <algorithm>

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

#include "core/activitylog.h"
#include "core/clock.h"
#include "core/database.h"
#include "core/draftcheck.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/rowguard.h"
#include "core/ui/amountcell.h"
#include "grid/sheethelpers.h"
#include "grid/sheetmodel.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"
#include "shell/ui/captionfit.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/unitselection.h"
#include "stock_cash/cashvoucher.h"
#include "stock_cash/numbering.h"
#include "stock_cash/ui/cashhandover.h"
#include "stock_cash/ui/formtags.h"
#include "stock_cash/ui/partnercombo.h"
#include "stock_cash/ui/rptPhapXuat.h"

namespace stock_cash {

namespace {

// Captions and messages are UTF-8 literals with Vietnamese letters, so they are decoded here;
// QString::fromLatin1 would garble them and is kept for the ASCII commands and column keys.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kMoney = QStringLiteral("### ### ###");
constexpr int kShaded = 16575460;
constexpr int kAboveCost = 14724056;
constexpr int kTotalBack = 16507857;

struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;
    // 0 means no shortcut; addTools then leaves the shift value at 0 too.
    int key;
    bool separator;
    int rights;
};

} // namespace

DP_HangNhap::DP_HangNhap(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("phieunhap"))
{
    // Qt deletes the window when it closes, so a pointer returned by open must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Phiếu"));
    buildControls();
}

DP_HangNhap::~DP_HangNhap()
{
    // The boxes and the grid outlive the document while the window goes: they tell it nothing more.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // The model is disconnected explicitly, so this does not depend on its being among the
    // window's child objects.
    disconnect(&m_grid->model(), nullptr, this, nullptr);
}

DP_HangNhap *DP_HangNhap::open(shell::FormHost &host, const shell::CommandContext &context, GoodsKind kind, qint64 id)
{
    auto *form = new DP_HangNhap(host);
    form->m_context = context;
    // The kind must be set before the form loads: addTools takes the menu name and the cash tool's
    // caption from it, and MaPhieu(0) begins a new voucher of the document's current kind.
    form->setKind(kind);
    // Loaded by ShowChild once the rights of the list's command are the form's: its tools and the editing of
    // its cells depend on them.
    form->ChildWindow::open(context, QString());
    // Comes after the load because showDocument writes into columns that SetupGrid creates.
    // Nothing has been changed yet, so no question to save appears.
    form->MaPhieu(id);
    form->activate();
    return form;
}

void DP_HangNhap::buildControls()
{
    m_title = addTitleLabel(this, formLayout());
    const QFont bold = m_title->font();

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(s("Số CT:"), this));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("bmSText1_0"));
    m_number->setMaxLength(10);
    m_number->setMaximumWidth(90);
    head->addWidget(m_number);
    head->addWidget(new QLabel(s("Ngày"), this));
    // Today is only a starting value; showDocument replaces it with the document's date.
    m_date = new QDateEdit(core::today(), this);
    m_date->setObjectName(QStringLiteral("bmLich1"));
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_date->setCalendarPopup(true);
    head->addWidget(m_date);
    head->addWidget(new QLabel(s("Đối tác"), this));
    m_partner = new grid::TxCombo(this);
    m_partner->setObjectName(QStringLiteral("cboKhach"));
    m_partner->setMinimumWidth(200);
    head->addWidget(m_partner);
    auto *people = new QPushButton(QStringLiteral("..."), this);
    people->setObjectName(QStringLiteral("Cmd4"));
    people->setToolTip(s("Xem theo cây tổ chức"));
    head->addWidget(people);
    head->addWidget(new QLabel(s("Ghi chú:"), this));
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("bmSText1_1"));
    head->addWidget(m_note, 1);
    m_cashLabel = new QLabel(this);
    m_cashLabel->setObjectName(QStringLiteral("lblThuChi"));
    m_cashLabel->setFont(bold);
    head->addWidget(m_cashLabel);
    formLayout()->addLayout(head);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_grid = new grid::Sheet(split);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    m_picker = new grid::Sheet(split);
    m_picker->setObjectName(QStringLiteral("GridList"));
    m_picker->setName(QStringLiteral("GridList"));
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    formLayout()->addWidget(split, 1);

    connect(people, &QPushButton::clicked, this, [this] {
        FillComboKhach(*m_partner, this->host().database(), this->host().selectedUnit().code);
    });
    connect(m_picker, &grid::Sheet::GridDoubleClick, this, [this] {
        // Row numbers start at 1, so anything lower means there is no item row to add.
        if (m_picker->Row() >= 1)
            addItem(m_picker->RowKey(m_picker->Row()));
    });
    connect(m_picker, &grid::Sheet::KeyDown, this, [this](int key, int) {
        if (key == 13 && m_picker->Row() >= 1)
            addItem(m_picker->RowKey(m_picker->Row()));
    });
    connect(m_grid, &grid::Sheet::BeforeEdit, this, [this](int row, int col, bool &cancel, const QString &) {
        // Only quantity, price and note of a real line can be edited. The total row is refused by
        // the row >= totalRow() test, and the amount is left out because recompute derives it.
        cancel = row < 1 || row >= totalRow() || !(col == ColSoLuong || col == ColDonGia || col == ColGhiChu);
    });
    connect(m_grid, &grid::Sheet::ValidateText, this, [this](int, int col, QString &text, bool &cancel) {
        if (col != ColSoLuong && col != ColDonGia)
            return;
        core::validateAmountCell(text, cancel);
        // A cleared quantity or price becomes 0, so the cell never stays blank and the amount can
        // still be computed.
        if (!cancel && text.isEmpty())
            text = QStringLiteral("0");
    });
    // Each box hands its edits to the document; while they show the document they hand nothing.
    connect(m_number, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling)
            m_doc.setNumber(text);
    });
    // textEdited comes only from the user's typing, not from setText, so this handler needs no
    // m_filling test.
    connect(m_number, &QLineEdit::textEdited, this, [this] { m_doc.dropProposal(); });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (!m_filling)
            m_doc.setDate(date);
    });
    connect(m_note, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_filling)
            m_doc.setDescription(text);
    });
    connect(m_partner, &QComboBox::currentIndexChanged, this, [this] {
        // With nothing selected the document gets an empty partner code, which showDocument turns
        // back into index -1.
        if (!m_filling)
            m_doc.setPartner(m_partner->ListIndex() >= 0 ? m_partner->SelectedKey() : QString());
    });
    // A sort from the grid menu orders the document's lines as the rows now stand, and the grid shows them again
    // with the total row last.
    connect(&m_grid->model(), &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // Persistent indexes are taken before the rows move, and the model updates them during the
        // sort. Only the document's lines are followed; the total row is left out, since it must
        // not take part in the order.
        m_sortedLines.clear();
        if (m_filling)
            return;
        for (int line = 0; line < m_doc.lines().size(); ++line)
            m_sortedLines << QPersistentModelIndex(m_grid->model().index(line, 0));
    });
    connect(&m_grid->model(), &QAbstractItemModel::layoutChanged, this, [this] {
        // Empty when the layout changed during filling or when the voucher has no lines; there is
        // no order to carry over then.
        if (m_sortedLines.isEmpty())
            return;
        QList<std::pair<int, int>> rowOfLine;
        for (int line = 0; line < m_sortedLines.size(); ++line)
            rowOfLine << std::pair {m_sortedLines.at(line).row(), line};
        // Cleared before the grid is rebuilt, so a further layoutChanged finds nothing to reorder.
        m_sortedLines.clear();
        std::sort(rowOfLine.begin(), rowOfLine.end());
        QList<int> order;
        for (const auto &[row, line] : rowOfLine)
            order << line;
        if (m_doc.orderLines(order)) {
            showDocument(false);
            m_changed = true;
        }
    });
    connect(&m_grid->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (m_filling)
                    return;
                // Model rows count from 0 and sheet rows from 1, hence the + 1 at both ends. The
                // range may reach the total row, which takeLine ignores.
                for (int row = topLeft.row() + 1; row <= bottomRight.row() + 1; ++row)
                    takeLine(row);
            });
    connect(m_grid, &grid::Sheet::AfterEdit, this, [this](int row, int) {
        // The edited quantity or price changes both the line's amount and the total.
        recompute(row);
        m_changed = true;
    });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), QStringLiteral("DP_HangNhap")); });
    connect(m_picker, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_picker, c, 2, 15, QStringLiteral("DP_HangNhap")); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void DP_HangNhap::setKind(GoodsKind kind)
{
    // Clearing discards whatever the document held, so this belongs before a voucher is loaded.
    m_doc.clear(kind);
}

// The grid comes up with columns and an empty total row; the voucher itself is shown later by
// MaPhieu.
void DP_HangNhap::onLoad()
{
    SetupGrid();
    addTools();
    m_changed = false;
}

// The command strings here must match those compared in DoToolBar. A command missing there would
// do nothing when its button is pressed.
void DP_HangNhap::addTools()
{
    const Tool tools[] = {
        {"new", "Thêm chứng từ mới", nullptr, Qt::Key_N, false, shell::RightBit::Edit},
        {"save", "Lưu chứng từ", nullptr, Qt::Key_S, true, shell::RightBit::Edit},
        {"thuchi", m_doc.kind() == kGoodsReceipt ? "Lập phiếu chi tiền mặt" : "Lập phiếu Thu tiền mặt", nullptr, 0, true,
         shell::RightBit::Edit},
        {"del", "Xóa dòng hàng", nullptr, Qt::Key_D, true, shell::RightBit::Delete},
        {"inphieu", "In phiếu", nullptr, 0, true, shell::RightBit::Print},
        {"moveup", "Chuyển lên trên", "Chuyển dòng hàng lên trên", 0, false, 0},
        {"movedown", "Chuyển xuống dưới", "Chuyển dòng hàng xuống dưới", 0, false, 0},
    };
    AddFormMenu(QStringLiteral("phieunhap%1").arg(loaiOf(m_doc.kind())));
    for (const Tool &t : tools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = t.tip ? s(t.tip) : QString();
        spec.keyCode = t.key;
        spec.shift = t.key ? 2 : 0;
        spec.separatorAfter = t.separator;
        spec.rightsNeeded = t.rights;
        AddFormTool(spec);
    }
}

// Builds the columns of both grids. It reads the form's rights to decide whether lines can be
// edited, so it has to run after the rights are known.
void DP_HangNhap::SetupGrid()
{
    struct Col
    {
        const char *key;
        const char *caption;
        int width;
        int align;
        bool money;
        int type;
        int maxLength;
        bool shaded;
    };
    // The order must follow the Column enum, because the rest of the code addresses these columns
    // by its values: ColTT is 1, so the first entry here is column 1.
    const Col cols[] = {
        {"~1", "TT", 20, grid::AlignRight, false, grid::ReadOnlyText, 0, false},
        {"ten", "Tên hàng", 150, grid::AlignLeft, false, grid::ReadOnlyText, 0, true},
        {"tenE", "Mã viết tắt", 62, grid::AlignCentre, false, grid::ReadOnlyText, 0, true},
        {"soluong", "Số lượng", 60, grid::AlignRight, true, grid::EditNumber, 20, false},
        {"dongia", "Đơn giá", 60, grid::AlignRight, true, grid::EditNumber, 20, false},
        {"tien", "Thành tiền", 60, grid::AlignRight, true, grid::ReadOnlyNumber, 0, true},
        {"ghichu", "Ghi chú", 70, grid::AlignLeft, false, grid::EditText, 255, false},
    };
    m_grid->Clear(true);
    for (const Col &c : cols) {
        const int col = m_grid->AddColumn(QString::fromLatin1(c.key), s(c.caption), grid::HeaderCentre, c.align, -1, c.width,
                                          true, c.money ? kMoney : QString(), grid::SortText, c.type, c.maxLength);
        if (c.shaded)
            m_grid->setColumnBackColor(col, kShaded);
    }
    m_grid->setLayoutName(QStringLiteral("phieunhap0"));
    m_grid->setHeaderHeight(32);
    m_grid->setAutoNumber(true);
    m_grid->setSummary(true);
    m_grid->setEditable(shell::toolAllowed(formRights(), shell::RightBit::Edit, formIsAdmin()));
    m_grid->setCaptionText(s("Danh mục hàng nhập kho"));
    // totalRow() takes the last row for the total, so the row must exist even before a voucher is
    // shown.
    addTotalRow();

    // LoadHang and addItem address these columns by plain number: 1 the cell that carries the unit
    // cost as data, 2 the short name, 3 the name, 4 the price, 5 the average price. Reordering
    // them means changing both methods.
    const Col pickerCols[] = {
        {"stt", "TT", 30, grid::AlignLeft, false, grid::ReadOnlyText, 0, false},
        {"TenE", "Mã viết tắt", 50, grid::AlignCentre, false, grid::ReadOnlyText, 0, false},
        {"Ten", "Tên hàng", 130, grid::AlignLeft, false, grid::ReadOnlyText, 0, false},
        {"trongso", "Đơn giá", 60, grid::AlignRight, true, grid::ReadOnlyNumber, 0, false},
        {"GiaBQ", "Giá nhập Bình quân", 60, grid::AlignRight, true, grid::ReadOnlyNumber, 0, false},
    };
    m_picker->Clear(true);
    for (const Col &c : pickerCols)
        m_picker->AddColumn(QString::fromLatin1(c.key), s(c.caption), grid::HeaderCentre, c.align, -1, c.width, true,
                            c.money ? kMoney : QString(), grid::SortText, c.type);
    m_picker->setAutoNumber(true);
    m_picker->setDefaultRowHeight(22);
    m_picker->setEditable(false);
    shell::fitHeaderHeight(*m_picker);
}

// Relies on the total row being the last one. With three lines the grid has four rows, so 4 is the
// total and rows 1 to 3 are lines.
int DP_HangNhap::totalRow() const
{
    return m_grid->Rows();
}

// Appends the row, so it must be called once, after all lines are in; showDocument first removes
// the old total row along with the lines.
void DP_HangNhap::addTotalRow()
{
    const int row = m_grid->AddRow(-1, QString(), 0);
    m_grid->setCellText(row, ColTen, s("Tổng cộng"));
    m_grid->setRowBackColor(row, kTotalBack);
    QFont bold = m_grid->font();
    bold.setBold(true);
    m_grid->setRowFont(row, bold);
    grid::SumCol(m_grid->model(), ColTien, 0, 1);
}

// Derives the amount of one line from its cells, then sums the column again: quantity 3 at price
// 2000 gives 6000. A row outside the lines, such as the 0 passed by XoaDong, refreshes the total
// alone.
void DP_HangNhap::recompute(int row)
{
    m_grid->setRedraw(false);
    if (row >= 1 && row < totalRow())
        m_grid->setCellValue(row, ColTien, m_grid->CellValue(row, ColSoLuong) * m_grid->CellValue(row, ColDonGia));
    grid::SumCol(m_grid->model(), ColTien, 0, 1);
    m_grid->setRedraw(true);
    shell::widenToContents(*m_grid, {ColSoLuong, ColDonGia, ColTien});
}

// Takes the number from the box rather than the document, so the box must be filled first. The
// window title is also used in the log texts of saving and deleting and in the cash description.
void DP_HangNhap::setTitle()
{
    m_title->setText((m_doc.kind() == kGoodsReceipt ? s("Phiếu nhập kho") : s("Phiếu xuất kho")).toUpper());
    if (m_doc.id() <= 0)
        setWindowTitle(m_doc.kind() == kGoodsReceipt ? s("Phiếu nhập mới (*)") : s("Phiếu xuất mới (*)"));
    else
        setWindowTitle((m_doc.kind() == kGoodsReceipt ? s("Phiếu nhập : ") : s("Phiếu xuất : ")) + m_number->text());
}

// Returns true when the caller may go on: nothing was pending, the user declined, or the save
// succeeded. After a refusal to save, m_changed stays set, and the caller has to clear it if the
// edits are dropped.
bool DP_HangNhap::askToSave()
{
    if (!m_changed)
        return true;
    if (!core::AskYesNo(s("Số liệu có thay đổi. Có lưu chứng từ hay không?")))
        return true;
    return LuuCT();
}

void DP_HangNhap::MaPhieu(qint64 id)
{
    // A failed save keeps the voucher and the user's edits on screen.
    if (!askToSave())
        return;
    core::Database &db = host().database();
    bool loaded = false;
    if (id <= 0) {
        // An id of 0 or less starts a new voucher of the kind already held, so the window keeps
        // its kind.
        m_doc.begin(db, m_doc.kind());
    } else {
        auto read = m_doc.load(db, id);
        if (!read.ok()) {
            core::ShowErrorInfo(QStringLiteral("maphieu"), read.error().message, read.error().code);
            // After a read error the window shows an empty document of the same kind instead of
            // the previous voucher.
            m_doc.clear(m_doc.kind());
        } else if (!read.value()) {
            core::ShowErrorInfo(QStringLiteral("maphieu"), s("Không tìm thấy chứng từ"), 0);
        }
        loaded = read.ok() && read.value();
    }
    showVoucher(loaded);
    // The picker is read again for each voucher, so its prices and averages are those now stored.
    LoadHang();
    // Cleared last: the voucher just shown has no edits, and those the user declined to save are
    // gone.
    m_changed = false;
}

void DP_HangNhap::showVoucher(bool loaded)
{
    showDocument(loaded);
    m_cashLabel->clear();
    // An id above 0 means a cash voucher is linked; otherwise the label stays blank.
    if (m_doc.cash().id > 0)
        m_cashLabel->setText((m_doc.kind() == kGoodsReceipt ? s("Đã CHI: ") : s("Đã THU: ")).toUpper()
                             + core::formatNumber(m_doc.cash().amount, kMoney));
    setTitle();
}

void DP_HangNhap::showDocument(bool loaded)
{
    // The previous value is restored at the end instead of false, so a caller that was already
    // filling keeps its guard.
    const bool filling = m_filling;
    m_filling = true;
    m_number->setText(m_doc.number());
    m_date->setDate(m_doc.date());
    m_note->setText(m_doc.description());
    const QString partner = m_doc.partnerCode();
    if (partner.isEmpty()) {
        m_partner->setListIndex(-1);
    } else if (m_partner->SelectByKey(partner, false) < 0) {
        // A partner missing from the combo's list is looked up and added, so the voucher still
        // shows its own partner. If the name can't be read, the error is shown and the entry is
        // added with an empty name.
        auto name = personName(host().database(), partner);
        if (!name.ok())
            core::ShowReadError(name.error());
        m_partner->AddItem(name.valueOr(QString()), partner);
        m_partner->setListIndex(m_partner->NewIndex());
    }
    m_grid->setRedraw(false);
    // Removes from the bottom until nothing is left, the total row included; addTotalRow puts a
    // new one below the lines.
    while (m_grid->Rows() > 0)
        m_grid->RemoveRow(m_grid->Rows());
    for (const StockLine &line : m_doc.lines()) {
        const int row = m_grid->AddRow(-1, line.itemCode, line.id);
        // The line's unit cost, rounded to a whole number, travels as hidden data of the numbering
        // cell.
        m_grid->setCellData(row, ColTT, int(roundHalfEven(line.unitCost)));
        m_grid->setCellText(row, ColTen, line.itemName);
        m_grid->setCellText(row, ColTenE, line.shortName);
        m_grid->setCellValue(row, ColSoLuong, line.quantity);
        m_grid->setCellValue(row, ColDonGia, line.unitPrice);
        m_grid->setCellValue(row, ColTien, line.amount());
        m_grid->setCellText(row, ColGhiChu, line.note);
    }
    m_grid->setRedraw(true);
    addTotalRow();
    if (loaded) {
        shell::widenToContents(*m_grid, {ColSoLuong, ColDonGia, ColTien});
        shell::keepCaptionsWhole(*m_grid);
    }
    m_filling = filling;
}

// Brings the number and the record ids up to date after a save without rebuilding the grid,
// leaving the other cells alone. Rows and lines must already stand in the same order.
void DP_HangNhap::showRowIds()
{
    const bool filling = m_filling;
    m_filling = true;
    m_number->setText(m_doc.number());
    const QList<StockLine> &lines = m_doc.lines();
    for (int row = 1; row < totalRow() && row <= lines.size(); ++row)
        m_grid->setRowData(row, lines.at(row - 1).id);
    m_filling = filling;
}

// Copies the three editable cells of a row into line row - 1. The total row has no line behind it
// and is refused.
void DP_HangNhap::takeLine(int row)
{
    if (row < 1 || row >= totalRow())
        return;
    m_doc.setQuantity(row - 1, m_grid->CellValue(row, ColSoLuong));
    m_doc.setPrice(row - 1, m_grid->CellValue(row, ColDonGia));
    m_doc.setNote(row - 1, m_grid->CellText(row, ColGhiChu));
}

void DP_HangNhap::LoadHang()
{
    core::Database &db = host().database();
    auto averages = averageReceiptPrices(db);
    auto items = loadStockItems(db, StockItemOrder::ByShortName);
    // If either read fails, the picker keeps the rows it had, since it is cleared only further
    // down.
    if (!averages.ok() || !items.ok()) {
        core::ShowError(!items.ok() ? items.error().message : averages.error().message);
        return;
    }
    m_picker->setRedraw(false);
    // Passing false keeps the columns, which are not added again here; SetupGrid passes true
    // before it builds them.
    m_picker->Clear(false);
    for (const StockItem &item : items.value()) {
        const int row = m_picker->AddRow(-1, item.code, 0);
        // A receipt is priced at the purchase price, an issue at the sale price; addItem copies
        // this figure into the new line.
        const double price = m_doc.kind() == kGoodsReceipt ? item.purchasePrice : item.salePrice.toDouble();
        m_picker->setCellText(row, 2, item.shortName);
        m_picker->setCellText(row, 3, item.name);
        m_picker->setCellValue(row, 4, price);
        const auto avg = averages.value().constFind(item.code);
        // An item without an average shows its own price, so it can't be marked below. With price
        // 10000 and average 12000 the row is coloured; with no average, 10000 is compared with
        // 10000 and it is not.
        const double shown = avg != averages.value().cend() ? *avg : price;
        // Kept as cell data for addItem to read back as the line's unit cost; the cast drops any
        // fraction.
        m_picker->setCellData(row, 1, int(unitCostOf(averages.value(), item.code, price)));
        m_picker->setCellValue(row, 5, shown);
        if (shown > price)
            m_picker->setRowBackColor(row, kAboveCost);
    }
    m_picker->setRedraw(true);
}

void DP_HangNhap::addItem(const QString &itemCode)
{
    const int from = m_picker->FindRow(itemCode);
    // An item that is not in the picker is ignored without a message.
    if (from < 1)
        return;
    StockLine line;
    line.itemCode = itemCode;
    line.itemName = m_picker->CellText(from, 3);
    line.shortName = m_picker->CellText(from, 2);
    line.quantity = 1;
    line.unitPrice = m_picker->CellValue(from, 4);
    line.unitCost = m_picker->CellData(from, 1);
    m_doc.addLine(line);
    // The document already has the line. Without the guard, each cell set below would pass a
    // half-filled row back and overwrite its quantity and price.
    m_filling = true;
    // Inserted at the total row's place, which pushes the total down: with two lines the new one
    // becomes row 3 and the total row 4. The row data is 0 because the line has no record yet.
    const int row = m_grid->AddRow(totalRow(), itemCode, 0);
    m_grid->setCellData(row, ColTT, int(line.unitCost));
    m_grid->setCellText(row, ColTen, line.itemName);
    m_grid->setCellText(row, ColTenE, line.shortName);
    m_grid->setCellText(row, ColSoLuong, QStringLiteral("1"));
    m_grid->setCellValue(row, ColDonGia, line.unitPrice);
    recompute(row);
    m_filling = false;
    m_changed = true;
}

bool DP_HangNhap::XoaDong(int row)
{
    if (row < 1 || row >= totalRow())
        return false;
    if (!core::AskYesNo(s("Chắc chắn xóa dòng hàng '%1-%2'?").arg(m_grid->CellText(row, ColTen), m_grid->CellText(row, ColTenE))))
        return false;
    // The document's line and the grid's row go together, or every later row would point at the
    // wrong line.
    m_doc.removeLine(row - 1);
    m_filling = true;
    m_grid->RemoveRow(row);
    // Row 0 is no line, so only the total is summed again.
    recompute(0);
    m_filling = false;
    m_changed = true;
    return true;
}

void DP_HangNhap::moveLine(int row, int delta)
{
    // Both places must be lines. With three lines the total is row 4, so moving row 3 down gives 4
    // and is refused, as is moving row 1 up to 0.
    const int other = row + delta;
    if (row < 1 || row >= totalRow() || other < 1 || other >= totalRow())
        return;
    m_doc.moveLine(row - 1, delta);
    // Re-insert the row's content at the other place: keys, data, texts and item data move together.
    m_filling = true;
    const QString key = m_grid->RowKey(row);
    const qint64 data = m_grid->RowData(row);
    QStringList texts;
    for (int c = 1; c <= m_grid->Columns(); ++c)
        texts << m_grid->CellText(row, c);
    const int cost = m_grid->CellData(row, ColTT);
    m_grid->RemoveRow(row);
    // The target needs no correction for the removal. Moving row 2 down, the old row 3 becomes 2
    // and the insertion at 3 lands below it; moving row 3 up, the insertion at 2 lands above the
    // old row 2. The total is unaffected by order, so it is not summed again.
    const int placed = m_grid->AddRow(other, key, data);
    // Starts at 2 because column 1 is numbered by the grid; texts counts from 0, so column c is at
    // c - 1.
    for (int c = 2; c <= m_grid->Columns(); ++c)
        m_grid->setCellText(placed, c, texts.at(c - 1));
    m_grid->setCellData(placed, ColTT, cost);
    m_filling = false;
    m_changed = true;
}

// True means the window now shows a saved voucher. False makes askToSave stop whatever was waiting
// on it, such as closing or opening another voucher.
bool DP_HangNhap::LuuCT()
{
    core::Database &db = host().database();
    const GoodsKind kind = m_doc.kind();
    auto saved = m_doc.save(db, host().currentUser().staffCode, &host().activityLog(),
                            QStringLiteral("luu ") + windowTitle());
    if (!saved.ok()) {
        const core::Error &error = saved.error();
        if (error.kind == core::ErrorKind::Changed) {
            // Changed on another workstation: what was typed stays until the user asks for the stored voucher.
            core::ShowError(error.message);
            if (core::AskYesNo(core::reloadQuestion())) {
                // Cleared first, or MaPhieu would ask to save the very edits that were just
                // refused.
                m_changed = false;
                MaPhieu(m_doc.id());
            }
        } else if (error.code == kStockCheckFailed) {
            core::ShowInfo(error.message);
        } else if (error.kind != core::ErrorKind::Other) {
            // The database's own sentence says what happened and what to do: said once.
            core::ShowErrorInfo(QStringLiteral("luuCT"), error.message, error.code);
        } else {
            core::ShowErrorInfo(QStringLiteral("luuCT ") + error.message, error.message, error.code);
        }
        // False even after a reload, so the action that asked for the save does not continue.
        return false;
    }
    const StockVoucher &v = saved.value();
    if (v.storedDiffers()) {
        // An earlier save of this draft was stored though its answer was lost, and the form was changed since: the
        // user chooses between the stored voucher and the form.
        auto stored = loadStockVoucher(db, v.storedDraftId);
        // The form and its pending mark stay as they are, so the save can be tried again.
        if (!stored.ok()) {
            core::ShowReadError(stored.error());
            return false;
        }
        const QString question = core::draftDifferenceQuestion(stockVoucherName(kind, stored.value().number),
                                                               v.differences);
        if (!core::AskYesNo(question)) {
            // Answering no drops the form's edits in favour of the stored voucher; clearing the
            // mark keeps MaPhieu from asking about them.
            m_changed = false;
            MaPhieu(v.storedDraftId);
            return false;
        }
        // The form's difference becomes a change of the stored voucher, under its stamps and a key of its own.
        m_doc.takeDifference(stored.value());
        showRowIds();
        // The second save goes through the same outcomes, so it too can be refused or fail.
        return LuuCT();
    }
    if (v.storedBefore) {
        // An earlier save of this draft was stored though its answer was lost: the window shows that voucher.
        showVoucher(true);
        m_changed = false;
        core::ShowInfo(storedStockBeforeText(kind, v.number));
        return true;
    }
    // A proposal taken meanwhile moved on: the box shows the number saved. The last line gone, the voucher went
    // with it.
    if (m_doc.id() == 0)
        showDocument(false);
    else
        showRowIds();
    m_changed = false;
    // Follows the refresh of the number box, from which the title is built; a new voucher loses
    // its (*) here.
    setTitle();
    // Said once the window shows the voucher as saved.
    if (!v.takenNumber.isEmpty())
        core::ShowInfo(movedStockNumberText(v.takenNumber, v.number));
    return true;
}

// Returning false keeps the window open, which happens only when the user chose to save and the
// save did not succeed.
bool DP_HangNhap::queryClose()
{
    // Declined or saved: the window closes without asking again.
    const bool closing = askToSave();
    if (closing)
        m_changed = false;
    return closing;
}

QString DP_HangNhap::gridCaption() const
{
    return m_grid->CaptionText();
}

void DP_HangNhap::printVoucher()
{
    // Pending edits end the command after the question, whatever the answer, so the preview opens
    // only when nothing is unsaved.
    if (m_changed) {
        askToSave();
        return;
    }
    showStockVoucherPreview(host(), m_doc.id(), m_doc.kind(), m_doc.number());
}

void DP_HangNhap::handOverToCash()
{
    // As with printing, the command ends after the question, so the handover starts only from a
    // form without pending edits.
    if (m_changed) {
        askToSave();
        return;
    }
    // The cash voucher is written under the cash command's rights.
    const CashKind cashKind = cashKindFor(m_doc.kind());
    const QString cashKey = cashKind == CashKind::Payment ? QStringLiteral("nb_chi") : QStringLiteral("nb_thu");
    auto cashRights = host().rights().rightsFor(cashKey);
    // If the rights can't be read, the command is refused just as when they are lacking.
    if (!cashRights.ok() || !shell::toolAllowed(cashRights.value(), shell::RightBit::Edit, host().currentUser().isAdmin)) {
        core::ShowKhongCoQuyen();
        return;
    }
    // 0 stands for no linked cash voucher, as for a stock voucher that has no id yet.
    qint64 linked = 0;
    if (m_doc.id() > 0) {
        auto cash = linkedCashVoucher(host().database(), m_doc.id());
        if (cash.ok())
            linked = cash.value().id;
    }
    // Carries what the cash voucher takes from this one: the total as amount, the partner as
    // person, the description as note, and a description made from the window title.
    CashHandover handover;
    handover.stockVoucherId = m_doc.id();
    handover.date = m_doc.date();
    handover.description = (m_doc.kind() == kGoodsReceipt ? s("Chi tiền ") : s("Thu tiền ")) + windowTitle();
    handover.amount = m_doc.total();
    handover.note = m_doc.description();
    handover.personCode = m_doc.partnerCode();
    openCashVoucherForStock(host(), window(), linked, cashKind, handover);
}

core::Status DP_HangNhap::DoToolBar(const QString &vKey, bool, const QString &)
{
    // MaPhieu asks about pending changes itself, so the command needs no check of its own.
    if (vKey == QStringLiteral("new"))
        MaPhieu(0);
    else if (vKey == QStringLiteral("save"))
        LuuCT();
    else if (vKey == QStringLiteral("thuchi"))
        handOverToCash();
    else if (vKey == QStringLiteral("del")) {
        // Logged only when a line went.
        if (XoaDong(m_grid->Row()))
            (void)host().activityLog().GhiGiamSat(QStringLiteral("xoa ") + windowTitle());
    } else if (vKey == QStringLiteral("inphieu"))
        printVoucher();
    else if (vKey == QStringLiteral("moveup"))
        moveLine(m_grid->Row(), -1);
    else if (vKey == QStringLiteral("movedown"))
        moveLine(m_grid->Row(), 1);
    else if (vKey == QStringLiteral("selhang"))
        LoadHang();
    // The status is the same for all commands; the methods called report their own failures to the
    // user.
    return {};
}

} // namespace stock_cash
