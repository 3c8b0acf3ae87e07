/*
 * Loads clipboard rows into a preview sheet, lets the user match its columns to those of a
 * destination sheet, and pastes the rows there. Preview row 1 holds the mapping and the data
 * starts at row 2, a split that the paste, delete and clear actions depend on. setDestinSheet has
 * to run before a mapping can be set, because it fills the combo in which mapColumn looks up keys.
 * Both paste routes check for data and a mapped column, ask the user, paste under a progress
 * dialog and end in showRefused.
 */
#include "grid/ui/tmClipImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/colors.h"
#include "core/config.h"
#include "core/inifile.h"
#include "core/messages.h"
#include "grid/ui/celleditors.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"

namespace grid {

namespace {

const QString kCaption = QStringLiteral("Dữ liệu Clipboard windows");
const QString kOptions = QStringLiteral("Options");
const QString kFromFirst = QStringLiteral("copyboan");
const QString kByCode = QStringLiteral("copyktrama");
const QString kNoData = QStringLiteral("Không có dữ liệu để cập nhật");
const QString kNoMapping = QStringLiteral("Chưa xác định các cột để cập nhật dữ liệu - (Dòng 1)");
const QString kAsk = QStringLiteral(
    "Chắc chắn cập nhật dữ liệu ở đây vào bảng dữ liệu đã chọn từ vị trí dòng hiện thời trong bảng đó?");

// The QPointer turns null when the window is deleted, so open() can test it without knowing how
// the last window ended.
QPointer<tmClipImport> &theWindow()
{
    static QPointer<tmClipImport> window;
    return window;
}

// A progress dialog over the preview rows; shown only when a paste takes a while.
class PasteProgress
{
public:
    // A range of 0 to 0 would make the bar a busy indicator, so the maximum is at least 1.
    explicit PasteProgress(QWidget *parent, int total) : m_dialog(kCaption, QString(), 0, std::max(total, 1), parent)
    {
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setCancelButton(nullptr);
    }
    // The returned function holds this object's address and must not be called after the object is
    // gone. Its second argument is ignored because the maximum was set at construction.
    ClipProgress sink()
    {
        return [this](int done, int) { m_dialog.setValue(done); };
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

tmClipImport::tmClipImport(Context context, QWidget *parent) : QWidget(parent, Qt::Window), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("tmClipImport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);
    m_ini = std::make_unique<core::IniFile>(m_ctx.iniPath.isEmpty() ? core::settingsFilePath() : m_ctx.iniPath);
    buildUi();
    // Loading: the two options from the settings file.
    m_fromFirst->setChecked(m_ini->read(kOptions, kFromFirst, QStringLiteral("1")) == QStringLiteral("1"));
    m_byCode->setChecked(m_ini->read(kOptions, kByCode, QStringLiteral("0")) == QStringLiteral("1"));
}

// Defined here because unique_ptr needs the full core::IniFile type to delete it, and the header
// only declares that class.
tmClipImport::~tmClipImport() = default;

tmClipImport *tmClipImport::open(Context context, Sheet &dest, QWidget *parent)
{
    if (QPointer<tmClipImport> &old = theWindow(); old)
        old->close();
    auto *window = new tmClipImport(std::move(context), parent);
    theWindow() = window;
    // The destination comes before the clipboard so that the combo has its columns by the time a
    // mapping is looked up. The window is shown first so that a message about an empty clipboard
    // comes when it is already on screen.
    window->setDestinSheet(&dest);
    window->show();
    window->InitClipboard();
    return window;
}

void tmClipImport::buildUi()
{
    m_preview = new Sheet(this);
    m_preview->model().setName(QStringLiteral("Grid"));
    m_preview->model().setEditable(true);
    m_combo = new TxCombo(m_preview);
    m_combo->setHeader(QStringLiteral("head"));
    m_combo->setFixedWidth(150);
    m_combo->hide();

    m_fromFirst = new QCheckBox(QStringLiteral("Copy bỏ qua dòng ẩn, bắt đầu từ dòng 1."), this);
    m_byCode = new QCheckBox(QStringLiteral("Copy có kiểm tra mã tại cột đầu tiên."), this);
    m_restore = new QCheckBox(QStringLiteral("Lấy thông tin cột lần trước"), this);
    m_find = new QLineEdit(this);
    m_replace = new QLineEdit(this);

    struct ButtonDef
    {
        const char *caption, *tip;
        void (tmClipImport::*action)();
    };
    const ButtonDef defs[] = {
        {"Cập nhật", "Cập nhật dữ liệu từ Windows Clipboard~Vào bảng dữ liệu đã chọn  từ dòng hiện thời",
         &tmClipImport::clickCapNhat},
        {"Xong", "", &tmClipImport::clickXong},
        {"Loại bỏ", "Loại bỏ dòng dữ liệu hiện thời", &tmClipImport::clickLoaiBo},
        {"Xóa", "Xóa toàn bộ dữ liệu", &tmClipImport::clickXoa},
        {"Thay thế", "", &tmClipImport::clickThayThe},
        {"TCVN3 -> UNICODE", "Chuyển mã cột hiện thời từ TCVN3 sang UNICODE", &tmClipImport::clickTcvn3},
    };
    // The caption doubles as the look-up name for button(), so the layout code below must spell
    // each caption exactly as in the table; a mismatch yields a null pointer.
    for (const ButtonDef &def : defs) {
        auto *b = new QPushButton(QString::fromUtf8(def.caption), this);
        b->setToolTip(QString::fromUtf8(def.tip));
        connect(b, &QPushButton::clicked, this, def.action);
        m_buttons << b;
    }

    auto *findRow = new QHBoxLayout;
    findRow->addWidget(new QLabel(QStringLiteral("Thay thế trong cột, giá trị:"), this));
    findRow->addWidget(m_find, 1);
    findRow->addWidget(new QLabel(QStringLiteral("bằng:"), this));
    findRow->addWidget(m_replace, 1);
    findRow->addWidget(button(QStringLiteral("Thay thế")));
    findRow->addWidget(button(QStringLiteral("TCVN3 -> UNICODE")));

    auto *options = new QGridLayout;
    options->addWidget(m_fromFirst, 0, 0);
    options->addWidget(m_byCode, 1, 0);
    options->addWidget(m_restore, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addLayout(options, 1);
    for (const char *caption : {"Loại bỏ", "Xóa", "Cập nhật", "Xong"})
        buttons->addWidget(button(QString::fromUtf8(caption)));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);
    resize(760, 460);

    // clicked, unlike toggled, is not sent by setChecked, so loading the options does not write
    // them back. The restore box uses toggled, so ticking it from code restores as well.
    connect(m_fromFirst, &QCheckBox::clicked, this, [this](bool on) { saveOption(kFromFirst, on); });
    connect(m_byCode, &QCheckBox::clicked, this, [this](bool on) { saveOption(kByCode, on); });
    connect(m_restore, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            restoreMapping();
    });
    connect(m_preview, &Sheet::EditorRequest, this, [this](int row, int col, int, int) { openCombo(row, col); });
    // The mapping row is chosen, never typed.
    connect(m_preview, &Sheet::CellClick, this, &tmClipImport::openCombo);
    connect(m_preview, &Sheet::BeforeEdit, this, [](int row, int, bool &cancel, const QString &) {
        if (row == 1)
            cancel = true;
    });
    connect(m_preview, &Sheet::CellEnter, this,
            [this](int row, int col) { m_find->setText(m_preview->model().CellText(row, col)); });
    // The combo lies over one cell and would stay in place while the cells move under it.
    connect(m_preview, &Sheet::Scrolled, this, [this] {
        m_combo->hide();
        m_preview->setFocus();
    });
    connect(m_combo, &TxCombo::changed, this, &tmClipImport::comboChosen);
}

QPushButton *tmClipImport::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

// The old destination is disconnected first, or its later destruction would still close this
// window. Passing null empties the combo and leaves the window without a destination; mappings
// already in preview row 1 are not touched.
void tmClipImport::setDestinSheet(Sheet *dest)
{
    if (m_dest)
        disconnect(m_dest, nullptr, this, nullptr);
    m_dest = dest;
    if (dest)
        connect(dest, &QObject::destroyed, this, &QWidget::close);
    fillCombo();
}

void tmClipImport::fillCombo()
{
    m_combo->Clear();
    if (!m_dest)
        return;
    const SheetModel &dest = m_dest->model();
    for (int c = 1; c <= dest.Columns(); ++c) {
        // A hidden column is left out, so mapColumn treats its key as unknown and marks the
        // preview column unmapped.
        if (dest.ColumnVisible(c))
            m_combo->AddItem(dest.ColumnHeader(c), dest.ColumnKey(c));
    }
}

void tmClipImport::InitClipboard()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    loadText(data ? data->text() : QString(), data && data->hasHtml() ? data->html() : QString());
}

void tmClipImport::loadText(const QString &text, const QString &html)
{
    // HTML is parsed only when the plain text gives no table. If neither gives one, the function
    // returns before touching the preview, so the earlier rows stay.
    ClipTable table = parseClipboardText(text);
    if (table.isEmpty() && !html.isEmpty())
        table = parseHtmlTable(html);
    if (table.isEmpty()) {
        core::ShowError(QStringLiteral("Không có dữ liệu trong Clipboard "));
        return;
    }
    SheetModel &preview = m_preview->model();
    fillClipPreview(preview, table);
    // The mapping row is chosen through the combo, the clipboard rows are typed.
    for (int c = 1; c <= preview.Columns(); ++c)
        preview.setColumnType(c, EditText);
    // This has to follow fillClipPreview, since mapColumn needs the new columns and row 1 to be
    // there.
    if (m_restore->isChecked())
        restoreMapping();
}

void tmClipImport::mapColumn(int previewColumn, const QString &key)
{
    SheetModel &preview = m_preview->model();
    if (preview.Rows() < 1 || previewColumn < 1 || previewColumn > preview.Columns())
        return;
    // A key that the combo lacks clears the cell's key and shows the unmapped text, so an outdated
    // saved key cannot remain as a mapping.
    const int item = m_combo->FindKey(key);
    preview.setCellKey(1, previewColumn, item >= 0 ? key : QString());
    preview.setCellText(1, previewColumn, item >= 0 ? m_combo->ItemColumnText(item, 0) : clipUnmappedText());
}

// Saved keys belong to column numbers, not to contents: what was saved for preview column 3 goes
// to column 3 of the present table. A failed read or an empty value leaves that column's mapping
// as it is.
void tmClipImport::restoreMapping()
{
    if (!m_ctx.db || !m_dest)
        return;
    core::Config config(*m_ctx.db, m_ctx.staffCode);
    const QString layout = m_dest->model().LayoutName();
    for (int c = 1; c <= m_preview->model().Columns(); ++c) {
        const core::Result<QString> key =
            config.GetConfigShared(clipMappingName(m_ctx.staffCode, layout, c), QString());
        if (key.ok() && !key.value().isEmpty())
            mapColumn(c, key.value());
    }
}

void tmClipImport::saveOption(const QString &key, bool on)
{
    (void)m_ini->save(kOptions, key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void tmClipImport::log(const QString &caption)
{
    if (m_ctx.log)
        (void)m_ctx.log->GhiGiamSat(kCaption + QStringLiteral(" -> ") + core::ActivityLog::caption(caption));
}

void tmClipImport::openCombo(int row, int col)
{
    if (row != 1)
        return;
    // comboChosen reads the target column from the preview's current cell, so the position is set
    // before the combo appears.
    m_preview->setRow(row);
    m_preview->setCol(col);
    ShowCboInCell(*m_preview, row, col, *m_combo, CellMatch::Key);
}

void tmClipImport::comboChosen()
{
    const int col = m_preview->Col();
    if (col < 1 || m_combo->ListIndex() < 0)
        return;
    mapColumn(col, m_combo->SelectedKey());
}

void tmClipImport::clickCapNhat()
{
    log(QStringLiteral("Cập nhật"));
    if (m_byCode->isChecked())
        pasteByCode();
    else
        pasteByRow();
}

void tmClipImport::pasteByRow()
{
    SheetModel &preview = m_preview->model();
    // Row 1 is the mapping, so one row alone means there is no data.
    if (preview.Rows() < 2 || !m_dest) {
        core::ShowError(kNoData);
        return;
    }
    SheetModel &dest = m_dest->model();
    const QList<ClipPair> pairs = clipPairs(preview, dest);
    // The mapping is saved before the column check and the question, so it is kept even if the
    // user answers no. An unmapped column is saved as empty, which replaces an older key and is
    // skipped by restoreMapping.
    if (m_ctx.db) {
        core::Config config(*m_ctx.db, m_ctx.staffCode);
        for (const ClipPair &pair : pairs)
            (void)config.SaveConfigShared(clipMappingName(m_ctx.staffCode, dest.LayoutName(), pair.source),
                                    pair.destination > 0 ? pair.key : QString());
    }
    if (!hasClipDestination(pairs)) {
        core::ShowError(kNoMapping);
        return;
    }
    if (!core::AskYesNo(kAsk))
        return;
    // With the option off, the paste starts at the destination's current row: row 7 gives 7, and a
    // value of 0 or less gives 1. The option is read from the settings, where a click on the box
    // stores it.
    const int start = m_ini->read(kOptions, kFromFirst, QStringLiteral("1")) == QStringLiteral("1")
                          ? 1
                          : std::max(1, m_dest->Row());
    core::RowErrors refused;
    {
        // The block closes the progress dialog before showRefused opens its message. The total
        // leaves out the mapping row, so 10 preview rows count as 9.
        PasteProgress progress(this, preview.Rows() - 1);
        pasteClipByRow(preview, dest, pairs, start, progress.sink(), m_reader ? m_reader() : ClipReader(),
                       &refused);
    }
    showRefused(refused);
}

void tmClipImport::showRefused(const core::RowErrors &refused)
{
    if (refused.isEmpty())
        return;
    for (const core::RowError &e : refused)
        m_preview->model().setRowBackColor(e.row, core::colors::ColorRose);
    core::ShowError(clipRefusedRowsText(refused));
}

// Differs from pasteByRow in taking no start row and in not saving the mapping, so a mapping used
// here is not stored for restoreMapping.
void tmClipImport::pasteByCode()
{
    SheetModel &preview = m_preview->model();
    if (preview.Rows() < 2 || !m_dest) {
        core::ShowError(kNoData);
        return;
    }
    const QList<ClipPair> pairs = clipPairs(preview, m_dest->model());
    if (!hasClipDestination(pairs)) {
        core::ShowError(kNoMapping);
        return;
    }
    if (!core::AskYesNo(kAsk))
        return;
    core::RowErrors refused;
    {
        PasteProgress progress(this, preview.Rows() - 1);
        pasteClipByCode(preview, m_dest->model(), pairs, progress.sink(),
                        m_reader ? m_reader() : ClipReader(), &refused);
    }
    showRefused(refused);
}

void tmClipImport::clickXong()
{
    log(QStringLiteral("Xong"));
    close();
}

void tmClipImport::clickLoaiBo()
{
    log(QStringLiteral("Loại bỏ"));
    const int row = m_preview->Row();
    // Row 1 is protected because removing it would drop the mapping.
    if (row > 1)
        m_preview->model().RemoveRow(row);
}

void tmClipImport::clickXoa()
{
    log(QStringLiteral("Xóa"));
    SheetModel &preview = m_preview->model();
    // Removing from the bottom keeps the mapping: with 4 rows, rows 4, 3 and 2 go and row 1 stays.
    while (preview.Rows() > 1)
        preview.RemoveRow(preview.Rows());
}

void tmClipImport::clickThayThe()
{
    log(QStringLiteral("Thay thế"));
    const int col = m_preview->Col();
    if (col < 1) {
        core::ShowError(QStringLiteral("Phải xác định cộ dữ liệu cần Tìm và Thay thế dữ liệu"));
        return;
    }
    replaceInClipColumn(m_preview->model(), col, m_find->text(), m_replace->text());
}

void tmClipImport::clickTcvn3()
{
    const int col = m_preview->Col();
    if (col < 1)
        return;
    if (!core::AskYesNo(QStringLiteral("Chắc chắn chuyển mã dữ liệu cột %1 sang unicode?").arg(col)))
        return;
    clipColumnTcvn3ToUnicode(m_preview->model(), col);
}

} // namespace grid
