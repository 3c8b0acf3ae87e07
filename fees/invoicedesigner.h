#pragma once

#include <array>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "core/result.h"
#include "fees/invoicelayout.h"

namespace core {
class Database;
}

namespace fees {

// One field box of the designer page.
struct DesignerField
{
    QRectF box;  // twips on the page
    QString fontName = QStringLiteral("Arial");
    double fontSize = 9.75;
    bool bold = false;
    bool italic = false;
    int align = kAlignLeft;
    int foreColor = 0;      // kNotPrintedColour: not printed
    QString caption;        // as shown, in the font's encoding
    QString designCaption;  // the field's own caption
};

// The state and rules of the invoice layout designer, without widgets: the page, the 19 fields, the layout
// shown and the selected field. The window draws this state and forwards the user's actions here.
class InvoiceDesigner
{
public:
    static constexpr int kNotPrintedColour = 192;

    InvoiceDesigner(core::Database &db, QString programFolder, QString staffCode = {});

    // Reads the shared settings HinhHoaDon (template image, kept only when the file exists) and InNgang.
    core::Status loadSettings();
    // The invoice layouts for the layout box.
    core::Result<QList<InvoiceLayoutEntry>> LoadDSMau();

    // Reset: no page picture, page 210 × 148 mm, no layout, no field selected. The fields stay where they are.
    void KhoiTaoTrang();
    // Resets, then shows layout id (nothing more for an id below 1 or one that does not exist).
    core::Status LoadMau(qint64 id);
    // Writes InNgang, and the page and the fields of the layout shown that differ from what was loaded, in one
    // transaction; nothing without a layout. A page or field changed on another workstation since it was loaded
    // fails the save with the refusal (kind Changed) and nothing is written.
    core::Status SaveMau();
    // Adds a layout named name (at most 50 characters) and shows it. An empty name adds nothing (id 0).
    core::Result<qint64> addLayout(const QString &name);
    // Deletes the layout shown (its fields, then its row) and resets.
    core::Status deleteLayout();

    // Page size boxes: a number above 0 sets the page side (mm × 56.7 twips, at most 1000 mm: a larger number
    // sets 1000 and the box shows it) and returns true; anything else leaves the page as it is and the box
    // keeps the text. Field boxes and font sizes are kept within the bounds of invoicelayout.h likewise.
    bool setPageWidthText(const QString &text);
    bool setPageHeightText(const QString &text);

    // The pop-up's tools on the selected field: "trai", "giua", "phai" (alignment 3, 0, 6), "Khongin" (check:
    // not printed); "font" is the window's font dialog and does nothing here. With no field selected a tool
    // other than "font" fails with "<description> - dotoolbar".
    core::Status DoToolBar(const QString &key, bool check);
    // The font dialog's choice for the selected field: a font named ".…" shows the caption in TCVN3, "VNI…" in VNI.
    void ChonFont(const QString &name, double size, bool bold, bool italic);

    void select(int field);  // -1: none
    int selected() const { return m_selected; }
    void setFieldBox(int field, const QRectF &box);
    void setNotPrinted(int field, bool notPrinted);

    // The template image chosen in the window: kept and saved as HinhHoaDon when the file exists.
    core::Status setTemplateImage(const QString &file);
    const QString &templateImage() const { return m_templateImage; }
    bool inNgang() const { return m_inNgang; }
    void setInNgang(bool on) { m_inNgang = on; }

    const std::array<DesignerField, kInvoiceFieldCount> &fields() const { return m_fields; }
    const DesignerField &field(int i) const { return m_fields[size_t(i)]; }
    QSizeF pageSize() const { return m_page; }
    const QString &widthText() const { return m_widthText; }
    const QString &heightText() const { return m_heightText; }
    qint64 currentId() const { return m_mathe; }
    bool layoutShown() const { return m_mathe > 0; }
    // The name of the layout shown, as the layout box shows it; the save stores a changed one.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The page picture of the layout shown (an absolute path, "" for none) and what it stores as anhnen.
    const QString &pagePicture() const { return m_pagePicture; }
    void setPagePicture(const QString &file) { m_pagePicture = file; }

private:
    static bool setPageSideText(const QString &text, QString &boxText, double &twips);
    void setCaption(DesignerField &field) const;

    core::Database &m_db;
    QString m_folder;
    QString m_staffCode;
    std::array<DesignerField, kInvoiceFieldCount> m_fields;
    QSizeF m_page;
    QString m_widthText;
    QString m_heightText;
    QString m_pagePicture;
    QString m_templateImage;
    bool m_inNgang = false;
    qint64 m_mathe = 0;
    QString m_name;
    InvoiceLayout m_read; // the layout shown as stored: what a save compares with and its rows' stamps
    int m_selected = -1;
};

} // namespace fees
