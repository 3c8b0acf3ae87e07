/*
 * Builds the cashier's receipt window, connects its signals and loads its starting values. The
 * constructor creates the widgets and connections through buildControls, and onLoad later reads
 * the settings, fills the boxes and prepares both grids, so it relies on every widget existing.
 * Workstation choices such as the book, its next number, the ticks and the print layout are kept
 * in the ini file, while the reminder text and the remembered month and year go through
 * core::Config to the database. Handlers that store a setting mostly listen to signals the user
 * alone raises, which lets onLoad put values into the boxes without writing them back.
 */
#include "fees/ui/HP_udeThuHocPhi.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/displayoptions.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/ui/amountcell.h"
#include "core/ui/controlstates.h"
#include "fees/receiptnumber.h"
#include "fees/thuhocphi.h"
#include "fees/thuhocphilist.h"
#include "fees/ui/HP_udeQuyenThu.h"
#include "fees/ui/HP_udeThuHocPhi_p.h"
#include "fees/ui/receiptentryview.h"
#include "fees/ui/receiptlistview.h"
#include "grid/sheethelpers.h"
#include "grid/ui/combofill.h"
#include "grid/ui/datebox.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/ui/formhost.h"

namespace fees {

namespace {

// The book box's design width; a longer book code widens it.
constexpr int kBookBoxWidth = 80;

// For literals with Vietnamese letters, which the source holds as UTF-8. Going through fromLatin1
// instead would turn each byte of an accented letter into a character of its own, so that call is
// kept for plain ASCII object names and commands.
QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// More than a window name: column captions and the remembered month and year are looked up under
// it as well, so a changed value no longer finds what is stored.
const QString kFormName = QStringLiteral("HP_udeThuHocPhi");
// Also the prefix of a section for each book: with book "A1" the next number is kept in section
// "HocPhiA1". With no book the prefix stands alone, and the number shares "HocPhi" with the
// general settings.
const QString kSection = QStringLiteral("HocPhi");

struct Tool
{
    const char *command;
    const char *caption;
    const char *tip;
    int icon;
    int rights;
};

// The toolbar from left to right. The command text is handed over exactly as written, mixed
// capitals included, so a renamed command must be changed wherever it is handled too. A rights
// value of 0 asks for no right bit.
const Tool kTools[] = {
    {"loc", "Lọc HS", "Lọc học sinh theo cây tổ chức (F3)", 84, shell::RightBit::Edit},
    {"Doc", "Xem phiếu", "Danh sách học phí  (F11)", 70, 0},
    {"moi", "Thêm", "Tạo mới chứng từ (F6)", 19, shell::RightBit::Edit},
    {"luu", "Lưu (F2)", "Lưu chứng từ (F2)", 49, shell::RightBit::Edit},
    {"theoma", "All", "phiếu thu theo mã H.Sinh ", 17, 0},
    {"Xoa", "Xoá", "Xóa chứng từ (Ctrl + Del)", 47, shell::RightBit::Delete},
    {"tuychon", "T.tin in", "Cập nhật thông tin in phiếu thu", 143, shell::RightBit::Edit},
    {"In", "In DS", "In danh sách (F9)", 42, shell::RightBit::Print},
    {"InPhieu", "In Phiếu (F12)", "In phiếu thu(F12)", 23, shell::RightBit::Print},
};

// Drops the error silently, so a caller that wants it shown must do so first, as fillCombos does
// for the cashiers. T is deduced from both arguments, so the fallback has to be exactly the
// result's type: QString() works for a QString result, a bare literal does not.
template<typename T>
T valueOr(const core::Result<T> &result, T fallback)
{
    return result.ok() ? result.value() : fallback;
}

// The width is an upper limit, not a fixed size: the layout may still make the box narrower unless
// a minimum is set as well. A width of 0 leaves the box free to grow.
QLineEdit *lineEdit(QWidget *parent, const char *name, int width = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        edit->setMaximumWidth(width);
    return edit;
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(QStringLiteral(":"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumWidth(160);
    return label;
}

} // namespace

// The window deletes itself when closed, so a plain pointer to it must not be kept beyond that;
// openSingle holds a QPointer for this reason.
HP_udeThuHocPhi::HP_udeThuHocPhi(shell::FormHost &host, FeeWindowHooks hooks)
    : ChildWindow(host, kFormName)
    , m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("Lập Phiếu thu"));
    buildControls();
}

HP_udeThuHocPhi::~HP_udeThuHocPhi() = default;

HP_udeThuHocPhi *HP_udeThuHocPhi::openSingle(shell::FormHost &host, const FeeWindowHooks &hooks,
                                       const shell::CommandContext &context)
{
    // One window per main window.
    static QHash<const shell::FormHost *, QPointer<HP_udeThuHocPhi>> single;
    // The QPointer turns null once the closed window is deleted, so the entry never leads to a
    // dead window. The first call for a host inserts a null entry through operator[]. The hooks
    // are used just when the lambda makes a new window; one already open keeps those it was built
    // with.
    return showSingle(single[&host], context, s("Lập Phiếu thu"), [&] { return new HP_udeThuHocPhi(host, hooks); });
}

QWidget *HP_udeThuHocPhi::buildFilterStrip()
{
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("bmFrame2"));
    m_stripGrid = new QGridLayout(strip);
    m_stripGrid->setContentsMargins(2, 2, 2, 2);
    m_ngay = new grid::DateBox(strip);
    m_ngay->setObjectName(QStringLiteral("bmNgay1"));
    connect(m_ngay, &grid::DateBox::refused, this,
            [](const QString &text) { core::ShowError(QString::fromUtf8(grid::kNoSuchDate) + text); });
    m_cboNhanVien = new grid::TxCombo(strip);
    m_cboNhanVien->setObjectName(QStringLiteral("cboNhanVien"));
    m_cboLoai = new grid::TxCombo(strip);
    m_cboLoai->setObjectName(QStringLiteral("cboLoai"));
    m_cboLoai->setMinimumWidth(140);
    m_cboHinhThuc = new grid::TxCombo(strip);
    m_cboHinhThuc->setObjectName(QStringLiteral("CbohinhThuc"));
    m_cboThang = new grid::TxCombo(strip);
    m_cboThang->setObjectName(QStringLiteral("CboThang"));
    m_cboNam = new grid::TxCombo(strip);
    m_cboNam->setObjectName(QStringLiteral("cboNam"));
    // The cells are kept in a member because arrangeForWidth places the same widgets again when
    // the width changes. Month and year share one cell so that they stay together when the strip
    // wraps.
    m_stripCells = {labelledCell(strip, s("Ngày:"), {m_ngay}), labelledCell(strip, s("Nhân viên:"), {m_cboNhanVien}),
                    labelledCell(strip, s("Khoản thu:"), {m_cboLoai}),
                    labelledCell(strip, s("Hình thức:"), {m_cboHinhThuc}),
                    labelledCell(strip, s("Tháng:"), {m_cboThang, m_cboNam})};
    placeCells(*m_stripGrid, m_stripCells, int(m_stripCells.size()), false);
    return strip;
}

