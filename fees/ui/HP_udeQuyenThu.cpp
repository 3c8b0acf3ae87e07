#include "fees/ui/HP_udeQuyenThu.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/appearance.h"
#include "core/apppaths.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/ui/windowplace.h"
#include "fees/quyenthu.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "shell/rights.h"
#include "shell/savedchanges.h"
#include "shell/ui/formhost.h"
#include "shell/ui/gridfit.h"
#include "shell/ui/savekey.h"
#include "shell/ui/sheetplace.h"

namespace fees {

namespace {

namespace qt = quyenthu;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormName = QStringLiteral("HP_udeQuyenThu");
const QString kRightsKey = QStringLiteral("ql_dmso");
const QString kSection = QStringLiteral("HocPhi");

// Windows colour values (blue * 65536 + green * 256 + red).
constexpr int kInUseGrey = 14737632;      // RGB 224, 224, 224
constexpr int kFullMagenta = 16711935;    // RGB 255, 0, 255
constexpr int kComputedYellow = 12648447; // RGB 255, 255, 192
constexpr int kComputedBlue = 16711680;   // RGB 0, 0, 255
// The size the window asks for where the client area has room.
constexpr QSize kWantedSize(1000, 520);

// Rights bits each button needs: saving 2, deleting 4.
int buttonNeeds(int button)
{
    switch (button) {
    case HP_udeQuyenThu::Save:
        return shell::RightBit::Edit;
    case HP_udeQuyenThu::Delete:
        return shell::RightBit::Delete;
    default:
        return 0;
    }
}

qint64 wholeNumber(const QString &text)
{
    return qRound64(core::numberValue(text));
}

} // namespace

HP_udeQuyenThu::HP_udeQuyenThu(shell::FormHost &host, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_host(host)
{
    setObjectName(kFormName);
    setWindowTitle(s("Sổ thu học phí"));
    buildControls();
    resize(kWantedSize);
    reloadOnBookChanges();
}

void HP_udeQuyenThu::reloadOnBookChanges()
{
    // A book saved or deleted in another window, or a receipt that fills a book, is read again in place, once for a
    // burst; the window's own saves and a list holding unsaved rows are left as they are.
    shell::SavedChanges &changes = m_host.savedChanges();
    connect(&changes, &shell::SavedChanges::changed, this, [this, &changes](shell::ChangeKind kind, qint64) {
        if (m_reloadPending || changes.source() == this
            || (kind != shell::ChangeKind::ReceiptBook && kind != shell::ChangeKind::Receipt))
            return;
        m_reloadPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_reloadPending = false;
                if (m_loads > 0 && !holdsUnsavedRows())
                    shell::readAgainInPlace(*m_grid, [this] { LoadQuyen(); });
            },
            Qt::QueuedConnection);
    });
}

bool HP_udeQuyenThu::holdsUnsavedRows() const
{
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (m_grid->RowChanged(r) && !m_grid->CellText(r, ColMa).isEmpty())
            return true;
    }
    return false;
}

HP_udeQuyenThu::~HP_udeQuyenThu() = default;

HP_udeQuyenThu *HP_udeQuyenThu::instance()
{
    return s_instance.data();
}

HP_udeQuyenThu *HP_udeQuyenThu::create(shell::FormHost &host, QWidget *owner)
{
    HP_udeQuyenThu *window = s_instance.data();
    if (!window) {
        window = new HP_udeQuyenThu(host, owner);
        s_instance = window;
        window->loadWindow();
        if (auto *mainServices = host.mainWindowServices())
            mainServices->ApplySkin(window);
        // Over the main window's client area, beside the tree, as large as that room allows.
        auto *area = owner ? owner->findChild<QMdiArea *>() : nullptr;
        if (area)
            core::fitOver(window, area, kWantedSize);
        else if (owner)
            window->move(owner->geometry().center() - window->rect().center());
    }
    return window;
}

HP_udeQuyenThu *HP_udeQuyenThu::open(shell::FormHost &host, QWidget *owner)
{
    const bool opening = !s_instance;
    HP_udeQuyenThu *window = create(host, owner);
    window->show();
    // Centred again once shown, when its frame is known.
    if (auto *area = owner ? owner->findChild<QMdiArea *>() : nullptr; opening && area)
        core::centreOver(window, area);
    window->raise();
    window->activateWindow();
    return window;
}

