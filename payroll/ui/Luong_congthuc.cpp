#include "payroll/ui/Luong_congthuc.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include "core/activitylog.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/displayoptions.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/rowguard.h"
#include "core/ui/controlstates.h"
#include "grid/sheettypes.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/combofill.h"
#include "grid/ui/sheet.h"
#include "grid/ui/tmClipImport.h"
#include "grid/ui/txcombo.h"
#include "payroll/payformula.h"
#include "shell/rights.h"
#include "shell/ui/gridfit.h"

namespace payroll {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kContext = QStringLiteral("Luong_congthuc");

struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;
    int rights;
    bool separator;
};

const Tool kTools[] = {
    {"xem", "Xem bảng lương", "Xem bảng lương", 0, true},
    {"xuong", "Xuống", "Duy chuyển xuống", shell::RightBit::Edit, false},
    {"len", "Lên", "Duy chuyển lên", shell::RightBit::Edit, true},
    {"chen", "Chèn", "Chèn một dòng", shell::RightBit::Edit, true},
    {"luu", "Lưu bảng lương", "Lưu bảng lương", shell::RightBit::Edit, true},
    {"kiemtra", "Kiểm tra công thức", "Kiểm tra công thức", shell::RightBit::Edit, true},
    {"del", "Xóa một cột lương", "Xóa một cột lương", shell::RightBit::Delete, true},
    {"copy", "Copy", "Copy bảng lương", shell::RightBit::Edit, false},
    {"paste", "Paste", "Paste bảng lương", shell::RightBit::Edit, true},
    {"excel", "Cập nhật dữ liệu từ Windows Clipboard", "Cập nhật dữ liệu từ Windows Clipboard", shell::RightBit::Edit,
     false},
};

// The cash payment items, in blue, after the pay items already in the list; the weight as a third column when
// weightShown.
void addCashItems(grid::TxCombo &list, core::Database &db, bool weightShown)
{
    auto cash = db.query(QStringLiteral("SELECT ma, ten, trongso FROM udeTieuthuc WHERE substr(ma, 1, 2) = 'CH'"
                                        " AND length(ma) > 2 AND Defa = 1 ORDER BY stt, ten"));
    if (!cash.ok())
        return;
    for (int r = 0; r < cash.value().size(); ++r) {
        const QString ma = cash.value().text(r, QStringLiteral("ma"));
        const int weight = cash.value().value(r, QStringLiteral("trongso")).toInt();
        QString text = cash.value().text(r, QStringLiteral("ten")).trimmed() + QLatin1Char('\t') + ma;
        if (weightShown)
            text += QLatin1Char('\t') + QString::number(weight);
        const int index = list.AddItem(text, ma, weight);
        list.setItemForeColor(index, QColor::fromRgb(0, 0, 255));
    }
}

} // namespace

Luong_congthuc::Luong_congthuc(shell::FormHost &host, QWidget *parent)
    : ChildWindow(host, QStringLiteral("Luong_congthuc"), parent)
    , m_grid(new grid::Sheet(this))
    , m_templates(new grid::TxCombo(this))
    , m_list(new grid::TxCombo(m_grid))
{
    setWindowTitle(s("Thành lập công thức"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(s("Bảng lương:"), this));
    m_templates->setObjectName(QStringLiteral("cboCongthuc"));
    m_templates->setMinimumWidth(220);
    bar->addWidget(m_templates);
    bar->addStretch();
    formLayout()->addLayout(bar);
    m_grid->setObjectName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid);
    m_list->setObjectName(QStringLiteral("cboLoai"));
    m_list->setToolTip(s("Danh sách mẫu biểu:"));
    m_list->hide();
    m_list->view()->installEventFilter(this);

    connect(m_templates, &grid::TxCombo::changed, this, [this] { selectTemplate(m_templates->SelectedKey()); });
    connect(m_list, &grid::TxCombo::changed, this, &Luong_congthuc::onListPicked);
    connect(m_grid, &grid::Sheet::EditorRequest, this, [this](int r, int c, int, int) { onEditorRequest(r, c); });
    connect(m_grid, &grid::Sheet::CellClick, this, [this](int r, int c) {
        if (c == tplcol::Mau && r >= 1 && m_grid->Editable())
            onEditorRequest(r, c);
    });
    connect(m_grid, &grid::Sheet::Scrolled, this, [this] { m_list->hide(); });
    // The grid menu gets the user's own rights.
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 0, formRights(), formKey()); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

