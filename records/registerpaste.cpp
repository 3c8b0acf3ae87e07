#include "records/registerpaste.h"

#include "core/database.h"
#include "core/dateutil.h"
#include "grid/combofillers.h"
#include "grid/sheetmodel.h"
#include "core/fieldkind.h"
#include "records/hososv.h"

namespace records {

namespace {

QString quoted(const QString &value)
{
    return QLatin1Char('"') + value.trimmed() + QLatin1Char('"');
}

// Names compare as a reader sees them: blanks at the ends, case and the composition of accents aside.
QString comparable(const QString &text)
{
    return text.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool isPlaceKind(const QString &kind)
{
    return kind == core::fieldkind::Place || kind == core::fieldkind::School || kind == core::fieldkind::Unit;
}

} // namespace

PastedValues::PastedValues(core::Database &db, const grid::SheetModel &grid, const QString &groupCode,
                           bool fixedAddress)
    : m_db(db)
    , m_grid(grid)
    , m_groupCode(groupCode)
    , m_fixedAddress(fixedAddress)
{
}

const QList<PastedValues::Item> *PastedValues::listOf(const QString &kind, QString &failure)
{
    if (auto found = m_lists.constFind(kind); found != m_lists.constEnd())
        return &found.value();
    // The lists the cell's own editor offers.
    core::Result<grid::ComboList> list = grid::ComboList {};
    if (kind == core::fieldkind::Place)
        list = m_fixedAddress ? grid::FillComboTinhHuyen(m_db, QString()) : grid::FillComboDiaPhuong(m_db, false, {});
    else if (kind == core::fieldkind::School)
        list = grid::FillComboDiaPhuong(m_db, false, QStringLiteral("TR"));
    else if (kind == core::fieldkind::Unit)
        list = grid::FillComboDiaPhuong(m_db, false, QStringLiteral("DQ"));
    else if (kind == core::fieldkind::Major)
        list = grid::FillComboNganh(m_db, m_groupCode.left(3));
    else if (kind == core::fieldkind::Code)
        list = grid::FillComboTinhTrang();
    else
        list = grid::FillComboTieuThuc(m_db, kind, false);
    if (!list.ok()) {
        failure = list.error().message;
        return nullptr;
    }
    QList<Item> items;
    for (const grid::ComboItem &item : list.value().items) {
        QString name = item.texts.value(0).trimmed();
        // A place shows as "<code> - <name>": its cell shows the name.
        if (isPlaceKind(kind) && name.contains(QLatin1Char('-')))
            name = name.mid(name.indexOf(QLatin1Char('-')) + 1).trimmed();
        // "Tất cả" of the status list is a filter, no status.
        if (kind == core::fieldkind::Code && item.key == QStringLiteral("0"))
            continue;
        items.append({name, item.key});
    }
    return &m_lists.insert(kind, items).value();
}

std::optional<grid::ClipCell> PastedValues::read(int col, const QString &value)
{
    const QString kind = m_grid.ColumnKind(col);
    const QString caption = m_grid.ColumnHeader(col);
    if (m_grid.ColumnKey(col).compare(QStringLiteral("NGAYSINH"), Qt::CaseInsensitive) == 0) {
        if (value.trimmed().isEmpty())
            return std::nullopt;
        // A date column keeps the date box's text, a text column the cell's own form.
        bool ok = false;
        QString text;
        if (kind == core::fieldkind::Date) {
            const QDate date = core::readTypedDate(value, core::TypedYear::Past);
            ok = date.isValid();
            text = date.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            text = hososv::birthDateCellText(value, ok);
        }
        if (!ok)
            return grid::ClipCell {{}, {}, caption + QStringLiteral(": ") + quoted(value)
                                               + QStringLiteral(" không phải là ngày tháng hợp lệ")};
        return grid::ClipCell {text, std::nullopt, {}};
    }
    if (!core::fieldkind::isLookup(kind))
        return std::nullopt;
    if (value.trimmed().isEmpty())
        return grid::ClipCell {QString(), QString(), {}};
    QString failure;
    const QList<Item> *items = listOf(kind, failure);
    if (!items)
        return grid::ClipCell {{}, {}, caption + QStringLiteral(": ") + failure};
    const QString wanted = comparable(value);
    const Item *byName = nullptr;
    bool twice = false;
    for (const Item &item : *items) {
        if (comparable(item.name) != wanted)
            continue;
        if (byName && byName->key != item.key)
            twice = true;
        byName = byName ? byName : &item;
    }
    if (twice)
        return grid::ClipCell {{}, {}, caption + QStringLiteral(": ") + quoted(value)
                                           + QStringLiteral(" trùng tên nhiều mục trong danh sách, hãy dán mã của mục")};
    if (byName)
        return grid::ClipCell {byName->name, byName->key, {}};
    for (const Item &item : *items) {
        if (!item.key.isEmpty() && comparable(item.key) == wanted)
            return grid::ClipCell {item.name, item.key, {}};
    }
    return grid::ClipCell {{}, {}, caption + QStringLiteral(": không có ") + quoted(value)
                                       + QStringLiteral(" trong danh sách")};
}

} // namespace records