bool HP_udeQuyenThu::choose(shell::FormHost &host, QWidget *owner, int iThuChi)
{
    QPointer<HP_udeQuyenThu> window = create(host, owner);
    // A window shown modeless becomes modal for the choice.
    window->hide();
    window->Init(true, iThuChi);
    window->exec();
    return window && window->m_chosen;
}

void HP_udeQuyenThu::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_hideFull = new QCheckBox(s("Ẩn/Hiện sổ đầy"), this);
    m_hideFull->setObjectName(QStringLiteral("bmCheck1"));
    m_hideFull->setChecked(true);
    top->addWidget(m_hideFull);
    const char *options[2] = {"Sổ học phí", "Sổ thu khác"};
    for (int i = 0; i < 2; ++i) {
        m_options[i] = new QRadioButton(s(options[i]), this);
        m_options[i]->setObjectName(QStringLiteral("bmOption%1").arg(i + 1));
        top->addWidget(m_options[i]);
        m_prefixes[i] = new QLineEdit(this);
        m_prefixes[i]->setObjectName(QStringLiteral("bmSText%1").arg(i + 1));
        m_prefixes[i]->setToolTip(s("Mật định ký tự đàu."));
        m_prefixes[i]->setMaximumWidth(60);
        top->addWidget(m_prefixes[i]);
        connect(m_options[i], &QRadioButton::clicked, this, &HP_udeQuyenThu::LoadQuyen);
    }
    top->addStretch(1);
    auto *yearCaption = new QLabel(s("Năm:"), this);
    yearCaption->setObjectName(QStringLiteral("bmLabel1"));
    top->addWidget(yearCaption);
    m_years = new grid::TxCombo(this);
    m_years->setObjectName(QStringLiteral("cboNam"));
    m_years->setHeaderVisible(false);
    m_years->setMinimumWidth(80);
    top->addWidget(m_years);
    layout->addLayout(top);

    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    layout->addWidget(m_grid, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    const char *captions[ButtonCount] = {"Lưu", "Xoá", "Xong", "Chọn", "Xem"};
    for (int i : {View, Save, Delete, Choose, Close}) {
        auto *b = new QPushButton(s(captions[i]), this);
        b->setObjectName(QStringLiteral("Cmd%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
        m_buttons[i] = b;
        bottom->addWidget(b);
    }
    m_buttons[Choose]->hide();
    layout->addLayout(bottom);
    shell::answerSaveKey(this, m_buttons[Save]);

    connect(m_hideFull, &QCheckBox::clicked, this, &HP_udeQuyenThu::LoadQuyen);
    connect(m_years, &grid::TxCombo::changed, this, &HP_udeQuyenThu::onYearChanged);
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int col) { shell::checkGridMenu(m_host, m_grid, col, ColMa, m_rights, kFormName); });
    connect(m_grid, &grid::Sheet::GridDoubleClick, this, [this] {
        if ((m_grid->Col() == ColStt || m_grid->Col() == ColMa) && !m_buttons[Choose]->isHidden())
            Cmd_Click(Choose);
    });
    connect(m_grid, &grid::Sheet::BeforeEdit, this,
            [this](int row, int col, bool &cancel, const QString &) { onBeforeEdit(row, col, cancel); });
    connect(m_grid->view()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            &HP_udeQuyenThu::onEditorClosed);
    connect(m_grid, &grid::Sheet::AfterEditText, this,
            [this](int row, int col, const QString &) { onAfterEditText(row, col); });
}

