/*
 * Edits one address in a frame laid over a grid cell, turning text into separate boxes and back
 * into text plus a place code. Province, district and ward form a cascade: picking one refills the
 * list below it, whose entries are fetched by the parent's key. TachDiaChi fills the boxes, each
 * change runs refreshPreview, and accept() writes the result of GhepDiaChi to the grid's current
 * cell. The provinces must be filled before an address is split, and HienKhungDiaChi must have set
 * the target grid before accept() can write. m_filling silences the change handlers while lists
 * are rebuilt by code.
 */
#include "records/ui/addresseditor.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"
#include "core/strutil.h"
#include "grid/ui/combofill.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/places.h"

namespace records {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr int kFullCodeColor = 8454016;
constexpr int kPartCodeColor = 16711935;

// The lowest byte is red, then green, then blue. 8454016 is hex 80FF80 and gives rgb(128, 255,
// 128); 16711935 is FF00FF and gives rgb(255, 0, 255).
QString colorCss(int bgr)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

} // namespace

void placeOverCell(QWidget &frame, grid::Sheet &grid)
{
    const QRect cell = grid.CellRect(grid.Row(), grid.Col());
    QWidget *host = frame.parentWidget();
    // move() counts from the frame's parent, while the cell rectangle counts from the grid, so the
    // grid's offset within that parent is added at the end.
    const QPoint origin = host ? grid.mapTo(host, QPoint(0, 0)) : QPoint();
    // 250 twips below the cell's top, about one row.
    int left = cell.left();
    int top = cell.top() + 17;
    // For a frame of 420 by 230 in a grid of 800 by 500 and a cell at left 500, top 300: 420
    // exceeds the 300 left over, so left becomes 800 - 420 - 20 = 360. Top 317 exceeds 500 - 230 =
    // 270, so the frame goes above the cell, at 300 - 230 = 70.
    if (frame.width() > grid.width() - cell.left())
        left = grid.width() - frame.width() - 20;
    if (top > grid.height() - frame.height())
        top = cell.top() - frame.height();
    // The clamp comes before the offset, so a frame larger than the grid starts at the grid's own
    // edge and not left of it or above it.
    frame.move(origin + QPoint(qMax(0, left), qMax(0, top)));
    frame.raise();
    frame.show();
}

