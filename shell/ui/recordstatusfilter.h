#pragma once

#include <QComboBox>
#include <QStringList>

#include "core/result.h"

class QStandardItemModel;

namespace core {
class Database;
class IniFile;
} // namespace core

namespace shell {

// The record-status filter of the left bar (cboKetqua): a drop-down check list "Loại hồ sơ" of the kinds of
// student records the list windows show. Items: "TC" Tất cả, "HT" Đang theo học, "LT" Hồ sơ lưu trữ, then one
// per archive reason (udeTieuthuc codes "LD…" longer than two characters, by name). The ticks are saved to
// Option / LocKetQua as the ticked keys in list order, joined by commas, whenever one changes.
class RecordStatusFilter final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordStatusFilter)

public:
    explicit RecordStatusFilter(QWidget *parent = nullptr);

    void setSettings(core::IniFile *ini) { m_ini = ini; }

    // InitLocKetQua: fills the list and restores the ticks. A failed read of the reasons leaves the three fixed
    // items and comes back to the caller.
    core::Status InitLocKetQua(core::Database &db);

    QStringList keys() const;
    QStringList tickedKeys() const;
    bool isTicked(const QString &key) const;
    void setTicked(const QString &key, bool ticked);

    void showPopup() override;

signals:
    void ticksChanged(const QStringList &keys);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addItem(const QString &key, const QString &code, const QString &text);
    void save();

    QStandardItemModel *m_model;
    core::IniFile *m_ini = nullptr;
};

} // namespace shell