void HP_udeQuyenThu::loadWindow()
{
    grid::SheetModel &model = m_grid->model();
    model.Clear(true);
    struct Spec
    {
        const char *key;
        const char *header;
        int width;
        int align;
        int type;
        int maxLength;
    } columns[] = {
        {"stt", "STT", 40, grid::AlignLeft, grid::EditText, 0},
        {"Ma", "Mã sổ", 100, grid::AlignLeft, grid::EditText, 50},
        {"Ten", "Tên sổ", 240, grid::AlignLeft, grid::EditText, 250},
        {"SoBatdau", "Số bắt đầu", 50, grid::AlignRight, grid::EditNumber, 0},
        {"soPhieu", "Số phiếu", 50, grid::AlignRight, grid::EditNumber, 0},
        {"ghichu", "Ghi chú", 100, grid::AlignLeft, grid::EditText, 250},
        {"tong", "Tổng số phiếu thu", 80, grid::AlignRight, grid::ReadOnlyText, 0},
        {"Tuso", "Từ số", 80, grid::AlignRight, grid::ReadOnlyText, 0},
        {"denso", "Đến số", 80, grid::AlignRight, grid::ReadOnlyText, 0},
        {"xoa", "chứng từ Thiếu", 80, grid::AlignLeft, grid::ReadOnlyText, 0},
    };
    for (const Spec &c : columns)
        model.AddColumn(QString::fromLatin1(c.key), s(c.header), grid::HeaderCentre, c.align, -1, c.width, true, {},
                        grid::SortText, c.type, c.maxLength);
    const int userColour = m_host.appearance().SkinEndColor.toInt();
    for (int col : {ColStt, ColMa})
        model.setColumnBackColor(col, userColour);
    for (int col = ColTong; col <= ColThieu; ++col) {
        model.setColumnBackColor(col, kComputedYellow);
        model.setColumnForeColor(col, kComputedBlue);
    }
    model.setHeaderHeight(32); // two lines: the longer captions wrap
    model.setLayoutName(QStringLiteral("quyenthu"));
    (void)model.LoadLayout(core::programFolder() + QStringLiteral("quyenthu.bml"));
    model.setAutoNumber(true);

    m_isAdmin = m_host.currentUser().isAdmin;
    auto rights = m_host.rights().rightsFor(kRightsKey);
    if (!rights.ok())
        core::ShowError(rights.error().message);
    m_rights = m_isAdmin ? shell::kAdminRights : rights.valueOr(0);
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setEnabled(allowed(buttonNeeds(i)));
    m_grid->setEditable(shell::gridEditable(m_rights));
    m_grid->setEnableCopy(shell::gridCopyable(m_rights));
    // Two lines of the grid's own face: the header grows to hold the longer captions whole.
    shell::fitHeaderHeight(*m_grid);

    const int current = core::today().year();
    m_years->Clear();
    for (int y = current - 5; y <= current + 5; ++y)
        m_years->AddItem(QString::number(y), QString::number(y));
    m_years->SelectByText(m_host.settings().read(kSection, QStringLiteral("Nam"), QString::number(current)), false);
    m_options[0]->setChecked(true);
    LoadQuyen();

    core::Config config(m_host.database(), QString());
    m_prefixes[0]->setText(config.GetConfig(qt::prefixKeyTuition, qt::kindTuition).valueOr(qt::kindTuition));
    m_prefixes[1]->setText(config.GetConfig(qt::prefixKeyOther, qt::kindOther).valueOr(qt::kindOther));
}

void HP_udeQuyenThu::Init(bool laySo, int iThuChi)
{
    m_buttons[Choose]->setVisible(laySo);
    m_iThuChi = iThuChi;
    m_chosen = false;
    const int shown = qt::kindFor(iThuChi) == qt::kindTuition ? 0 : 1;
    for (int i = 0; i < 2; ++i) {
        m_options[i]->setEnabled(false);
        m_options[i]->setChecked(i == shown);
    }
    LoadQuyen();
}

QPushButton *HP_udeQuyenThu::button(int index) const
{
    return index >= 0 && index < ButtonCount ? m_buttons[index] : nullptr;
}

QString HP_udeQuyenThu::kind() const
{
    return m_options[0]->isChecked() ? qt::kindTuition : qt::kindOther;
}

int HP_udeQuyenThu::year() const
{
    return m_years->ListIndex() < 0 ? 0 : m_years->currentText().toInt();
}

bool HP_udeQuyenThu::allowed(int bits) const
{
    return shell::toolAllowed(m_rights, bits, m_isAdmin);
}

void HP_udeQuyenThu::Cmd_Click(int index)
{
    QPushButton *b = button(index);
    if (!b)
        return;
    (void)m_host.activityLog().GhiGiamSat(windowTitle() + QStringLiteral(" -> ") + core::ActivityLog::caption(b->text()));
    if (!allowed(buttonNeeds(index))) {
        core::ShowKhongCoQuyen();
        return;
    }
    switch (index) {
    case Save:
        SaveQuyen();
        break;
    case Delete:
        deleteBook();
        break;
    case Close:
        close();
        break;
    case Choose:
        chooseBook();
        break;
    case View:
        LoadQuyen();
        break;
    default:
        break;
    }
}

