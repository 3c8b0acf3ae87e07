#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QDialog>
#include <QFont>

#include "grid/reportoptions.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace core {
class Database;
}

namespace grid {

// "Tùy chọn báo cáo": edits the report layout options of one list. Setting maBaocao loads the file into the
// controls (and into the process-wide record); "&Lưu" copies the controls into the record, writes the file and the
// two per-user settings and closes; "&Xong" closes without writing. A failed write is shown and the form stays open.
class udeRptOption final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(udeRptOption)

public:
    explicit udeRptOption(QWidget *parent = nullptr);
    ~udeRptOption() override;

    // The connection for the per-user settings OptionsTen and Optionstylein; without one they keep their defaults
    // and are not saved. Not owned.
    void setDatabase(core::Database *db, const QString &staffCode);
    void set_tenBaocao(const QString &title) { m_tenBaocao = title; }
    void set_maBaocao(const QString &path);
    void set_CustomReport(bool on);

    // "&Lưu": true when the options were written and the form closed.
    bool save();
    // What the font buttons and the sample labels ask for a font; by default the font dialog. Gives nothing when
    // the user cancels.
    using FontChooser = std::function<std::optional<QFont>(const QFont &current)>;
    void setFontChooser(FontChooser chooser) { m_fontChooser = std::move(chooser); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Signer
    {
        QCheckBox *print = nullptr;
        QLineEdit *title = nullptr;
        QLineEdit *name = nullptr;
        QDoubleSpinBox *space = nullptr;
        QDoubleSpinBox *raise = nullptr;
    };
    struct FontSample
    {
        QLabel *sample = nullptr;
        QCheckBox *bold = nullptr;
    };

    void buildForm();
    void LoadLayoutControls();
    void chooseFont(int index);
    void setSampleFont(int index, const FontSpec &font);
    FontSpec sampleFont(int index) const;
    QString config(const QString &name, const QString &fallback) const;

    core::Database *m_db = nullptr;
    QString m_staffCode;
    FontChooser m_fontChooser;
    QString m_tenBaocao;
    QString m_maBaocao;
    bool m_customReport = false;
    std::array<FontSpec, 3> m_fonts;  // title, column headers, closing texts

    QComboBox *m_paper = nullptr;
    std::array<QDoubleSpinBox *, 4> m_margins {};
    QCheckBox *m_fit = nullptr;
    QLineEdit *m_rowHeight = nullptr;
    QLineEdit *m_headerHeight = nullptr;
    QLineEdit *m_nameWidth = nullptr;
    QLineEdit *m_scale = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_afterTitle = nullptr;
    QLineEdit *m_beforeTable = nullptr;
    QLineEdit *m_afterTable = nullptr;
    QLineEdit *m_statistics = nullptr;
    std::array<Signer, 4> m_signers;
    QLineEdit *m_onBehalf = nullptr;
    QCheckBox *m_pageNumbers = nullptr;
    QCheckBox *m_date = nullptr;
    QCheckBox *m_centre = nullptr;
    QCheckBox *m_vni = nullptr;
    QCheckBox *m_facultyName = nullptr;
    QCheckBox *m_note = nullptr;
    QLineEdit *m_noteText = nullptr;
    QDoubleSpinBox *m_noteWidth = nullptr;
    QCheckBox *m_signHint = nullptr;
    std::array<FontSample, 3> m_samples;
    QCheckBox *m_plainHeader = nullptr;
    QCheckBox *m_plainBody = nullptr;
    QCheckBox *m_noRepeat = nullptr;
};

} // namespace grid