void HP_udeThuHocPhi::fitBookBox()
{
    // The book's code whole beside the chooser's button: the text, the caret, the frame and the box's margins,
    // and the button's icon with the room a line edit keeps about it.
    const QStyle *look = m_txtDau->style();
    const int icon = look->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_txtDau);
    // With a 16 pixel icon and a 1 pixel frame the extras come to 2 + 2 + 4 + 16 + 6 + 4 = 34. A
    // code 40 pixels wide needs 74 and keeps the 80 of the design; one of 60 pixels needs 94 and
    // widens the box.
    const int needed = m_txtDau->fontMetrics().horizontalAdvance(m_txtDau->text()) + 2
        + 2 * look->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_txtDau) + 2 * 2 + icon + 6 + icon / 4;
    const int width = std::max(kBookBoxWidth, needed);
    // Minimum and maximum are set alike to fix the width; with the maximum alone the row could
    // still squeeze the box and cut the code off.
    m_txtDau->setMinimumWidth(width);
    m_txtDau->setMaximumWidth(width);
}

QWidget *HP_udeThuHocPhi::buildEntryPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("bmFrame1"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panelGrid = new QGridLayout(m_panel);
    m_leftPart = new QWidget(m_panel);
    auto *left = new QGridLayout(m_leftPart);
    left->setContentsMargins(0, 0, 0, 0);
    // Row counter of the left column: the caption is placed at r and the value beside it moves r
    // on. The student takes row 0, the five labels rows 1 to 5, the old debt row 6 and the number
    // row 7. A new row must advance r once, or two rows land on each other.
    int r = 0;
    left->addWidget(new QLabel(s("Học sinh:"), m_panel), r, 0);
    m_cboSV = new grid::TxCombo(m_panel);
    m_cboSV->setObjectName(QStringLiteral("cboSV"));
    m_cboSV->setEditable(true);
    m_cboSV->setMinimumWidth(240);
    left->addWidget(m_cboSV, r++, 1);
    // Each entry holds the address of a member pointer, so the loop below both creates the label
    // and stores it in its member. The members are null until that loop has run.
    const struct
    {
        const char *caption;
        QLabel **label;
        const char *name;
    } labels[] = {{"Họ và tên", &m_lblName, "bmLabel9"}, {"Ngày sinh", &m_lblBirth, "bmLabel10"},
                  {"Nơi sinh", &m_lblPlace, "bmLabel11"}, {"Lớp", &m_lblClass, "bmLabel17"},
                  {"Khóa", &m_lblKhoa, "bmLabel14"}};
    for (const auto &l : labels) {
        left->addWidget(new QLabel(s(l.caption), m_panel), r, 0);
        *l.label = valueLabel(m_panel, l.name);
        left->addWidget(*l.label, r++, 1);
    }
    m_lblNo = new QLabel(s("Nợ củ:"), m_panel);
    m_lblNo->setObjectName(QStringLiteral("lblNo"));
    left->addWidget(m_lblNo, r, 0);
    m_lblNo1 = new QPushButton(m_panel);
    m_lblNo1->setObjectName(QStringLiteral("lblNo1"));
    m_lblNo1->setFlat(true);
    left->addWidget(m_lblNo1, r++, 1);
    left->addWidget(new QLabel(s("Số CT:"), m_panel), r, 0);
    auto *number = new QHBoxLayout;
    m_txtDau = lineEdit(m_panel, "txtDau", kBookBoxWidth);
    m_txtDau->setToolTip(s("Quyển sổ"));
    m_txtDau->setReadOnly(true);
    m_txtSau = lineEdit(m_panel, "txtsau", 90);
    m_txtSau->setToolTip(s("Số chứng từ. ~Tự động tăng dần"));
    number->addWidget(m_txtDau);
    // The book chooser: its choice becomes this workstation's book in use.
    QAction *chooseBook = m_txtDau->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                              QLineEdit::TrailingPosition);
    chooseBook->setObjectName(QStringLiteral("chooseBook"));
    chooseBook->setToolTip(s("Chọn sổ"));
    connect(chooseBook, &QAction::triggered, this, &HP_udeThuHocPhi::chooseBook);
    // Read-only stops typing but not setText, and textChanged is raised for both, so a book set by
    // the program refits the box. textEdited would stay silent here.
    connect(m_txtDau, &QLineEdit::textChanged, this, &HP_udeThuHocPhi::fitBookBox);
    m_txtDau->installEventFilter(this);
    number->addWidget(new QLabel(QStringLiteral("/"), m_panel));
    number->addWidget(m_txtSau);
    // A workstation with no book chosen saves its receipts without one ("/<number>"): it says so before the save.
    m_lblNoBook = new QLabel(s("Chưa chọn quyển"), m_panel);
    m_lblNoBook->setObjectName(QStringLiteral("lblChuaChonQuyen"));
    m_lblNoBook->setStyleSheet(QStringLiteral("color: #c00000;"));
    number->addWidget(m_lblNoBook);
    // The label starts out visible on purpose: setting an empty book on the still empty box raises
    // no textChanged, so the handler would not run to show it. A book of blanks alone counts as
    // none.
    connect(m_txtDau, &QLineEdit::textChanged, this,
            [this](const QString &book) { m_lblNoBook->setVisible(book.trimmed().isEmpty()); });
    left->addLayout(number, r++, 1);
    // By now r is 8, an empty row. It takes all the spare height and so keeps the filled rows
    // together at the top.
    left->setRowStretch(r, 1);

    m_middlePart = new QWidget(m_panel);
    auto *middle = new QVBoxLayout(m_middlePart);
    middle->setContentsMargins(0, 0, 0, 0);
    m_gridK = new grid::Sheet(m_panel);
    m_gridK->setObjectName(QStringLiteral("GridK"));
    m_gridK->setName(QStringLiteral("GridK"));
    m_gridK->setMinimumWidth(380);
    middle->addWidget(m_gridK, 1);
    // A child of the item grid but in no layout: it floats over the cells as their editor and
    // stays hidden until one asks for it.
    m_cbo = new grid::TxCombo(m_gridK);
    m_cbo->setObjectName(QStringLiteral("cbo"));
    m_cbo->setEditable(true);
    m_cbo->hide();
    auto *sums = new QHBoxLayout;
    m_btnAll = new QPushButton(QStringLiteral("[x]"), m_panel);
    m_btnAll->setObjectName(QStringLiteral("bmButton2"));
    m_btnAll->setToolTip(s("Chọn/Bỏ chọn tất cả các khoản thu khác"));
    // The row gives up room before the item list does: the button narrows to its text, the amounts to what
    // a large sum needs.
    m_btnAll->setMinimumWidth(m_btnAll->fontMetrics().horizontalAdvance(m_btnAll->text()) + 16);
    sums->addWidget(m_btnAll);
    sums->addStretch(1);
    sums->addWidget(new QLabel(s("HP tháng:"), m_panel));
    m_txtThuKhac = lineEdit(m_panel, "txtThuKhac", 110);
    m_txtThuKhac->setReadOnly(true);
    sums->addWidget(m_txtThuKhac);
    sums->addWidget(new QLabel(s("Thực thu:"), m_panel));
    m_txtTThu = lineEdit(m_panel, "txtTThu", 110);
    m_txtTThu->setReadOnly(true);
    for (QLineEdit *amount : {m_txtThuKhac, m_txtTThu}) {
        amount->setMinimumWidth(90);
        amount->setAlignment(Qt::AlignRight);
    }
    sums->addWidget(m_txtTThu);
    // The further amount and the discount are kept hidden.
    m_txtTien = lineEdit(m_panel, "txtTien");
    m_txtMG = lineEdit(m_panel, "txtMG");
    m_txtGiam = lineEdit(m_panel, "txtGiam");
    // These three are in no layout, so without hiding they would appear in the panel's top left
    // corner. They still belong to m_panel and are deleted with it.
    for (QLineEdit *hidden : {m_txtTien, m_txtMG, m_txtGiam})
        hidden->hide();
    middle->addLayout(sums);

    m_rightPart = new QWidget(m_panel);
    m_rightGrid = new QGridLayout(m_rightPart);
    m_rightGrid->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char *caption;
        QLineEdit **edit;
        const char *name;
    } texts[] = {{"Ghi chú:", &m_txtGhiChu, "txtghiChu"}, {"CTừ theo:", &m_txtChungTu, "txtChungtu"},
                 {"Ly do thu:", &m_txtLyDo, "txtLyDo"}, {"Ghi nhớ:", &m_txtGhiNho, "txtghiNho"}};
    for (const auto &t : texts) {
        *t.edit = lineEdit(m_rightPart, t.name);
        m_rightCells << labelledCell(m_rightPart, s(t.caption), {*t.edit});
    }
    m_cboMau = new grid::TxCombo(m_rightPart);
    m_cboMau->setObjectName(QStringLiteral("CboMau"));
    m_rightCells << labelledCell(m_rightPart, s("Mẫu phiếu:"), {m_cboMau});
    m_chkPrint = new QCheckBox(s("In phiếu ngay sau khi lưu"), m_rightPart);
    m_chkPrint->setObjectName(QStringLiteral("bmCheck1"));
    m_chkLoadHP = new QCheckBox(s("Lấy học phí trong kỳ theo định mức"), m_rightPart);
    m_chkLoadHP->setObjectName(QStringLiteral("bmCheck2"));
    m_chkAll = new QCheckBox(s("Luôn chọn tất cả khi tạo mới phiếu"), m_rightPart);
    m_chkAll->setObjectName(QStringLiteral("bmCheck3"));
    // The order in which cells are appended is the order in which they are placed: four texts, the
    // layout box, then the three ticks. The list is kept so that arrangeForWidth can lay the same
    // cells out again.
    for (QCheckBox *box : {m_chkPrint, m_chkLoadHP, m_chkAll})
        m_rightCells << box;
    alignCaptions(m_rightCells);
    placeCells(*m_rightGrid, m_rightCells, 1, true);
    m_panelGrid->addWidget(m_leftPart, 0, 0);
    m_panelGrid->addWidget(m_middlePart, 0, 1);
    m_panelGrid->addWidget(m_rightPart, 0, 2);
    m_panelGrid->setColumnStretch(1, 1);
    return m_panel;
}

