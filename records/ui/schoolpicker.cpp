/*
 * Lets the user pick a school for a cell of another grid. The owner fills the provinces and calls
 * HienKhungTruong to set the target; choosing a province loads its schools, typing hides the rows
 * that do not match, and accept writes the result back. Column 2 of the list holds the name and
 * the row key the place code, which filtering and accepting both rely on.
 */
#include "records/ui/schoolpicker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/database.h"
#include "core/messages.h"
#include "grid/ui/combofill.h"
#include "grid/ui/sheet.h"
#include "grid/ui/txcombo.h"
#include "records/places.h"
#include "records/ui/addresseditor.h"

namespace records {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

SchoolPicker::SchoolPicker(core::Database &db, QWidget *parent)
    : QFrame(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("fraTruong"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *layout = new QGridLayout(this);
    m_province = new grid::TxCombo(this);
    m_province->setHeaderVisible(false);
    m_search = new QLineEdit(this);
    m_schools = new grid::Sheet(this);
    m_schools->setEditable(false);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(new QLabel(s("Tỉnh/Tphố:"), this), 0, 0);
    layout->addWidget(m_province, 0, 1, 1, 2);
    layout->addWidget(new QLabel(s("Trường:"), this), 1, 0);
    layout->addWidget(m_search, 1, 1, 1, 2);
    layout->addWidget(m_schools, 2, 0, 1, 3);
    layout->addWidget(ok, 3, 1);
    layout->addWidget(close, 3, 2);
    resize(360, 320);
    hide();

    // Choosing a province reloads the list and moves the focus to the search box, ready for
    // typing.
    connect(m_province, &grid::TxCombo::changed, this, [this] {
        LoadTruong(m_province->SelectedKey());
        m_search->setFocus();
    });
    connect(m_search, &QLineEdit::textChanged, this, &SchoolPicker::LocTruong);
    connect(m_schools, &grid::Sheet::GridDoubleClick, this, &SchoolPicker::accept);
    connect(m_schools, &grid::Sheet::KeyDown, this, [this](int keyCode, int) {
        if (keyCode == 13)
            accept();
    });
    connect(ok, &QPushButton::clicked, this, &SchoolPicker::accept);
    connect(close, &QPushButton::clicked, this, &SchoolPicker::cancel);
}

SchoolPicker::~SchoolPicker() = default;

// Leaves no province selected, so the user has to choose one to get a list.
void SchoolPicker::fillProvinces()
{
    grid::FillComboTinhHuyen(QString(), *m_province, m_db);
    m_province->setListIndex(-1);
}

void SchoolPicker::HienKhungTruong(grid::Sheet &grid)
{
    // Kept in a QPointer, which turns null if the grid is destroyed while the frame still exists;
    // accept and cancel test for that.
    m_target = &grid;
    placeOverCell(*this, grid);
}

void SchoolPicker::LoadTruong(const QString &provinceCode)
{
    grid::Sheet &g = *m_schools;
    // Removes the columns too, which is why they are added again on each load. If the read fails,
    // the headings stay over an empty list.
    g.Clear(true);
    g.AddColumn(QStringLiteral("TT"), QStringLiteral("TT"), grid::HeaderCentre, grid::AlignRight, -1, 30);
    g.AddColumn(QStringLiteral("Ten"), s("Tên trường"), grid::HeaderCentre, grid::AlignLeft, -1, 250);
    auto schools = places::LoadTruong(m_db, provinceCode);
    if (!schools.ok()) {
        core::ShowError(schools.error().message);
        return;
    }
    grid::FillScope fill(g.model());
    for (const places::School &school : schools.value()) {
        const int row = g.AddRow(-1, school.code);
        g.setCellText(row, 1, QString::number(row));
        g.setCellText(row, 2, school.name);
    }
}

void SchoolPicker::LocTruong(const QString &typed)
{
    // Rows are hidden, not removed, so clearing or changing the text can bring them back without
    // another read.
    for (int row = 1; row <= m_schools->Rows(); ++row)
        m_schools->setRowVisible(row, places::LocTruong(typed, m_schools->CellText(row, 2)));
}

void SchoolPicker::accept()
{
    const int row = m_schools->Row();
    // Without a chosen school, a living target and a current cell in it, nothing is written and
    // the frame stays open.
    if (row < 1 || !m_target || m_target->Row() < 1 || m_target->Col() < 1)
        return;
    // Taken once, so that text, key and refresh go to the same cell even if writing moves the
    // grid's current position.
    const int targetRow = m_target->Row();
    const int targetCol = m_target->Col();
    m_target->setCellText(targetRow, targetCol, m_schools->CellText(row, 2) + QStringLiteral(", ") + m_province->currentText());
    m_target->setCellKey(targetRow, targetCol, m_schools->RowKey(row));
    m_target->setFocus();
    m_target->RefreshCell(targetRow, targetCol);
    // Clearing typed text fires textChanged, so LocTruong runs again with an empty filter before
    // the frame is hidden.
    m_search->clear();
    hide();
}

// Leaves the target's text and key as they were, and keeps the typed search text.
void SchoolPicker::cancel()
{
    hide();
    if (m_target)
        m_target->RefreshCell(m_target->Row(), m_target->Col());
}

} // namespace records
