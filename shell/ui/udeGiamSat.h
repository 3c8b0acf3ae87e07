#pragma once

#include <QString>

#include "shell/activitylogquery.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QFrame;
class QLineEdit;

namespace grid {
class DateBox;
class Sheet;
class TxCombo;
} // namespace grid

namespace shell {

// The activity-log viewer "Giám sát tiến trình làm việc" (command "sys_gs"): the rows of udeGiamSat of one
// day, or those whose text contains a search text, optionally of one user; the rows of the other application
// sharing the table (computer column "KIVTKB") are shown or hidden apart from the rest. Deleting needs rights
// bit 4, checked where it runs, and a confirmation; a row whose deletion failed stays in the grid.
class udeGiamSat final : public ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeGiamSat)

public:
    explicit udeGiamSat(FormHost &host, QWidget *parent = nullptr);
    ~udeGiamSat() override;

    static constexpr const char *kCommandKey = "sys_gs";

    // Loads the rows of the tool bar's day for the user (empty: all) and the search text.
    void LoadRows(const QString &user, const QString &text);
    // Shows or hides each row after the two boxes; nothing is read again.
    void applyRowFilter();
    // "Xóa" of the date-range frame.
    void deleteRange();

    grid::Sheet *grid() const { return m_grid; }
    grid::DateBox *dayBox() const { return m_day; }
    QLineEdit *searchField() const { return m_search; }
    grid::TxCombo *userCombo() const { return m_users; }
    QCheckBox *ownBox() const { return m_own; }
    QCheckBox *kivTkbBox() const { return m_kivTkb; }
    QFrame *rangeFrame() const { return m_range; }
    grid::DateBox *rangeFrom() const { return m_from; }
    grid::DateBox *rangeTo() const { return m_to; }

    enum Column : int
    {
        ColNo = 1,
        ColTime,
        ColText,
        ColUser,
        ColComputer,
        ColIp
    };

protected:
    void onLoad() override;
    QString gridCaption() const override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

private:
    void buildGrid();
    void buildToolBarFields();
    void fillUsers();
    QString chosenUser() const;
    core::Status deleteTicked();

    ActivityLogQuery m_query;
    grid::Sheet *m_grid;
    QFrame *m_range;
    grid::DateBox *m_from;
    grid::DateBox *m_to;
    grid::DateBox *m_day = nullptr;
    QLineEdit *m_search = nullptr;
    grid::TxCombo *m_users = nullptr;
    QCheckBox *m_own = nullptr;
    QCheckBox *m_kivTkb = nullptr;
};

} // namespace shell
