#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include "records/uutien.h"
#include "records/ui/udeListHosoSV.h"
#include "shell/ui/childwindow.h"

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

// The discount list "Danh sách chế độ ưu tiên": the discount group of each student of the selected class or
// major for one term, one tick column per group. One instance per main window; it stays empty until "refresh".
class UdeListUuTien final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UdeListUuTien)

public:
    UdeListUuTien(shell::FormHost &host, StudentWindowHooks hooks);
    ~UdeListUuTien() override;

    // "ql_uutien": the one window, brought forward when open.
    static UdeListUuTien *open(shell::FormHost &host, const StudentWindowHooks &hooks,
                               const shell::CommandContext &context);

    // Runs a tool command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);
    void LoadHoSo();

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &termBox() const { return *m_term; }
    int term() const;

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

private:
    void buildControls();
    void fillDown();
    // A group cell ticked or unticked by hand: the row holds that group alone, its amount 0 until read again.
    void afterGroupEdit(int row, int col);
    void save();
    void chuyenKyTruoc();
    void progress(int done, int total);
    void takeUnit(QString &code, QString &name) const;

    StudentWindowHooks m_hooks;
    QString m_openCode;
    QString m_openName;
    bool m_progressOn = false;
    int m_loadedTerm = 0; // the term the grid shows; saving writes it whatever the box shows since
    uutien::TermStamps m_stamps; // the loaded term's rows as read
    grid::Sheet *m_grid = nullptr;
    grid::TxCombo *m_term = nullptr;

    // The one window of each main window.
    static inline QHash<const shell::FormHost *, QPointer<UdeListUuTien>> s_instances;
};

} // namespace records