void HP_udeQuyenThu::LoadQuyen()
{
    // The read marks the books it finds full: what it writes is the window's own, and does not read it again.
    const shell::SavedChanges::Saving reading(m_host.savedChanges(), this);
    auto books = qt::LoadQuyen(m_host.database(), year(), kind(), m_hideFull->isChecked());
    if (!books.ok()) {
        core::ShowErrorInfo(QStringLiteral("LoadQuyen"), books.error().message, books.error().code);
        return;
    }
    ++m_loads;
    m_grid->setRedraw(false);
    m_grid->setLoading(true);
    m_grid->Clear();
    m_grid->setAutoNumber(false);
    int shown = 0;
    for (const qt::Book &book : books.value()) {
        const int row = m_grid->AddRow(-1, book.inUse ? book.ma : QString(), book.id);
        if (book.inUse) {
            for (int col = ColStt; col <= ColSoPhieu; ++col)
                m_grid->setCellBackColor(row, col, kInUseGrey);
            m_grid->setCellData(row, ColStt, 1);
            m_grid->setCellText(row, ColTong, QString::number(book.usage.count));
            m_grid->setCellText(row, ColTuSo, QString::number(book.usage.first));
            m_grid->setCellText(row, ColDenSo, QString::number(book.usage.last));
            m_grid->setCellText(row, ColThieu, book.usage.missing);
        }
        m_grid->setCellText(row, ColMa, book.ma);
        m_grid->setCellText(row, ColTen, book.ten);
        m_grid->setCellText(row, ColSoBatdau, QString::number(book.soBatdau));
        m_grid->setCellText(row, ColSoPhieu, QString::number(book.soPhieu));
        m_grid->setCellText(row, ColGhiChu, book.ghichu);
        if (book.full)
            m_grid->setRowBackColor(row, kFullMagenta);
        m_grid->setCellText(row, ColStt, QString::number(++shown));
    }
    addEmptyRow();
    m_grid->setLoading(false);
    m_grid->setRedraw(true);
}

void HP_udeQuyenThu::addEmptyRow()
{
    // New books are typed into an empty last row.
    if (!m_grid->Editable())
        return;
    if (m_grid->Rows() > 0 && m_grid->CellText(m_grid->Rows(), ColMa).isEmpty())
        return;
    const bool loading = m_grid->Loading();
    m_grid->setLoading(true);
    m_grid->AddRow(-1, QString(), 0);
    m_grid->setLoading(loading);
}

void HP_udeQuyenThu::onYearChanged()
{
    LoadQuyen();
    (void)m_host.settings().save(kSection, QStringLiteral("Nam"), m_years->currentText());
}

void HP_udeQuyenThu::SaveQuyen()
{
    core::Config config(m_host.database(), QString());
    (void)config.SaveConfig(qt::prefixKeyTuition, m_prefixes[0]->text());
    (void)config.SaveConfig(qt::prefixKeyOther, m_prefixes[1]->text());
    if (year() == 0) {
        core::ShowInfo(QString());
        return;
    }
    QList<qt::BookEdit> rows;
    QList<int> gridRows;
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (m_grid->CellText(r, ColMa).isEmpty())
            continue;
        rows << qt::BookEdit {m_grid->RowData(r),
                              m_grid->CellText(r, ColMa),
                              m_grid->CellText(r, ColTen),
                              wholeNumber(m_grid->CellText(r, ColSoBatdau)),
                              wholeNumber(m_grid->CellText(r, ColSoPhieu)),
                              m_grid->CellText(r, ColGhiChu)};
        gridRows << r;
    }
    const shell::SavedChanges::Saving saving(m_host.savedChanges(), this);
    auto saved = qt::SaveQuyen(m_host.database(), year(), kind(), rows);
    if (!saved.ok()) {
        core::ShowErrorInfo(QStringLiteral("SaveQuyen"), saved.error().message, saved.error().code);
        return;
    }
    m_grid->setRedraw(false);
    for (int i = 0; i < gridRows.size(); ++i) {
        const int r = gridRows[i];
        const qt::SaveResult &result = saved.value()[i];
        if (result.outcome == qt::SaveOutcome::Saved) {
            m_grid->setRowData(r, result.id);
            m_grid->setRowChanged(r, false);
            continue;
        }
        // Refused: a new row loses the code, a saved one shows the code it keeps.
        m_grid->setCellText(r, ColMa, result.storedCode);
        m_grid->setRowBackColor(r, kFullMagenta);
        m_grid->setCellText(r, ColThieu, result.outcome == qt::SaveOutcome::Duplicate
                                             ? s("Đã có sổ này")
                                             : s("Đã tạo phiếu thu trong sổ này"));
    }
    addEmptyRow();
    m_grid->setRedraw(true);
}

