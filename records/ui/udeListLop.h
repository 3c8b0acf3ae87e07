#pragma once

#include <QPointer>
#include <QString>

#include "shell/ui/childwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace grid {
class DateBox;
class Sheet;
class TxCombo;
} // namespace grid

namespace records {

// The class list "Danh sách lớp" of one major: classes added with their codes, edited, saved as a whole
// list (the organisation tree reads its classes again when the save is announced), and deleted with their
// students when none has financial records.
// One instance serves the run; opening it for another major reloads it.
class udeListLop final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeListLop)

public:
    enum Button : int { Add, Save, Delete, View, Paste, Close, ButtonCount };

    explicit udeListLop(shell::FormHost &host);
    ~udeListLop() override;

    // The command "ql_loplist": the one window, for the selected tree node's major.
    static udeListLop *open(shell::FormHost &host, const shell::CommandContext &context);

    void setBoPhanten(const QString &name) { m_boPhanTen = name; }
    // Stores the major code and loads everything for it (unsaved edits are dropped).
    void setBoPhanma(const QString &code);
    const QString &boPhanma() const { return m_boPhanMa; }
    QString captionBarText() const;

    void clickButton(int button);
    void ThemLop();
    bool SaveLopList();
    void XoaLop();

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    QLineEdit &letterBox() const { return *m_letter; }
    QCheckBox &hideFinishedBox() const { return *m_hideFinished; }
    QPushButton *button(int index) const;

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    void InitData();
    void buildControls();
    void TachMaLop(int row);
    void onEditorRequest(int row, int col);
    void onComboPicked(grid::TxCombo *combo);
    void onDatePicked();
    void hideEditors();
    void fillTeachers();
    void log(const QString &tail);
    bool allowed(int bits) const;

    QString m_boPhanMa;
    QString m_boPhanTen;
    QLabel *m_captionBar = nullptr;
    grid::Sheet *m_grid = nullptr;
    QCheckBox *m_hideFinished = nullptr;
    grid::TxCombo *m_year = nullptr;
    QLineEdit *m_letter = nullptr;
    QPushButton *m_buttons[ButtonCount] = {};
    grid::TxCombo *m_schedule = nullptr;
    grid::TxCombo *m_teacher = nullptr;
    grid::TxCombo *m_lookup = nullptr;   // notice templates and places of study
    grid::DateBox *m_date = nullptr;
    int m_editRow = 0;
    int m_editCol = 0;

    static inline QPointer<udeListLop> s_instance;
};

} // namespace records