Luong_congthuc *Luong_congthuc::openSingle(shell::FormHost &host, const shell::CommandContext &context)
{
    return showSingle(s_instances[&host], context, QString(), [&host] { return new Luong_congthuc(host); });
}

void Luong_congthuc::onLoad()
{
    AddFormMenu(s("Tao mau bieu"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = s(t.tip);
        spec.rightsNeeded = t.rights;
        spec.separatorAfter = t.separator;
        AddFormTool(spec);
    }
    setupGrid();
    core::Database &db = host().database();
    // The item list: the pay items, then the cash payment items in blue.
    grid::FillComboTieuThuc(*m_list, db, QStringLiteral("LL"), false);
    addCashItems(*m_list, db, true);
    grid::FillComboTieuThuc(*m_templates, db, QStringLiteral("LM"), false);
    core::Config config(db, host().currentUser().staffCode);
    core::LoadComboState(config, kContext, *m_templates, false, false);
    // Nothing remembered yet: the list waits for a choice instead of greeting the user with an error.
    if (!m_templates->SelectedKey().isEmpty())
        selectTemplate(m_templates->SelectedKey());
}

QString Luong_congthuc::gridCaption() const
{
    return m_grid->CaptionText();
}

void Luong_congthuc::setupGrid()
{
    grid::SheetModel &m = m_grid->model();
    grid::FillScope fill(m);
    m.Clear(true);
    m.setRowCheckBoxes(true);
    m.setAutoNumber(false);
    const struct
    {
        const char *key;
        const char *caption;
        int width;
        int edit;
        int color;
    } columns[] = {
        {"~tt", "TT", 40, grid::ReadOnlyText, -1},
        {"maso", "Mã", 100, grid::ReadOnlyText, -1},
        {"ten", "Tên cột", 200, grid::EditList, -1},
        {"Congthuc", "Công thức", 150, grid::EditText, -1},
        {"nhom", "Nhóm", 100, grid::EditList, -1},
        {"mau", "Chọn màu", 70, grid::ReadOnlyText, 12640511},
        {"dam", "Đậm", 70, grid::EditCheck, 8454016},
        {"nghien", "Nghiên", 70, grid::EditCheck, 10460912},
        {"NoChuyen", "Không chuyên tháng sau", 70, grid::EditCheck, -1},
        {"GhiChu", "Ghi Chú", 70, grid::EditText, -1},
    };
    for (const auto &c : columns) {
        const int col = m.AddColumn(QString::fromLatin1(c.key), s(c.caption), grid::HeaderCentre,
                                    c.edit == grid::ReadOnlyText && QLatin1String(c.key) == QLatin1String("~tt")
                                        ? grid::AlignRight
                                        : grid::AlignLeft,
                                    -1, c.width, true, {}, grid::SortText, c.edit);
        if (c.color >= 0)
            m.setColumnBackColor(col, c.color);
    }
    m.setLayoutName(QStringLiteral("TaobangLuong1"));
    // Three header lines: "Không chuyên tháng sau" wraps in its 70-pixel column.
    m_grid->setHeaderHeight(45);
    m_grid->setEditable((formRights() & shell::RightBit::Edit) != 0);
    m_grid->setEnableCopy((formRights() & shell::RightBit::Print) != 0);
}

void Luong_congthuc::selectTemplate(const QString &code)
{
    m_template = code;
    core::Config config(host().database(), host().currentUser().staffCode);
    (void)core::SaveComboState(config, kContext, *m_templates, false);
    LoadHoSo();
}

void Luong_congthuc::fillRow(int row, const TemplateRow &r, core::Lookups &lookups)
{
    grid::SheetModel &m = m_grid->model();
    m.setRowKey(row, r.maCot);
    m.setRowData(row, r.id);
    m.setCellText(row, tplcol::Tt, QString::number(row));
    m.setCellLevel(row, 1, 0);
    m.setCellText(row, tplcol::MaSo, r.maCot.mid(2, 5));
    m.setCellKey(row, tplcol::MaSo, r.maCot);
    m.setCellText(row, tplcol::Ten, r.maCot.isEmpty() ? QString() : lookups.GetTenTieuThuc(r.maCot));
    m.setCellText(row, tplcol::CongThuc, r.congthuc);
    m.setCellText(row, tplcol::Nhom, r.nhom.isEmpty() ? QString() : lookups.GetTenTieuThuc(r.nhom));
    m.setCellKey(row, tplcol::Nhom, r.nhom);
    m.setCellBackColor(row, tplcol::Mau, r.mau);
    m.setCellText(row, tplcol::Dam, r.dam ? QStringLiteral("1") : QStringLiteral("0"));
    m.setCellText(row, tplcol::Nghien, r.nghien ? QStringLiteral("1") : QStringLiteral("0"));
    m.setCellText(row, tplcol::NoChuyen, r.noChuyen ? QStringLiteral("1") : QStringLiteral("0"));
    m.setCellText(row, tplcol::GhiChu, r.ghichu);
}

void Luong_congthuc::refill(const QList<TemplateRow> &rows, int currentRow)
{
    grid::SheetModel &m = m_grid->model();
    core::Lookups lookups(host().database());
    {
        grid::FillScope fill(m);
        m.Clear();
        for (const TemplateRow &r : rows)
            fillRow(m.AddRow(-1, r.maCot, r.id), r, lookups);
    }
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    if (currentRow >= 1 && currentRow <= m.Rows())
        m_grid->setRow(currentRow);
    shell::fitHeaderHeight(*m_grid);
}

void Luong_congthuc::LoadHoSo()
{
    m_list->hide();
    if (m_template.isEmpty()) {
        core::ShowError(s("Chọn mẫu để xem"));
        return;
    }
    auto rows = loadTemplate(host().database(), m_template);
    if (!rows.ok()) {
        core::ShowReadError(rows.error());
        return;
    }
    m_loaded = rows.value();
    refill(rows.value(), 0);
}

void Luong_congthuc::showRefusal(const core::Error &error)
{
    core::ShowError(error.message);
    // Changed on another workstation: what was typed stays until the user asks for the stored rows.
    if (error.kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
        LoadHoSo();
}

QList<TemplateRow> Luong_congthuc::rowsFromGrid() const
{
    const grid::SheetModel &m = m_grid->model();
    QList<TemplateRow> rows;
    for (int r = 1; r <= m.Rows(); ++r) {
        TemplateRow t;
        t.id = m.RowData(r);
        t.maCot = m.CellText(r, tplcol::Ten).isEmpty() ? QString() : m.CellKey(r, tplcol::MaSo);
        t.congthuc = m.CellText(r, tplcol::CongThuc);
        t.nhom = m.CellKey(r, tplcol::Nhom);
        t.mau = m.CellBackColor(r, tplcol::Mau);
        t.dam = m.CellText(r, tplcol::Dam) == QLatin1String("1");
        t.nghien = m.CellText(r, tplcol::Nghien) == QLatin1String("1");
        t.noChuyen = m.CellText(r, tplcol::NoChuyen) == QLatin1String("1");
        t.ghichu = m.CellText(r, tplcol::GhiChu);
        rows << t;
    }
    return rows;
}

void Luong_congthuc::setRowItem(int row, const QString &maCot)
{
    grid::SheetModel &m = m_grid->model();
    if (row < 1 || row > m.Rows())
        return;
    m.setCellText(row, tplcol::MaSo, maCot.mid(2, 4).trimmed());
    m.setCellKey(row, tplcol::MaSo, maCot);
    core::Lookups lookups(host().database());
    m.setCellText(row, tplcol::Ten, maCot.isEmpty() ? QString() : lookups.GetTenTieuThuc(maCot));
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    m.setRowChanged(row, true);
}

void Luong_congthuc::setRowGroup(int row, const QString &nhom)
{
    grid::SheetModel &m = m_grid->model();
    if (row < 1 || row > m.Rows())
        return;
    core::Lookups lookups(host().database());
    m.setCellText(row, tplcol::Nhom, nhom.isEmpty() ? QString() : lookups.GetTenTieuThuc(nhom));
    if (core::Status looked = lookups.takeFailure(); !looked.ok())
        core::ShowReadError(looked.error());
    m.setCellKey(row, tplcol::Nhom, nhom);
    m.setRowChanged(row, true);
}

void Luong_congthuc::onEditorRequest(int row, int col)
{
    if (!m_grid->Editable())
        return;
    if (col == tplcol::Mau) {
        const int stored = m_grid->model().CellBackColor(row, col);
        // Colour values are 0xBBGGRR.
        const QColor initial = stored >= 0 ? QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF) : Qt::white;
        const QColor chosen = QColorDialog::getColor(initial, this);
        if (chosen.isValid())
            m_grid->model().setCellBackColor(row, col, chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
        return;
    }
    if (col != tplcol::Ten && col != tplcol::Nhom)
        return;
    m_listColumn = col;
    m_typed.clear();
    m_refusedReturn = false;
    if (col == tplcol::Nhom) {
        grid::FillComboTieuThuc(*m_list, host().database(), QStringLiteral("LT"), false);
        grid::ShowCboInCell(*m_grid, row, col, *m_list, grid::CellMatch::Key);
        return;
    }
    grid::FillComboTieuThuc(*m_list, host().database(), QStringLiteral("LL"), false);
    addCashItems(*m_list, host().database(), false);
    grid::ShowCboInCell(*m_grid, row, tplcol::Ten, *m_list, grid::CellMatch::Key);
}

void Luong_congthuc::onListPicked()
{
    const int row = m_grid->Row();
    if (row < 1)
        return;
    if (m_listColumn == tplcol::Nhom) {
        setRowGroup(row, m_list->SelectedKey());
    } else if (m_listColumn == tplcol::Ten) {
        // Another item on a stored row takes the old one out of the template: refused, as "del" is, while a saved
        // month uses it.
        const QString stored = m_grid->RowKey(row);
        const QString picked = m_list->SelectedKey();
        const core::Status free = stored.isEmpty() || stored.compare(picked, Qt::CaseInsensitive) == 0
                                      ? core::Status {}
                                      : usedItemRefusal(host().database(), stored);
        if (free.ok())
            setRowItem(row, picked);
        else
            core::ShowInfo(free.error().message);
    }
    m_list->hide();
    m_grid->setFocus();
}

bool Luong_congthuc::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::KeyPress;
    if (watched != m_list->view() || (!press && event->type() != QEvent::ShortcutOverride))
        return ChildWindow::eventFilter(watched, event);
    // Typed into the open list: the code without its prefix or the name, the first entry it begins shown.
    // Return is taken from its shortcut check, which comes first and which the list picks its entry on.
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (m_refusedReturn) {
            m_refusedReturn = !press;
            return true;
        }
        if (m_typed.isEmpty() || acceptTyped())
            return false;
        m_refusedReturn = !press;
        key->accept();
        return true;
    }
    if (!press)
        return false;
    if (key->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
        m_typed.chop(1);
        return true;
    }
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (m_typed.isEmpty() && text.at(0).isSpace())) {
        m_typed.clear();   // moved in the list by keys: Return takes the entry shown
        return false;
    }
    m_typed += text;
    for (int i = 0; i < m_list->ListCount(); ++i) {
        if (m_list->ItemKey(i).mid(2).startsWith(m_typed, Qt::CaseInsensitive)
            || m_list->ItemColumnText(i, 0).startsWith(m_typed, Qt::CaseInsensitive)) {
            m_list->view()->setCurrentIndex(m_list->view()->model()->index(i, 0));
            break;
        }
    }
    return true;
}