AddressEditor::AddressEditor(core::Database &db, QWidget *parent)
    : QFrame(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("fraDiaChi"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QGridLayout(this);
    m_house = new QLineEdit(this);
    m_street = new QLineEdit(this);
    m_province = new grid::TxCombo(this);
    m_district = new grid::TxCombo(this);
    m_ward = new grid::TxCombo(this);
    // In an editable combo the key events go to the inner line edit, so the filter watches both
    // objects.
    for (grid::TxCombo *combo : {m_province, m_district, m_ward}) {
        combo->setEditable(true);
        combo->setHeaderVisible(false);
        combo->installEventFilter(this);
        if (combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
    m_preview = new QLabel(this);
    m_preview->setWordWrap(true);
    m_code = new QLabel(this);
    m_code->setAutoFillBackground(true);
    auto small = [this](const char *tip) {
        auto *b = new QPushButton(QStringLiteral("OK"), this);
        b->setToolTip(s(tip));
        b->setMaximumWidth(36);
        return b;
    };
    QPushButton *addDistrict = small("Thêm Quận/Huyện");
    QPushButton *renameDistrict = small("Cập nhật Quận/Huyện");
    QPushButton *addWard = small("Thêm Phường/Xã");
    QPushButton *renameWard = small("Cập nhật Phường/Xã");
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);

    layout->addWidget(new QLabel(s("Số nhà:"), this), 0, 0);
    layout->addWidget(m_house, 0, 1, 1, 3);
    layout->addWidget(new QLabel(s("Tổ/Đường:"), this), 1, 0);
    layout->addWidget(m_street, 1, 1, 1, 3);
    layout->addWidget(new QLabel(s("Tỉnh/Tphố:"), this), 2, 0);
    layout->addWidget(m_province, 2, 1, 1, 3);
    layout->addWidget(new QLabel(s("Quận/Huyện:"), this), 3, 0);
    layout->addWidget(m_district, 3, 1);
    layout->addWidget(addDistrict, 3, 2);
    layout->addWidget(renameDistrict, 3, 3);
    layout->addWidget(new QLabel(s("Phường/Xã:"), this), 4, 0);
    layout->addWidget(m_ward, 4, 1);
    layout->addWidget(addWard, 4, 2);
    layout->addWidget(renameWard, 4, 3);
    layout->addWidget(m_preview, 5, 0, 1, 4);
    layout->addWidget(m_code, 6, 0, 1, 2);
    layout->addWidget(ok, 6, 2);
    layout->addWidget(close, 6, 3);
    resize(420, 230);
    hide();

    connect(m_province, &grid::TxCombo::currentIndexChanged, this, &AddressEditor::onProvinceChanged);
    connect(m_district, &grid::TxCombo::currentIndexChanged, this, &AddressEditor::onDistrictChanged);
    connect(m_ward, &grid::TxCombo::currentIndexChanged, this, &AddressEditor::onWardChanged);
    for (QLineEdit *box : {m_house, m_street}) {
        connect(box, &QLineEdit::textChanged, this, &AddressEditor::refreshPreview);
        // Tidying waits until the box is left or Enter is pressed; doing it on each change would
        // alter the text under the user's typing.
        connect(box, &QLineEdit::editingFinished, this, [this, box] { tidy(box); });
    }
    connect(m_house, &QLineEdit::returnPressed, m_street, qOverload<>(&QWidget::setFocus));
    connect(m_street, &QLineEdit::returnPressed, m_province, qOverload<>(&QWidget::setFocus));
    connect(addDistrict, &QPushButton::clicked, this, [this] { LuuQuanHuyen(true); });
    connect(renameDistrict, &QPushButton::clicked, this, [this] { LuuQuanHuyen(false); });
    connect(addWard, &QPushButton::clicked, this, [this] { LuuXaPhuong(true); });
    connect(renameWard, &QPushButton::clicked, this, [this] { LuuXaPhuong(false); });
    connect(ok, &QPushButton::clicked, this, &AddressEditor::accept);
    connect(close, &QPushButton::clicked, this, &AddressEditor::cancel);
}

AddressEditor::~AddressEditor() = default;

// The flag keeps the handlers quiet while entries arrive, and the list ends with nothing selected.
void AddressEditor::fillProvinces()
{
    m_filling = true;
    grid::FillComboTinhHuyen(QString(), *m_province, m_db);
    m_province->setListIndex(-1);
    m_filling = false;
}

void AddressEditor::HienKhungDiaChi(grid::Sheet &grid)
{
    m_grid = &grid;
    placeOverCell(*this, grid);
}

// Wards are emptied too, since they belong to a district of the former province. Only a
// two-character province key fetches districts; with no province selected both lists stay empty.
void AddressEditor::fillDistricts()
{
    m_filling = true;
    m_district->Clear();
    m_ward->Clear();
    const QString province = m_province->SelectedKey();
    if (province.size() == 2)
        grid::FillComboTinhHuyen(province, *m_district, m_db);
    m_district->setListIndex(-1);
    m_filling = false;
}

void AddressEditor::fillWards()
{
    m_filling = true;
    m_ward->Clear();
    const QString district = m_district->SelectedKey();
    // District keys have four characters. Any other length, such as the empty key of no selection,
    // leaves the ward list empty.
    if (district.size() == 4)
        grid::FillComboTinhHuyen(district, *m_ward, m_db);
    m_ward->setListIndex(-1);
    m_filling = false;
}

void AddressEditor::onProvinceChanged()
{
    if (m_filling)
        return;
    fillDistricts();
    refreshPreview();
}

void AddressEditor::onDistrictChanged()
{
    if (m_filling)
        return;
    // The wards must be listed before the remembered one can be looked up among them. fillWards
    // has switched m_filling off again by then, so a ward selected here runs onWardChanged as a
    // user's choice would.
    fillWards();
    if (!m_wardKey.isEmpty())
        m_ward->SelectByKey(m_wardKey);
    m_districtKey = m_district->SelectedKey();
    refreshPreview();
}

void AddressEditor::onWardChanged()
{
    if (m_filling)
        return;
    m_wardKey = m_ward->SelectedKey();
    refreshPreview();
}

// Matches the parts from the top down, each level only when the one above was found, because a
// child list can't be filled without its parent's key. An unknown district thus leaves district
// and ward unselected but keeps the province.
void AddressEditor::TachDiaChi(const QString &text)
{
    const places::Address parts = places::TachDiaChi(text);
    m_house->setText(parts.houseNumber);
    m_street->setText(parts.street);
    // Cleared before any selection: otherwise onDistrictChanged would try to select the previous
    // address's ward.
    m_districtKey.clear();
    m_wardKey.clear();
    m_province->setListIndex(-1);
    fillDistricts();
    if (m_province->SelectByText(parts.province) >= 0) {
        fillDistricts();
        if (m_district->SelectByText(parts.district) >= 0) {
            m_districtKey = m_district->SelectedKey();
            fillWards();
            if (m_ward->SelectByText(parts.ward) >= 0)
                m_wardKey = m_ward->SelectedKey();
        }
    }
    // Without a recognised province the one remembered by accept() is preselected, or the default
    // if none is stored or reading fails. Its districts are listed with none selected.
    if (m_province->ListIndex() < 0) {
        const QString remembered = core::Config(m_db, QString())
                                       .GetConfigShared(places::diachitinhKey(), places::defaultProvince())
                                       .valueOr(places::defaultProvince());
        m_province->SelectByKey(remembered);
        fillDistricts();
    }
    refreshPreview();
}

// The text takes whatever the boxes show, typed or picked. The code is built from the keys of
// selected entries alone, with an empty key for each level that has no selection.
QString AddressEditor::GhepDiaChi(QString &code) const
{
    places::Address parts;
    parts.houseNumber = m_house->text();
    parts.street = m_street->text();
    parts.ward = m_ward->currentText();
    parts.district = m_district->currentText();
    parts.province = m_province->currentText();
    code = places::placeCode(m_province->ListIndex() >= 0 ? m_province->SelectedKey() : QString(),
                             m_district->ListIndex() >= 0 ? m_district->SelectedKey() : QString(),
                             m_ward->ListIndex() >= 0 ? m_ward->SelectedKey() : QString());
    return places::GhepDiaChi(parts);
}

void AddressEditor::refreshPreview()
{
    QString code;
    m_preview->setText(GhepDiaChi(code));
    m_code->setText(code);
    // A code of six characters gets the full colour; any other length, an empty code included,
    // gets the other one.
    m_code->setStyleSheet(colorCss(code.size() == 6 ? kFullCodeColor : kPartCodeColor));
}

// Setting a changed text fires textChanged and so renews the preview. It does not fire
// editingFinished, so this can't call itself again.
void AddressEditor::tidy(QLineEdit *box)
{
    box->setText(core::ProperCase(core::TrimSpaces(box->text())));
}

// The name is stored under the selected province, or an empty parent key if none is selected. The
// remembered district key goes along because, on a rename, the typed text no longer matches the
// entry it is meant for.
void AddressEditor::LuuQuanHuyen(bool add)
{
    const QString name = core::TrimSpaces(m_district->currentText());
    showSaved(m_district, name, add,
              places::LuuQuanHuyen(m_db, m_province->ListIndex() >= 0 ? m_province->SelectedKey() : QString(), name,
                                   add, m_districtKey));
}

// Works as LuuQuanHuyen does, one level lower: the selected district is the parent and m_wardKey
// names the ward.
void AddressEditor::LuuXaPhuong(bool add)
{
    const QString name = core::TrimSpaces(m_ward->currentText());
    showSaved(m_ward, name, add,
              places::LuuXaPhuong(m_db, m_district->ListIndex() >= 0 ? m_district->SelectedKey() : QString(), name,
                                  add, m_wardKey));
}

void AddressEditor::showSaved(grid::TxCombo *combo, const QString &name, bool add,
                              const core::Result<places::PlaceSave> &saved)
{
    if (!saved.ok()) {
        core::ShowError(saved.error().message);
        return;
    }
    // A refusal arrives inside a successful result, so it needs its own check besides the error
    // above.
    if (!saved.value().refusal.isEmpty()) {
        core::ShowError(saved.value().refusal);
        return;
    }
    if (add && !saved.value().code.isEmpty()) {
        // Inserting into an empty combo can change its current index, so the handlers are silenced
        // for the insertion. The selection that follows runs with them active again.
        m_filling = true;
        combo->AddItem(name, saved.value().code);
        m_filling = false;
        combo->SelectByText(name, true);
    }
}

// Enter moves on from province to district to ward to the OK button. On the lower two levels it
// first offers to create a typed name, but only if the name is not empty, not in the list and no
// key is remembered. A remembered key means an existing entry may have been overtyped, which is a
// matter for the rename button.
void AddressEditor::enterIn(grid::TxCombo *combo)
{
    const QString typed = core::TrimSpaces(combo->currentText());
    const bool known = combo->FindItem(typed) >= 0;
    if (combo == m_ward) {
        if (!typed.isEmpty() && !known && m_wardKey.isEmpty()
            && core::AskYesNo(s("Thông tin Xã/phường chưa có,Bạn cần Tạo mới?")))
            LuuXaPhuong(true);
        m_wardKey = m_ward->SelectedKey();
        // Found by the object name given in the constructor. Renaming the button there without
        // changing this would make findChild return null.
        findChild<QPushButton *>(QStringLiteral("cmdOK"))->setFocus();
    } else if (combo == m_district) {
        if (!typed.isEmpty() && !known && m_districtKey.isEmpty()
            && core::AskYesNo(s("Thông tin Quận/Huyện chưa có,Bạn cần Tạo mới?")))
            LuuQuanHuyen(true);
        m_wardKey = m_ward->SelectedKey();
        m_ward->setFocus();
    } else {
        m_district->setFocus();
        // Changing the province rebuilt the district list without a selection, so the remembered
        // district is selected again if the list has it.
        if (!m_districtKey.isEmpty())
            m_district->SelectByKey(m_districtKey);
    }
    refreshPreview();
}

bool AddressEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        for (grid::TxCombo *combo : {m_province, m_district, m_ward}) {
            if (watched != combo && watched != combo->lineEdit())
                continue;
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                enterIn(combo);
                // The key is consumed, so Enter reaches neither the combo nor a default button of
                // the surrounding window.
                return true;
            }
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // Checked on release, when the key's effect is already in the text. The levels are tested
        // from the top and only the first empty one is handled.
        if (m_province->currentText().isEmpty()) {
            m_districtKey.clear();
            fillDistricts();
        } else if (m_district->currentText().isEmpty()) {
            m_districtKey.clear();
            // Without the flag, emptying the list could reach onWardChanged, which would overwrite
            // the remembered ward key.
            m_filling = true;
            m_ward->Clear();
            m_filling = false;
        } else if (m_ward->currentText().isEmpty()) {
            m_wardKey.clear();
        }
        refreshPreview();
    }
    return QFrame::eventFilter(watched, event);
}

