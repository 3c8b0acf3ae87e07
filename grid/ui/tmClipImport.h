#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "grid/clippaste.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace core {
class ActivityLog;
class Database;
class IniFile;
}

namespace grid {

class Sheet;
class TxCombo;

// "Dữ liệu Clipboard windows": rows copied from a spreadsheet, previewed, mapped to the columns of a list grid
// and pasted into it by position or by student code. Modeless, one at a time (open() closes the one before);
// the destination is held through a QPointer: when it goes the window closes.
class tmClipImport final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(tmClipImport)

public:
    struct Context
    {
        core::Database *db = nullptr;     // the mapping memory in udeConfig; none: nothing is kept
        core::ActivityLog *log = nullptr; // the button lines; none: not logged
        QString staffCode;
        QString iniPath; // the settings file; empty: the program's Tamivo.ini
    };

    explicit tmClipImport(Context context, QWidget *parent = nullptr);
    ~tmClipImport() override;

    // Opens the one window over dest (modeless, a window of its own under parent), reading the clipboard.
    static tmClipImport *open(Context context, Sheet &dest, QWidget *parent);

    void setDestinSheet(Sheet *dest);
    // Makes the destination's reader of one paste (look-ups by name, dates of its own); none: the kind table.
    void setReader(std::function<ClipReader()> reader) { m_reader = std::move(reader); }
    Sheet *DestinSheet() const { return m_dest.data(); }
    // Reads the clipboard's text (a spreadsheet's tab-separated text, else its HTML table) into the preview.
    void InitClipboard();
    // Reads a text as the clipboard's would be (tests, and InitClipboard itself).
    void loadText(const QString &text, const QString &html = {});

    Sheet &preview() { return *m_preview; }
    TxCombo &mappingCombo() { return *m_combo; }
    QCheckBox &startAtRowOne() { return *m_fromFirst; }
    QCheckBox &matchByCode() { return *m_byCode; }
    QCheckBox &restoreLast() { return *m_restore; }
    QLineEdit &findBox() { return *m_find; }
    QLineEdit &replaceBox() { return *m_replace; }
    QPushButton *button(const QString &caption) const;

    // Maps the preview column to the destination column with the key (as the combo's choice does).
    void mapColumn(int previewColumn, const QString &key);

    void clickCapNhat();
    void clickXong();
    void clickLoaiBo();
    void clickXoa();
    void clickThayThe();
    void clickTcvn3();

private:
    void buildUi();
    void fillCombo();
    void restoreMapping();
    void saveOption(const QString &key, bool on);
    void log(const QString &caption);
    void pasteByRow();
    void pasteByCode();
    // The rows a paste refused: rose in the preview, and one message that names them.
    void showRefused(const core::RowErrors &refused);
    void openCombo(int row, int col);
    void comboChosen();

    Context m_ctx;
    std::unique_ptr<core::IniFile> m_ini;
    QPointer<Sheet> m_dest;
    std::function<ClipReader()> m_reader;
    Sheet *m_preview = nullptr;
    TxCombo *m_combo = nullptr;
    QCheckBox *m_fromFirst = nullptr;
    QCheckBox *m_byCode = nullptr;
    QCheckBox *m_restore = nullptr;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QList<QPushButton *> m_buttons;
};

} // namespace grid