bool Luong_congthuc::acceptTyped()
{
    const QString typed = m_typed.trimmed();
    m_typed.clear();
    int found = -1;
    for (int i = 0; i < m_list->ListCount() && found < 0; ++i)
        if (m_list->ItemKey(i).mid(2).compare(typed, Qt::CaseInsensitive) == 0)
            found = i;
    for (int i = 0; i < m_list->ListCount() && found < 0; ++i)
        if (m_list->ItemColumnText(i, 0).startsWith(typed, Qt::CaseInsensitive))
            found = i;
    if (found >= 0) {
        m_list->view()->setCurrentIndex(m_list->view()->model()->index(found, 0));
        return true;
    }
    m_list->hidePopup();
    m_list->hide();
    m_grid->setFocus();
    core::ShowError((m_listColumn == tplcol::Nhom ? s("Không có nhóm lương ") : s("Không có khoản lương ")) + typed
                    + s(" trong danh mục"));
    return false;
}

bool Luong_congthuc::checkAll()
{
    QStringList codes;
    for (int r = 1; r <= m_grid->Rows(); ++r)
        codes << m_grid->model().CellText(r, tplcol::MaSo);
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (!KiemTraCongThuc(m_grid->model().CellText(r, tplcol::CongThuc), codes).ok) {
            core::ShowError(s("Công thức dòng ") + QString::number(r) + s(" chưa hợp lệ"));
            m_grid->setRow(r);
            m_grid->setCol(tplcol::CongThuc);
            return false;
        }
    }
    return true;
}

