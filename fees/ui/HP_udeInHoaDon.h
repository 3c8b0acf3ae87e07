#pragma once

#include <functional>
#include <memory>

#include <QFont>
#include <QString>

#include "fees/invoicedesigner.h"
#include "shell/ui/childwindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QWidget;

namespace fees {

class InvoiceCanvas;

// The invoice layout designer "Thiết kế mẫu in hóa đơn" (HP_udeInHoaDon). No command opens it; open() shows
// it. The layout box lists the invoice layouts; the page shows the 19 fields over the chosen background;
// Cmd(0) adds a layout, Cmd(1) deletes the one shown, Cmd(2) saves it, Cmd(5) chooses the selected field's
// font. The rules are InvoiceDesigner's.
class HP_udeInHoaDon final : public shell::ChildWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HP_udeInHoaDon)

public:
    // The window's dialogs, replaceable for tests: the name of a new layout ("" cancels), a font (false
    // cancels) and a picture file ("" cancels).
    struct Prompts
    {
        std::function<QString(QWidget *)> layoutName;
        std::function<bool(QWidget *, QFont &)> font;
        std::function<QString(QWidget *, const QString &folder)> picture;
    };

    explicit HP_udeInHoaDon(shell::FormHost &host, QWidget *parent = nullptr);
    ~HP_udeInHoaDon() override;

    static HP_udeInHoaDon *open(shell::FormHost &host);

    void setPrompts(Prompts prompts);
    void Cmd_Click(int index);
    // Shows the layout of that id as if chosen in the layout box.
    void chooseLayout(qint64 id);

    InvoiceDesigner &designer() { return *m_designer; }
    InvoiceCanvas &canvas() const { return *m_canvas; }
    QComboBox *layoutBox() const { return m_layouts; }
    QComboBox *backgroundBox() const { return m_background; }
    QLineEdit *widthBox() const { return m_width; }
    QLineEdit *heightBox() const { return m_height; }
    QToolButton *button(int index) const;
    QGroupBox *fieldTools() const { return m_tools; }

protected:
    void onLoad() override;
    core::Status DoToolBar(const QString &vKey, bool bCheck, const QString &btnCap) override;

private:
    void buildControls();
    void LoadDSMau(qint64 select);
    void refresh();
    void ChonFont();
    void chooseTemplate();
    void applyBackground();
    void onSelection(int field);

    std::unique_ptr<InvoiceDesigner> m_designer;
    Prompts m_prompts;
    InvoiceCanvas *m_canvas = nullptr;
    QScrollArea *m_area = nullptr;
    QComboBox *m_layouts = nullptr;
    QComboBox *m_background = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QWidget *m_templateFrame = nullptr;
    QCheckBox *m_stretch = nullptr;
    QCheckBox *m_landscape = nullptr;
    QGroupBox *m_tools = nullptr;
    QCheckBox *m_notPrinted = nullptr;
    QToolButton *m_cmd[6] = {};
    bool m_filling = false;
};

} // namespace fees
