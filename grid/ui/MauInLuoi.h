#pragma once

#include <functional>
#include <memory>

#include <QDialog>
#include <QList>
#include <QPointer>

#include "core/result.h"
#include "grid/mauinluoi.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace core {
class Database;
}

namespace grid {

class Sheet;
class TxCombo;

// "Thêm và in theo mẫu": the print templates of one grid. Modeless; while a template is chosen the grid works
// under the template's layout key, and "Xong" (or closing) gives the grid its base key back. The window holds
// the grid through a QPointer: when the grid goes, every button but "Xong" is disabled.
class MauInLuoi final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MauInLuoi)

public:
    // Prints a template: its path without extension, the texts, and the grid.
    using PrintHandler = std::function<core::Status(const TemplatePrint &, const SheetModel &)>;

    MauInLuoi(core::Database &db, TemplateFolders folders, const QString &staffCode, QWidget *parent = nullptr);
    ~MauInLuoi() override;

    void setVCustomgrid(Sheet *grid);
    void setPrintHandler(PrintHandler handler) { m_print = std::move(handler); }
    // Fills the list with the user's own templates of the grid; a grid without LayoutName leaves it empty.
    void Init(const QString &chucNang);

    // For tests and the screenshot.
    TxCombo *templateList() const { return m_list; }
    QCheckBox *sharedBox() const { return m_shared; }
    QLabel *noShareLine() const { return m_noShare; }
    QPushButton *button(const QString &caption) const;
    const QString &baseKey() const { return m_ma; }

    void clickIn();
    void clickLuu();
    void clickXoa();
    void clickTuyChon();
    void clickChinh();
    void clickDocMauChung();
    void clickXong();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadMau(bool allUsers);
    void chosen();
    void textEdited();
    void sharedToggled(bool on);
    void gridGone();
    const MauLuoi *current() const;
    QString typedName() const;
    // The chosen template while the list's text is still its name; nullptr when a new name was typed over it.
    const MauLuoi *chosenUnlessRenamed() const;
    bool ownsCurrent() const;
    void restoreBaseKey();
    void selectTemplate(qint64 id);

    core::Database &m_db;
    MauInLuoiStore m_store;
    QPointer<Sheet> m_grid;
    PrintHandler m_print;
    QString m_chucNang;
    QString m_ma;
    QList<MauLuoi> m_templates;  // item i + 1 of the list
    bool m_allUsers = false;

    TxCombo *m_list = nullptr;
    QCheckBox *m_shared = nullptr;
    QLabel *m_needWrite = nullptr;
    QLabel *m_path = nullptr;
    QLabel *m_noShare = nullptr;
    QPushButton *m_in = nullptr;
    QPushButton *m_luu = nullptr;
    QPushButton *m_xoa = nullptr;
    QPushButton *m_tuyChon = nullptr;
    QPushButton *m_chinh = nullptr;
    QPushButton *m_docChung = nullptr;
    QPushButton *m_xong = nullptr;
};

} // namespace grid