void Luong_congthuc::save()
{
    if (m_template.isEmpty()) {
        core::ShowError(s("Chọn mẫu để xem"));
        return;
    }
    if (!checkAll())
        return;
    auto saved =
        SaveBangLuongCT(host().database(), m_template, rowsFromGrid(), m_loaded, host().currentUser().staffCode);
    if (!saved.ok()) {
        if (saved.error().kind != core::ErrorKind::Changed && saved.error().code > 0)
            m_grid->setRow(saved.error().code);
        showRefusal(saved.error());
        return;
    }
    m_loaded = saved.value();
    for (int r = 1; r <= m_grid->Rows() && r <= saved.value().size(); ++r) {
        m_grid->model().setRowData(r, saved.value().at(r - 1).id);
        m_grid->model().setRowKey(r, m_grid->model().CellKey(r, tplcol::MaSo));
        m_grid->model().setRowChanged(r, false);
    }
}

void Luong_congthuc::moveRow(bool up)
{
    const int row = m_grid->Row();
    QList<TemplateRow> rows = rowsFromGrid();
    if (row < 1 || rows.size() < 2)
        return;
    const int target = up ? (row == 1 ? int(rows.size()) : row - 1) : (row == rows.size() ? 1 : row + 1);
    rows.swapItemsAt(row - 1, target - 1);
    refill(rows, target);
}