void AddressEditor::accept()
{
    QString code;
    const QString text = GhepDiaChi(code);
    // Row 0 and column 0 are never written. m_grid is a QPointer, so a grid destroyed in the
    // meantime reads as null and the write is skipped.
    if (m_grid && m_grid->Row() > 0 && m_grid->Col() > 0) {
        m_grid->setCellText(m_grid->Row(), m_grid->Col(), text);
        m_grid->setCellKey(m_grid->Row(), m_grid->Col(), code);
    }
    // An emptied province box stores the default province, otherwise the selected key. TachDiaChi
    // starts from this value when an address names no known province. A failed save is ignored and
    // doesn't keep the frame open.
    const QString province = m_province->currentText().isEmpty() ? places::defaultProvince() : m_province->SelectedKey();
    (void)core::Config(m_db, QString()).SaveConfigShared(places::diachitinhKey(), province);
    if (m_grid) {
        m_grid->setFocus();
        m_grid->RefreshCell(m_grid->Row(), m_grid->Col());
    }
    hide();
}

// The target cell keeps its text and key; it is only drawn again once the frame is hidden.
void AddressEditor::cancel()
{
    hide();
    if (m_grid)
        m_grid->RefreshCell(m_grid->Row(), m_grid->Col());
}

} // namespace records
