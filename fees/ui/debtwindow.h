#pragma once

#include <QString>
#include <QStringList>

#include "fees/ui/feeswindows.h"
#include "shell/ui/childwindow.h"

class QCheckBox;

namespace core {
class Config;
class ProgressSink;
} // namespace core

namespace grid {
class Sheet;
class TxCombo;
} // namespace grid

namespace fees {

class DebtFilterBar;
struct DebtSheetRequest;

// What the debt sheets share: the year combo, the sheet with its filter strip and menus, the tools, the
// request of the tree's node, the layout after a load, and the commands that print notices or fill the basket.
class DebtWindow : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DebtWindow)

public:
    // A tool of the window's bar.
    struct Tool
    {
        const char *command;
        const char *caption;
        const char *tip; // nullptr: the caption
        int icon;
        int rights;
        bool separator;
        bool check;
        bool captionShown;
    };

    ~DebtWindow() override;

    // Runs a command as the tool bar does (rights checked).
    core::Status runCommand(const QString &command);

    grid::Sheet &grid() const { return *m_grid; }
    grid::TxCombo &yearCombo() const { return *m_year; }
    DebtFilterBar &filterBar() const { return *m_filter; }

protected:
    // yearSheet: the codes to print are the visible rows' only.
    DebtWindow(shell::FormHost &host, FeeWindowHooks hooks, const shell::CommandContext &context,
        const QString &formName, const QString &title, bool yearSheet);

    // The year combo "cboNam", and the sheet "Grid" with its filter strip; the window lays them out.
    grid::TxCombo *makeYearCombo();
    void makeSheet();
    // The menu "Hồ sơ miễn giảm" and the tools.
    void addTools(const Tool *tools, int count);
    // The years from three before today's to three after: "2024" or, for school years, "2024 - 2025"; each keyed
    // by its last two digits.
    void fillYears(bool schoolYears);

    DebtSheetRequest request();
    core::ProgressSink *progress();
    // After a load: the filter forgets its column, the saved layout and captions are read, the window shows its
    // columns, and the sheet is laid out again.
    void layOutLoaded();

    static void restoreCheck(const core::Config &config, const QString &context, QCheckBox &box, bool shared);
    static void saveCheck(core::Config &config, const QString &context, QCheckBox &box, bool shared);

    // The month and year the notices print for; false stops the command (the window has said why).
    virtual bool noticeMonth(const QString &vKey, int &year, int &month) = 0;
    // A command of the window's own; true when it was one.
    virtual bool runOwnCommand(const QString &vKey);
    virtual void load() = 0;
    virtual void showColumns() = 0;

    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;
    QString gridCaption() const override;

    const QString m_formName;
    FeeWindowHooks m_hooks;
    grid::Sheet *m_grid = nullptr;
    grid::TxCombo *m_year = nullptr;
    DebtFilterBar *m_filter = nullptr;

private:
    QString m_openingCode;
    QString m_openingName;
    bool m_yearSheet;
    // The node of the last request, and whether a read again asks for it whatever the tree shows now.
    QString m_readCode;
    QString m_readName;
    bool m_readingAgain = false;
};

} // namespace fees