void Luong_congthuc::deleteRow()
{
    const int row = m_grid->Row();
    if (row < 1 || m_grid->RowKey(row).isEmpty())
        return;
    const QString code = m_grid->RowKey(row);
    if (const core::Status free = usedItemRefusal(host().database(), code); !free.ok()) {
        core::ShowInfo(free.error().message);
        return;
    }
    if (!core::AskYesNo(s("Chắc chắn xóa dòng đang chọn?")))
        return;
    const qint64 id = m_grid->model().RowData(row);
    const auto read =
        std::find_if(m_loaded.cbegin(), m_loaded.cend(), [id](const TemplateRow &r) { return r.id == id; });
    if (read == m_loaded.cend()) {
        LoadHoSo();
        return;
    }
    const core::Status gone = deleteTemplateItem(host().database(), m_template, *read);
    if (!gone.ok()) {
        showRefusal(gone.error());
        return;
    }
    m_loaded.erase(read);
    m_grid->RemoveRow(row);
}

void Luong_congthuc::paste()
{
    if (s_copySource.isEmpty() || s_copySource == m_template)
        return;
    core::Lookups lookups(host().database());
    const QString name = lookups.GetTenTieuThuc(s_copySource).toUpper();
    if (core::Status looked = lookups.takeFailure(); !looked.ok()) {
        core::ShowReadError(looked.error());
        return;
    }
    if (!core::AskYesNo(s("Xóa bảng lương hiện tại và Copy cách tính của bảng lương <<") + name + s(">>.\nChắc chắn copy?")))
        return;
    auto pasted = pasteTemplate(host().database(), s_copySource, m_template, m_loaded);
    if (!pasted.ok()) {
        // A template changed since it was read is kept, shown as read unless the user reads it again.
        showRefusal(pasted.error());
        return;
    }
    LoadHoSo();
}

core::Status Luong_congthuc::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("xem")) {
        LoadHoSo();
    } else if (vKey == QLatin1String("xuong") || vKey == QLatin1String("len")) {
        moveRow(vKey == QLatin1String("len"));
    } else if (vKey == QLatin1String("chen")) {
        // Without a current row (an empty template has none) the row goes at the end, so a template can get
        // its first row.
        QList<TemplateRow> rows = rowsFromGrid();
        const int row = m_grid->Row() >= 1 && m_grid->Row() <= rows.size() ? m_grid->Row() : int(rows.size()) + 1;
        rows.insert(row - 1, TemplateRow());
        refill(rows, row);
    } else if (vKey == QLatin1String("luu")) {
        save();
    } else if (vKey == QLatin1String("kiemtra")) {
        if (checkAll())
            core::ShowInfo(s("Công thức hợp lệ"));
    } else if (vKey == QLatin1String("del")) {
        deleteRow();
    } else if (vKey == QLatin1String("copy")) {
        s_copySource = m_templates->SelectedKey();
    } else if (vKey == QLatin1String("paste")) {
        paste();
    } else if (vKey == QLatin1String("excel")) {
        if (!m_grid->Editable())
            core::ShowError(s("Không có quyền thêm hồ sơ học sinh"));
        else
            grid::tmClipImport::open({&host().database(), &host().activityLog(), host().currentUser().staffCode, {}}, *m_grid,
                                     this);
    }
    return {};
}

} // namespace payroll
