/*
 * Holds the editing state of one invoice layout and moves it between the window, the shared
 * settings and the database. LoadMau copies a stored layout into the page texts and field boxes,
 * and keeps the untouched copy in m_read. The setters change only the working state. SaveMau
 * builds a new InvoiceLayout from that state and hands it over with m_read, so that only
 * differences are written, and deleteLayout passes m_read for the same check on the rows. m_mathe
 * ties the calls together: while it is 0, saving and deleting succeed without doing anything.
 */
#include "fees/invoicedesigner.h"

#include <QFileInfo>

#include "core/config.h"
#include "core/database.h"
#include "core/numberformat.h"
#include "core/vntext.h"

namespace fees {

namespace {

// Where the fields stand when the designer opens (twips on a 210 × 148 mm page).
constexpr double kStartBoxes[kInvoiceFieldCount][4] = {
    {9000, 300, 2400, 300},   // receipt number
    {7000, 900, 500, 300},    // day
    {7700, 900, 500, 300},    // month
    {8400, 900, 800, 300},    // year
    {2500, 1500, 5000, 300},  // payer
    {2500, 1900, 2500, 300},  // (empty)
    {6000, 1900, 2000, 300},  // cohort
    {8500, 1900, 2400, 300},  // student code
    {2500, 2300, 3500, 300},  // class
    {6500, 2300, 4400, 300},  // major
    {2500, 2700, 8400, 300},  // reason
    {2500, 3100, 3000, 300},  // amount
    {2500, 3500, 8400, 300},  // amount in words
    {1000, 6500, 3200, 300},  // payer again
    {7000, 6500, 3200, 300},  // cashier
    {2500, 3900, 8400, 300},  // note
    {600, 300, 3000, 500},    // barcode
    {4500, 300, 2500, 300},   // school year
    {2500, 4300, 4400, 300},  // payment form
};

// The text has to be readable by core::numberValue, because SaveMau takes the page sides from the
// box texts and not from m_page.
QString mmText(double value)
{
    return core::generalNumber(value);
}

} // namespace

InvoiceDesigner::InvoiceDesigner(core::Database &db, QString programFolder, QString staffCode)
    : m_db(db)
    , m_folder(std::move(programFolder))
    , m_staffCode(std::move(staffCode))
{
    for (int i = 0; i < kInvoiceFieldCount; ++i) {
        DesignerField &f = m_fields[size_t(i)];
        const auto &b = kStartBoxes[i];
        f.box = QRectF(b[0], b[1], b[2], b[3]);
        // Receipt number, payer and amount start in bold.
        f.bold = i == 0 || i == 4 || i == 11;
        // designCaption stays in Unicode for good; caption is the copy that setCaption re-encodes
        // when the font changes.
        f.designCaption = invoiceFieldCaption(i);
        f.caption = f.designCaption;
    }
    KhoiTaoTrang();
}

core::Status InvoiceDesigner::loadSettings()
{
    core::Config config(m_db, m_staffCode);
    auto image = config.GetConfigShared(QStringLiteral("HinhHoaDon"), QString());
    if (!image.ok())
        return image.error();
    // A setting that names a missing file counts as no image here; the stored setting itself is
    // not touched.
    m_templateImage = !image.value().isEmpty() && QFileInfo::exists(image.value()) ? image.value() : QString();
    auto landscape = config.GetConfigShared(QStringLiteral("InNgang"), QStringLiteral("0"));
    if (!landscape.ok())
        return landscape.error();
    m_inNgang = landscape.value() == QLatin1String("1");
    return {};
}

core::Result<QList<InvoiceLayoutEntry>> InvoiceDesigner::LoadDSMau()
{
    return listInvoiceLayouts(m_db);
}

void InvoiceDesigner::KhoiTaoTrang()
{
    m_pagePicture.clear();
    // 210 mm × 56.7 gives 11907 twips and 148 mm gives 8391.6. The two texts below must describe
    // the same page, since the save reads them.
    m_page = QSizeF(kInvoiceDefaultWidthMm * kInvoiceTwipsPerMm, kInvoiceDefaultHeightMm * kInvoiceTwipsPerMm);
    m_widthText = mmText(kInvoiceDefaultWidthMm);
    m_heightText = mmText(kInvoiceDefaultHeightMm);
    m_selected = -1;
    m_mathe = 0;
    m_name.clear();
    m_read = InvoiceLayout {};
}

core::Status InvoiceDesigner::LoadMau(qint64 id)
{
    // Resetting first means that a failed or empty load leaves m_mathe at 0, so a later SaveMau
    // cannot write the old page under any id.
    KhoiTaoTrang();
    if (id < 1)
        return {};
    auto loaded = loadInvoiceLayout(m_db, id);
    if (!loaded.ok())
        return loaded.error();
    if (!loaded.value())
        return {};
    const InvoiceLayout &layout = *loaded.value();
    m_mathe = id;
    // Kept exactly as loaded, stamps included; the edits go into m_fields and the page members,
    // and the save compares the two.
    m_read = layout;
    m_name = layout.tenthe;
    // A layout without both sides stored keeps the 210 × 148 page from the reset. Its next save
    // then writes those default sides, because they differ from the 0 in m_read.
    if (layout.rongMm > 0 && layout.daiMm > 0) {
        m_widthText = mmText(layout.rongMm);
        m_heightText = mmText(layout.daiMm);
        m_page = QSizeF(layout.rongMm * kInvoiceTwipsPerMm, layout.daiMm * kInvoiceTwipsPerMm);
    }
    m_pagePicture = invoicePicturePath(m_folder, layout.anhnen);
    for (int i = 0; i < kInvoiceFieldCount; ++i) {
        // A field without a stored row keeps the box, font and caption it had before this load,
        // which may come from the layout shown earlier.
        const std::optional<InvoiceField> &stored = layout.fields[size_t(i)];
        if (!stored)
            continue;
        DesignerField &f = m_fields[size_t(i)];
        f.box = stored->box;
        f.align = stored->align;
        f.foreColor = stored->notPrinted ? kNotPrintedColour : 0;
        // An empty stored font name would leave the caption without a font to choose its encoding
        // by, so the present one stays.
        if (!stored->fontName.isEmpty())
            f.fontName = stored->fontName;
        f.fontSize = stored->fontSize;
        f.bold = stored->bold;
        f.italic = stored->italic;
        // Must follow the font name, which decides the encoding of the caption.
        setCaption(f);
    }
    return {};
}

core::Status InvoiceDesigner::SaveMau()
{
    if (m_mathe < 1)
        return {};
    InvoiceLayout layout;
    layout.id = m_mathe;
    layout.tenthe = m_name;
    layout.rongMm = core::numberValue(m_widthText);
    layout.daiMm = core::numberValue(m_heightText);
    layout.anhnen = invoicePictureStored(m_folder, m_pagePicture);
    // All the fields are set here, including those that had no row, so the first save of a new
    // layout adds a row for each of them.
    for (int i = 0; i < kInvoiceFieldCount; ++i) {
        const DesignerField &f = m_fields[size_t(i)];
        InvoiceField stored;
        stored.box = f.box;
        stored.fontName = f.fontName;
        stored.fontSize = f.fontSize;
        stored.bold = f.bold;
        stored.italic = f.italic;
        // The colour is the designer's only record of this state; the table stores a plain flag.
        stored.notPrinted = f.foreColor == kNotPrintedColour;
        stored.align = f.align;
        layout.fields[size_t(i)] = stored;
    }
    // Covers the InNgang setting as well as the layout: a return before the commit leaves both
    // unwritten.
    core::Transaction tx(m_db);
    if (!tx.started().ok())
        return tx.started();
    core::Config config(m_db, m_staffCode);
    core::Status flag = config.SaveConfigShared(QStringLiteral("InNgang"), m_inNgang ? QStringLiteral("1")
                                                                                      : QStringLiteral("0"));
    if (!flag.ok())
        return flag;
    // saveInvoiceLayout updates the copy it is given. m_read takes it over only after the outer
    // commit, otherwise a failed commit would leave stamps in memory that the database does not
    // have.
    InvoiceLayout written = m_read;
    core::Status saved = saveInvoiceLayout(m_db, layout, written, m_staffCode);
    if (!saved.ok())
        return saved;
    if (core::Status committed = tx.commit(); !committed.ok())
        return committed;
    m_read = written;
    // The stored name may differ from the typed one: it is trimmed, and an empty name falls back
    // to the one read.
    m_name = written.tenthe;
    return {};
}

core::Result<qint64> InvoiceDesigner::addLayout(const QString &name)
{
    if (name.trimmed().isEmpty())
        return qint64(0);
    auto id = addInvoiceLayout(m_db, name);
    if (!id.ok())
        return id.error();
    // Loading the new row fetches its stamp, which the first save needs.
    core::Status shown = LoadMau(id.value());
    if (!shown.ok())
        return shown.error();
    return id.value();
}

core::Status InvoiceDesigner::deleteLayout()
{
    if (m_mathe < 1)
        return {};
    // Passes the layout as loaded, so unsaved edits on the page play no part in the check.
    core::Status deleted = deleteInvoiceLayout(m_db, m_read);
    if (!deleted.ok())
        return deleted;
    KhoiTaoTrang();
    return {};
}

// Returns whether the text gave a size; twips is written only then. "210" gives 11907, "1500"
// gives 56700 with the box showing 1000, and "abc" stays in the box with twips unchanged.
bool InvoiceDesigner::setPageSideText(const QString &text, QString &boxText, double &twips)
{
    boxText = text;
    if (!core::isNumberText(text) || core::numberValue(text) <= 0)
        return false;
    const double side = clampInvoicePageMm(core::numberValue(text));
    // The text is rewritten only when the bounds changed the number, so a valid entry stays as it
    // was typed.
    if (side != core::numberValue(text))
        boxText = mmText(side);
    twips = side * kInvoiceTwipsPerMm;
    return true;
}

bool InvoiceDesigner::setPageWidthText(const QString &text)
{
    // Starts from the present width, so that a refused text sets the same width again.
    double twips = m_page.width();
    const bool taken = setPageSideText(text, m_widthText, twips);
    m_page.setWidth(twips);
    return taken;
}

bool InvoiceDesigner::setPageHeightText(const QString &text)
{
    double twips = m_page.height();
    const bool taken = setPageSideText(text, m_heightText, twips);
    m_page.setHeight(twips);
    return taken;
}

core::Status InvoiceDesigner::DoToolBar(const QString &key, bool check)
{
    if (key == QLatin1String("font"))
        return {};
    // Unknown keys end quietly before the selection is tested, so they never raise the "no field
    // selected" error.
    const bool known = key == QLatin1String("trai") || key == QLatin1String("giua") || key == QLatin1String("phai")
        || key == QLatin1String("Khongin");
    if (!known)
        return {};
    if (m_selected < 0 || m_selected >= kInvoiceFieldCount)
        return core::Error {-1, QString::fromUtf8("Chưa chọn trường in - dotoolbar")};
    DesignerField &f = m_fields[size_t(m_selected)];
    if (key == QLatin1String("trai"))
        f.align = kAlignLeft;
    else if (key == QLatin1String("giua"))
        f.align = kAlignCentre;
    else if (key == QLatin1String("phai"))
        f.align = kAlignRight;
    else
        f.foreColor = check ? kNotPrintedColour : 0;
    return {};
}

void InvoiceDesigner::ChonFont(const QString &name, double size, bool bold, bool italic)
{
    if (m_selected < 0 || m_selected >= kInvoiceFieldCount)
        return;
    DesignerField &f = m_fields[size_t(m_selected)];
    f.fontName = name;
    f.fontSize = clampInvoiceFontSize(size);
    f.bold = bold;
    f.italic = italic;
    // The new font may need another encoding, for example when changing from Arial to a VNI font.
    setCaption(f);
}

void InvoiceDesigner::setCaption(DesignerField &field) const
{
    // Always from the field's own caption, so that a second legacy font never converts a converted text.
    core::Config config(m_db, m_staffCode);
    // The prefix test is case-sensitive: ".VnTime" takes the first branch, "VNI-Times" the second,
    // and "Arial" shows the Unicode caption as it is.
    if (field.fontName.startsWith(QLatin1Char('.')))
        field.caption = core::UnicodeToABC(field.designCaption, &config);
    else if (field.fontName.startsWith(QLatin1String("VNI")))
        field.caption = core::UnicodeToVNI(field.designCaption, &config);
    else
        field.caption = field.designCaption;
}

void InvoiceDesigner::select(int field)
{
    // Any number outside the fields clears the selection, which makes the tools and ChonFont
    // refuse to act.
    m_selected = field >= 0 && field < kInvoiceFieldCount ? field : -1;
}

void InvoiceDesigner::setFieldBox(int field, const QRectF &box)
{
    if (field >= 0 && field < kInvoiceFieldCount)
        m_fields[size_t(field)].box = clampInvoiceBox(box);
}

void InvoiceDesigner::setNotPrinted(int field, bool notPrinted)
{
    // Works on any field by number, without the selection that the "Khongin" tool needs.
    if (field >= 0 && field < kInvoiceFieldCount)
        m_fields[size_t(field)].foreColor = notPrinted ? kNotPrintedColour : 0;
}

core::Status InvoiceDesigner::setTemplateImage(const QString &file)
{
    // An empty or missing file is no error: the earlier image and its setting stay.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    m_templateImage = file;
    return core::Config(m_db, m_staffCode).SaveConfigShared(QStringLiteral("HinhHoaDon"), file);
}

} // namespace fees
