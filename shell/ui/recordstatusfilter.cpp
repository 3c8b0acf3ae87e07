/*
 * A combo box whose drop-down is a two-column check list, with its ticks kept in the settings. The
 * item model is the only store of the ticks: queries, painting and saving all read the check
 * states from it. A click or setTicked changes a check state, the model reports it, and save()
 * then stores the ticked keys, repaints the box and emits ticksChanged. setSettings has to be
 * called before InitLocKetQua, or there are no stored ticks to restore.
 */
#include "shell/ui/recordstatusfilter.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QTreeView>

#include "core/database.h"
#include "core/inifile.h"
#include "shell/ui/mainstart.h"

namespace shell {

namespace {

// The key is kept in this role on the column 0 item of each row, apart from the texts shown.
constexpr int kKeyRole = Qt::UserRole;
const QString kSection = QStringLiteral("Option");
const QString kLockKey = QStringLiteral("LocKetQua");

} // namespace

RecordStatusFilter::RecordStatusFilter(QWidget *parent)
    : QComboBox(parent)
    , m_model(new QStandardItemModel(0, 2, this))
{
    setObjectName(QStringLiteral("cboKetqua"));
    m_model->setHorizontalHeaderLabels({QStringLiteral("Loại"), QStringLiteral("Mã")});
    auto *view = new QTreeView(this);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(false);
    setModel(m_model);
    setView(view);
    // The column widths come after setModel and setView, because a header ignores widths for
    // columns it does not have yet.
    view->setColumnWidth(0, 200);
    view->setColumnWidth(1, 80);
    view->setStyleSheet(QStringLiteral("QTreeView::item { height: 22px; }"));
    // Mouse events of an item view arrive at its viewport, so that is what is watched. The filter
    // installed last runs first, so installing it after setView lets this class see the release
    // before the popup's own handling.
    view->viewport()->installEventFilter(this);
    setToolTip(QStringLiteral("Loại hồ sơ"));
    // The one way to save(), shared by mouse clicks and setTicked. The code column and items
    // without a check box are passed over.
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem *item) {
        if (item->column() == 0 && item->isCheckable())
            save();
    });
}

void RecordStatusFilter::addItem(const QString &key, const QString &code, const QString &text)
{
    auto *name = new QStandardItem(text);
    // Key and flags are set before the row joins the model, so filling the list reports no item
    // changes.
    name->setData(key, kKeyRole);
    name->setCheckable(true);
    name->setEditable(false);
    auto *codeItem = new QStandardItem(code);
    codeItem->setEditable(false);
    m_model->appendRow({name, codeItem});
}

core::Status RecordStatusFilter::InitLocKetQua(core::Database &db)
{
    // Restoring a tick changes a check state, which would run save() and overwrite the stored keys
    // with a half-restored list. With the model quiet, ticksChanged is not emitted either, so a
    // caller reads tickedKeys() afterwards.
    const QSignalBlocker quiet(m_model);
    m_model->removeRows(0, m_model->rowCount());
    addItem(QStringLiteral("TC"), QStringLiteral("TC"), QStringLiteral("Tất cả"));
    addItem(QStringLiteral("HT"), QStringLiteral("HT"), QStringLiteral("Đang theo học"));
    addItem(QStringLiteral("LT"), QStringLiteral("LT"), QStringLiteral("Hồ sơ lưu trữ"));
    core::Status status;
    // The length test leaves out the bare "LD" code. The dialect's collation is appended to the
    // end of the statement, so the name must stay the last sort term.
    auto reasons = db.query(QStringLiteral("SELECT ma, ten FROM udeTieuthuc"
                                           " WHERE substr(ma, 1, 2) = 'LD' AND length(ma) > 2 ORDER BY ten")
                            + db.dialect().collateVi());
    if (reasons.ok()) {
        const core::QueryResult &r = reasons.value();
        for (int i = 0; i < r.size(); ++i)
            addItem(r.text(i, QStringLiteral("ma")), r.text(i, QStringLiteral("ma")), r.text(i, QStringLiteral("ten")));
    } else {
        status = reasons.error();
    }
    const QString saved = m_ini ? m_ini->read(kSection, kLockKey) : QString();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row, 0);
        item->setCheckState(lockKeyTicked(saved, item->data(kKeyRole).toString()) ? Qt::Checked : Qt::Unchecked);
    }
    // With the model quiet, save() has not asked for a repaint, so it is done here.
    update();
    return status;
}

QStringList RecordStatusFilter::keys() const
{
    QStringList list;
    for (int row = 0; row < m_model->rowCount(); ++row)
        list << m_model->item(row, 0)->data(kKeyRole).toString();
    return list;
}

QStringList RecordStatusFilter::tickedKeys() const
{
    QStringList list;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row, 0);
        if (item->checkState() == Qt::Checked)
            list << item->data(kKeyRole).toString();
    }
    return list;
}

bool RecordStatusFilter::isTicked(const QString &key) const
{
    return tickedKeys().contains(key);
}

void RecordStatusFilter::setTicked(const QString &key, bool ticked)
{
    // Setting the state an item already has reports no change, so nothing is saved or emitted
    // then. An unknown key changes nothing.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row, 0);
        if (item->data(kKeyRole).toString() == key)
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void RecordStatusFilter::save()
{
    const QStringList ticked = tickedKeys();
    // Without settings nothing is stored, but the box still repaints and listeners still hear of
    // the change.
    if (m_ini)
        (void)m_ini->save(kSection, kLockKey, joinLockKeys(ticked));
    update();
    emit ticksChanged(ticked);
}

void RecordStatusFilter::showPopup()
{
    // The two columns take 200 + 80 = 280 pixels, more than the closed box may offer.
    view()->setMinimumWidth(300);
    QComboBox::showPopup();
}

bool RecordStatusFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = view()->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            // The check box sits in column 0, so a click on the code column is led to the same
            // row's first item.
            QStandardItem *item = m_model->item(index.row(), 0);
            // The click ticks the item and is consumed here, so the list stays open for the next tick.
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void RecordStatusFilter::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // The closed box names the filter and lists the ticked kinds.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row, 0);
        if (item->checkState() == Qt::Checked)
            names << item->text();
    }
    // The combo box's own current item plays no part: its text is replaced by the ticked names, or
    // by the filter's title when none is ticked.
    option.currentText = names.isEmpty() ? QStringLiteral("Loại hồ sơ") : names.join(QStringLiteral(", "));
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace shell