// The panels come first because the connections below need their widgets: connecting a null sender
// gives nothing but a warning at run time. The Return connections also need the line edits that
// setEditable creates in the student and hospital boxes.
void HP_udeThuHocPhi::buildControls()
{
    formLayout()->addWidget(buildFilterStrip());
    formLayout()->addWidget(buildEntryPanel());
    m_btnPanel = new QPushButton(QStringLiteral("^"), this);
    m_btnPanel->setObjectName(QStringLiteral("bmButton1"));
    m_btnPanel->setToolTip(s(" Ẩn chức năng."));
    m_btnPanel->setMaximumWidth(30);
    formLayout()->addWidget(m_btnPanel, 0, Qt::AlignRight);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);

    connect(m_btnPanel, &QPushButton::clicked, this, [this] {
        // isHidden tells whether the panel itself was hidden, whereas isVisible is also false
        // while the whole window is not shown. The second test on the next line reads the new
        // state, so the tip names what the next click will do.
        m_panel->setVisible(m_panel->isHidden());
        m_btnPanel->setToolTip(m_panel->isHidden() ? s("Hiện chức năng.") : s(" Ẩn chức năng."));
    });
    connect(m_cboThang, &grid::TxCombo::changed, this, [this] { onPeriodChanged(m_cboThang); });
    connect(m_cboNam, &grid::TxCombo::changed, this, [this] { onPeriodChanged(m_cboNam); });
    connect(m_cboSV, &grid::TxCombo::changed, this, &HP_udeThuHocPhi::onStudentPicked);
    if (QLineEdit *typed = m_cboSV->lineEdit())
        connect(typed, &QLineEdit::returnPressed, this, &HP_udeThuHocPhi::TimSinhVien);
    // Only a number the window proposed and nobody edited moves on when another receipt took it.
    connect(m_txtSau, &QLineEdit::textEdited, this, [this] { m_numberProposed = false; });
    connect(m_gridK, &grid::Sheet::AfterEdit, this, &HP_udeThuHocPhi::onItemEdited);
    // The text of the amount column alone is checked; edits in the other columns pass unchanged.
    connect(m_gridK, &grid::Sheet::ValidateText, this, [](int, int col, QString &text, bool &cancel) {
        if (col == itemcol::Amount)
            core::validateAmountCell(text, cancel);
    });
    connect(m_gridK, &grid::Sheet::EditorRequest, this,
            [this](int row, int col, int, int) { onItemEditorRequest(row, col); });
    // The floating box does not move with the cells, so after a scroll it would stand over a
    // different row.
    connect(m_gridK, &grid::Sheet::Scrolled, m_cbo, &QWidget::hide);
    connect(m_gridK, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_gridK, c, 2, formRights(), formKey()); });
    if (QLineEdit *typed = m_cbo->lineEdit())
        connect(typed, &QLineEdit::returnPressed, this, &HP_udeThuHocPhi::onHospitalEnter);
    connect(m_cbo, &grid::TxCombo::changed, this, &HP_udeThuHocPhi::onHospitalPicked);
    // The receipt is changed first, then the ticks in the grid are redrawn from it, then the
    // amounts are computed. In another order the grid or the totals would show the ticks from
    // before the click.
    connect(m_btnAll, &QPushButton::clicked, this, [this] {
        m_receipt.toggleAll();
        ReceiptEntryView(m_gridK->model()).showTicks(m_receipt.entry());
        recompute();
    });
    connect(m_grid, &grid::Sheet::CellClick, this, [this](int, int) { m_printFromList = true; });
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), formKey()); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
    // clicked, unlike toggled, is not raised by setChecked, so restoring the tick in onLoad does
    // not write the setting again. The same holds for the tick box below.
    connect(m_chkLoadHP, &QCheckBox::clicked, this, [this](bool on) {
        (void)ini().save(kSection, QStringLiteral("loadHP"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_chkAll, &QCheckBox::clicked, this, [this](bool on) {
        (void)ini().save(kSection, QStringLiteral("loadall"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_cboMau, &grid::TxCombo::changed, this, [this] {
        // A change that leaves nothing selected, such as emptying the box, must not overwrite the
        // remembered layout.
        if (m_cboMau->ListIndex() >= 0)
            (void)ini().save(QStringLiteral("Option"), QStringLiteral("MauIn"), QString::number(m_cboMau->SelectedData()));
    });
    // Each edit is stored at once, with no separate save step. textEdited is silent for setText,
    // so loading the text in onLoad does not store it back.
    connect(m_txtGhiNho, &QLineEdit::textEdited, this, [this](const QString &text) {
        core::Config config(this->host().database(), QString());
        showFailure(config.SaveConfigShared(QStringLiteral("GhiNhoHP"), text));
    });

    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_F2, {}}, {Qt::Key_F3, {}}, {Qt::Key_F5, {}}, {Qt::Key_F6, {}}, {Qt::Key_F11, {}},
                {Qt::Key_F12, {}}, {Qt::Key_Delete, Qt::ControlModifier}};
    for (const auto &k : keys) {
        auto *shortcut = new QShortcut(QKeySequence(QKeyCombination(k.modifiers, k.key)), this);
        // Limits the keys to the time the focus is inside this window, so other open windows can
        // use F2 or F3 for themselves. With a wider context Qt would treat equal keys as ambiguous
        // and run neither handler.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // k is captured by copy because the table is local and gone by the time a key is pressed.
        connect(shortcut, &QShortcut::activated, this, [this, k] { handleKey(k.key, k.modifiers); });
    }
}

core::IniFile &HP_udeThuHocPhi::ini()
{
    return host().settings();
}

// Read from the settings on every call and not cached, so a book just chosen counts at once.
BookRange HP_udeThuHocPhi::book()
{
    return readTuitionBook(ini());
}

// Gives 0 when the box is empty or holds no number, and year() does the same; callers have to
// treat 0 as no period chosen.
int HP_udeThuHocPhi::month() const
{
    return m_cboThang->currentText().trimmed().toInt();
}

int HP_udeThuHocPhi::year() const
{
    return m_cboNam->currentText().trimmed().toInt();
}

QString HP_udeThuHocPhi::gridCaption() const
{
    return m_grid->CaptionText();
}

// A status that is ok shows nothing, so callers can pass any result on without testing it.
void HP_udeThuHocPhi::showFailure(const core::Status &status)
{
    if (!status.ok())
        core::ShowError(status.error().message);
}

void HP_udeThuHocPhi::onLoad()
{
    core::Database &db = host().database();
    const core::Config config(db, host().currentUser().staffCode);
    m_ngay->resetToToday();
    m_grid->setReportTitle(s("Chi tiết học phí"));
    m_grid->setCaption(s("Chi tiết học phí"));
    addTools();
    // The book has to be set before the next line, which takes the name of the number's section
    // from this box. A book without a remembered number starts at 1.
    m_txtDau->setText(ini().read(kSection, QStringLiteral("Dau_soct")));
    m_txtSau->setText(ini().read(kSection + m_txtDau->text(), QStringLiteral("Sau_soct"), QStringLiteral("1")));
    // The column heading can be renamed in the database; a failed query or an empty name keeps
    // this default.
    QString studentCaption = s("Mã SV");
    if (auto caption = db.scalar(QStringLiteral("SELECT TenGoi FROM udeSysFields WHERE lower(Tab) = 'udehososv'"
                                                " AND lower(TenField) = 'masv'"));
        caption.ok() && !caption.value().toString().isEmpty())
        studentCaption = caption.value().toString();
    // The columns are set up before the layout file and the stored captions are applied to them,
    // and RefreshLayout follows last. Failures of the two loads are ignored, so neither stops the
    // window from opening.
    ReceiptListView(m_grid->model()).setup(formRights(), studentCaption);
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    (void)grid::LoadColCaption(m_grid->model(), core::Config(db, QString()), kFormName);
    m_grid->RefreshLayout();
    m_txtGhiNho->setText(valueOr(config.GetConfigShared(QStringLiteral("GhiNhoHP"), QString()), QString()));
    m_saved = true;
    m_cboSV->setEnabled(false);
    // Must precede the lookup of the print layout further down, which searches the items this call
    // adds.
    fillCombos();
    LoadCT(QString(), 10);
    // Text that is not a number becomes 0, which none of the three layouts carries.
    const int mau = m_cboMau->FindData(ini().read(QStringLiteral("Option"), QStringLiteral("MauIn"), QStringLiteral("1")).toInt());
    m_cboMau->setListIndex(mau, true);
    m_chkLoadHP->setChecked(ini().read(kSection, QStringLiteral("loadHP")) == QLatin1String("1"));
    m_chkAll->setChecked(ini().read(kSection, QStringLiteral("loadall")) == QLatin1String("1"));
    ReceiptEntryView(m_gridK->model()).setup();
    (void)m_gridK->LoadLayout(core::programFolder() + m_gridK->LayoutName() + QStringLiteral(".bml"));
    m_gridK->RefreshLayout();
    m_txtLyDo->setText(valueOr(config.GetConfig(QStringLiteral("lydothuthem"), QString(), true), QString()));
    clearStudentLabels();
    showStudentHint();
}

void HP_udeThuHocPhi::addTools()
{
    AddFormMenu(s("  hoc phi"));
    for (const Tool &t : kTools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.tip = s(t.tip);
        spec.icon = t.icon;
        // Compares addresses to find the last tool, so the loop has to go by reference; a copy
        // would never match and the last tool would get a separator too.
        spec.separatorAfter = &t != &kTools[std::size(kTools) - 1];
        spec.rightsNeeded = t.rights;
        spec.captionShown = true;
        AddFormTool(spec);
    }
}

void HP_udeThuHocPhi::fillCombos()
{
    core::Database &db = host().database();
    const core::CurrentUser &user = host().currentUser();
    // Runs before the period boxes are filled and does not depend on them; each box below is
    // cleared before it is filled, so a second call would not double its items.
    grid::FillComboTieuThucTrongSo(*m_cboLoai, db, QStringLiteral("TO"), true);
    m_cboMau->Clear();
    // All three layouts share one key, so they are told apart by the number at the end, which is
    // also what the settings remember.
    m_cboMau->AddItem(s("Mẫu số 01-TT"), QStringLiteral("Mau"), 1);
    m_cboMau->AddItem(s("Mẫu số C30-BB"), QStringLiteral("Mau"), 2);
    m_cboMau->AddItem(s("Mẫu số C30-BB (PT)"), QStringLiteral("Mau"), 3);

    m_cboNhanVien->Clear();
    m_cboNhanVien->AddItem(s("Tất cả"), QString());
    auto cashiers = LoadNhanVien(db, user.account);
    showFailure(cashiers.ok() ? core::Status() : core::Status(cashiers.error()));
    for (const QString &name : valueOr(cashiers, QStringList()))
        m_cboNhanVien->AddItem(name, name);
    // The administrator sees everyone's receipts; a cashier starts on his own.
    m_cboNhanVien->setListIndex(user.isAdmin ? 0 : std::max(0, m_cboNhanVien->FindKey(user.account)));

    grid::FillComboTieuThuc(*m_cbo, db, QStringLiteral("BV"), false);
    grid::FillComboTieuThuc(*m_cboHinhThuc, db, QStringLiteral("H1"), false);

    const int now = core::today().year();
    m_cboNam->Clear();
    m_cboNam->setHeader(QStringLiteral("<header"));
    m_cboNam->setHeaderVisible(false);
    // Five years with the latest first: in 2024 the list runs from 2026 down to 2022.
    for (int y = now + 2; y >= now - 2; --y)
        m_cboNam->AddItem(QString::number(y), QString::number(y));
    m_cboThang->Clear();
    m_cboThang->setHeaderVisible(false);
    for (int m = 1; m <= 12; ++m)
        m_cboThang->AddItem(QString::number(m), QString::number(m), m);
    const core::Config config(db, QString());
    // Restoring the period must not look like a choice of the user: without the blockers each box
    // would run onPeriodChanged while the window is still loading. They hold to the end of the
    // function and so cover the defaults below as well.
    const QSignalBlocker quietYear(m_cboNam);
    const QSignalBlocker quietMonth(m_cboThang);
    core::LoadComboState(config, kFormName, *m_cboNam, true, false);
    core::LoadComboState(config, kFormName, *m_cboThang, true, false);
    // Nothing chosen before on this database: today's month, so that the first "Lọc HS" finds students.
    if (m_cboNam->ListIndex() < 0)
        m_cboNam->setListIndex(m_cboNam->FindKey(QString::number(now)));
    if (m_cboThang->ListIndex() < 0)
        m_cboThang->setListIndex(m_cboThang->FindKey(QString::number(core::today().month())));
}

void HP_udeThuHocPhi::closeEvent(QCloseEvent *event)
{
    // The base class decides first, since it may refuse to close; HideAnh is called only once the
    // event is accepted, and only when the host offers those services.
    ChildWindow::closeEvent(event);
    if (event->isAccepted())
        if (auto *mainServices = host().mainWindowServices())
            mainServices->HideAnh();
}

void HP_udeThuHocPhi::chooseBook()
{
    (void)ini().save(kSection, QStringLiteral("LoaiThu"), QString());
    // LoaiThu has been emptied before the chooser opens and stays so when the choice is cancelled;
    // the number on screen is then left alone.
    if (!HP_udeQuyenThu::choose(host(), this, 10))
        return;
    proposeNumber();
}

bool HP_udeThuHocPhi::eventFilter(QObject *watched, QEvent *event)
{
    // The book box taking the focus proposes again and remembers the number for its book.
    if (watched == m_txtDau && event->type() == QEvent::FocusIn) {
        // The proposal comes before the save because the section and the value are both read from
        // the boxes afterwards. The event is then passed on, so the box still receives its focus.
        proposeNumber();
        (void)ini().save(kSection + m_txtDau->text(), QStringLiteral("Sau_soct"), m_txtSau->text());
    }
    return ChildWindow::eventFilter(watched, event);
}

} // namespace fees