void HP_udeQuyenThu::deleteBook()
{
    const int row = m_grid->Row();
    if (row < 1 || m_grid->RowData(row) <= 0)
        return;
    const QString tail = s("; Mã sổ: ") + m_grid->CellText(row, ColMa) + s("; Tên sổ: ") + m_grid->CellText(row, ColTen);
    auto refuse = [&] {
        core::ShowError(s("Đã tạo phiếu thu trong sổ này, không xoá được."));
        (void)m_host.activityLog().GhiGiamSat(s("không xoá được") + tail);
    };
    if (m_grid->CellData(row, ColStt) != 0) {
        refuse();
        return;
    }
    if (!core::AskYesNo(s("Chắc chắc xoá sổ đang chọn?")))
        return;
    // Tested again by the delete itself: a receipt may have been written in the book since the load.
    const shell::SavedChanges::Saving saving(m_host.savedChanges(), this);
    auto deleted = qt::DeleteQuyen(m_host.database(), m_grid->RowData(row), &m_host.activityLog(), s("Xoá được sổ") + tail);
    if (!deleted.ok()) {
        core::ShowError(deleted.error().message);
        return;
    }
    if (deleted.value() == qt::DeleteOutcome::InUse) {
        refuse();
        return;
    }
    m_grid->RemoveRow(row);
}

void HP_udeQuyenThu::chooseBook()
{
    const int row = m_grid->Row();
    if (row < 1) {
        core::ShowInfo(s("Chọn một quyển sổ thu."));
        return;
    }
    if (m_grid->RowData(row) <= 0) {
        core::ShowInfo(s("Lưu sổ trước khi sử dụng"));
        return;
    }
    const QString code = m_grid->CellText(row, ColMa);
    if (code.isEmpty()) {
        core::ShowInfo(s("Chọn một quyển sổ thu."));
        return;
    }
    const core::Status written = qt::writeChosenBook(m_host.settings(), m_iThuChi, code,
                                                     wholeNumber(m_grid->CellText(row, ColSoBatdau)),
                                                     wholeNumber(m_grid->CellText(row, ColSoPhieu)));
    if (!written.ok()) {
        core::ShowError(written.error().message);
        return;
    }
    m_chosen = true;
    // Hidden, not closed: the caller's modal wait ends and the list stays for the next choice.
    accept();
}

void HP_udeQuyenThu::onBeforeEdit(int row, int col, bool &cancel)
{
    // The running number and the statistics are never typed; a book in use keeps its code and numbers.
    if (col == ColStt || col >= ColTong || (col <= ColSoPhieu && m_grid->CellData(row, ColStt) != 0)) {
        cancel = true;
        return;
    }
    // A new code starts with the prefix of the kind shown.
    if (col == ColMa && m_grid->CellText(row, ColMa).isEmpty()) {
        m_prefillRow = row;
        m_grid->setLoading(true);
        m_grid->setCellText(row, ColMa, m_prefixes[kind() == qt::kindTuition ? 0 : 1]->text());
        m_grid->setLoading(false);
    }
}

void HP_udeQuyenThu::onEditorClosed()
{
    // Closed without a commit: the prefix goes again.
    if (m_prefillRow > 0) {
        m_grid->setLoading(true);
        m_grid->setCellText(m_prefillRow, ColMa, QString());
        m_grid->setLoading(false);
        m_prefillRow = 0;
    }
}

void HP_udeQuyenThu::onAfterEditText(int row, int col)
{
    if (col != ColMa)
        return;
    m_prefillRow = 0;
    if (row > 1) {
        const qt::DefaultNumbers d = qt::defaultNumbers(wholeNumber(m_grid->CellText(row - 1, ColSoBatdau)),
                                                        wholeNumber(m_grid->CellText(row - 1, ColSoPhieu)),
                                                        wholeNumber(m_grid->CellText(row, ColSoBatdau)),
                                                        wholeNumber(m_grid->CellText(row, ColSoPhieu)));
        m_grid->setCellText(row, ColSoBatdau, QString::number(d.soBatdau));
        m_grid->setCellText(row, ColSoPhieu, QString::number(d.soPhieu));
    }
    if (row == m_grid->Rows())
        addEmptyRow();
}

void HP_udeQuyenThu::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // "Xong" and the title bar unload the window; "Chọn" only hides it.
    if (event->isAccepted())
        deleteLater();
}

} // namespace fees
