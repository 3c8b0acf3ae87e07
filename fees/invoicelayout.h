#pragma once

#include <array>
#include <optional>

#include <QList>
#include <QRectF>
#include <QString>

#include "core/result.h"
#include "core/rowguard.h"

namespace core {
class Database;
}

namespace fees {

// Stored invoice layouts (tables udemauIn and Udechitietin). This is the one description of the format; a
// later change comes with a schema migration that converts the stored rows, never with a layout file.
//
//   udemauIn      one row per layout: id (from 4, see below), tenthe (name, at most 50 characters), loai (2 for
//                 invoice layouts), rong and dai (page width and height, millimetres as doubles), anhnen (page
//                 picture, a path relative to the program folder; empty for none; a path that would lead
//                 outside the folder is never followed).
//   Udechitietin  at most one row per layout (mathe = udemauIn.id) and field number indexs 0-18 (unique):
//                 trai, tren, rong, cao (the field's box, millimetres as doubles; twips = mm × 56.7), fname,
//                 fsize, fbold, fitalic (font), KoIn (not printed), canhle (alignment: 3 left, 0 centred,
//                 6 right), InHoa (kept, unused).
//
// Field numbers have fixed meanings (invoiceFieldCaption): 0 receipt number, 1-3 day, month and year, 4 payer,
// 5 nothing, 6 cohort, 7 student code, 8 class, 9 major, 10 reason, 11 and 12 amount in figures and in words,
// 13 payer again, 14 cashier, 15 note, 16 barcode, 17 school year, 18 payment form.
// Layout ids start at 4 because the settings file's "Option"/"MauIn" names the built-in forms with 1 to 3.

constexpr int kInvoiceFieldCount = 19;
constexpr int kInvoiceLayoutKind = 2;
constexpr int kInvoiceBarcodeField = 16;
constexpr int kInvoiceNameLength = 50;
constexpr double kInvoiceTwipsPerMm = 56.7;
// The page of a new or reset layout, and of a print whose layout is missing: 210 × 148 mm.
constexpr double kInvoiceDefaultWidthMm = 210;
constexpr double kInvoiceDefaultHeightMm = 148;

// What a layout may hold, so that every size reaches the report engine as one a page and a printer can take:
// page sides of 1 to 1000 mm, field boxes inside a page of that size, fonts of 1 to 400 points.
constexpr double kInvoiceMaxPageMm = 1000;
constexpr double kInvoiceMinFontSize = 1;
constexpr double kInvoiceMaxFontSize = 400;

// A page side in millimetres within the bounds; 0 (no page of its own) for 0, a negative or a non-number.
double clampInvoicePageMm(double mm);
// A font size within the bounds; a non-number gives 12.
double clampInvoiceFontSize(double size);
// A field box (twips) with its corner and sides within the largest page; a non-number gives 0.
QRectF clampInvoiceBox(const QRectF &box);

// Alignment codes as stored in canhle.
enum InvoiceAlign
{
    kAlignCentre = 0,
    kAlignLeft = 3,
    kAlignRight = 6,
};

// The designer's caption of a field (0-18), "" outside.
QString invoiceFieldCaption(int field);

// One field's row, with the box in twips.
struct InvoiceField
{
    QRectF box;
    QString fontName;
    double fontSize = 12;
    bool bold = false;
    bool italic = false;
    bool notPrinted = false;
    int align = kAlignCentre;
};

struct InvoiceLayout
{
    qint64 id = 0;
    QString tenthe;
    double rongMm = 0;
    double daiMm = 0;
    QString anhnen;
    // A field without a stored row is empty.
    std::array<std::optional<InvoiceField>, kInvoiceFieldCount> fields;
    // The stamps of the udemauIn row and of each field's row as read (none for a field without a row).
    core::RowStamp pageStamp;
    std::array<core::RowStamp, kInvoiceFieldCount> fieldStamps;
};

struct InvoiceLayoutEntry
{
    qint64 id = 0;
    QString tenthe;
};

// The invoice layouts (loai 2) by id.
core::Result<QList<InvoiceLayoutEntry>> listInvoiceLayouts(core::Database &db);

// The layout of that id with its field rows; nothing when there is no such layout. Rows whose indexs lies
// outside 0-18 are ignored; null columns read as 0, "" or false; sizes are brought within the bounds above.
core::Result<std::optional<InvoiceLayout>> loadInvoiceLayout(core::Database &db, qint64 id);

// Adds an empty invoice layout named name and returns its id. A name the input check refuses (a control
// character, more than 50 characters) adds nothing and gives the check's message.
core::Result<qint64> addInvoiceLayout(core::Database &db, const QString &name);

// Writes what differs from `read` (the layout as it was loaded, with its stamps), all in one transaction: the
// page (its name tenthe, rong, dai, anhnen; an empty name keeps the stored one, a name the input check refuses
// writes nothing and gives the check's message) and each field of layout.fields that is set, updating the field's row or adding it.
// A row is written only while it is as read, stamped with `by`; one changed, deleted or (for a field without a
// row) added since makes the whole save fail with the refusal (kind Changed, naming the layout and the field,
// who and when), nothing written. On success `read` becomes what was written, with the new stamps. Boxes are
// stored in millimetres (twips / 56.7); sizes are brought within the bounds above.
core::Status saveInvoiceLayout(core::Database &db, const InvoiceLayout &layout, InvoiceLayout &read,
                               const QString &by);

// Deletes the layout's field rows and then the layout, in one transaction, while each is as `read` (the layout as
// it was loaded, with its stamps) says: a row changed or added since fails the whole delete with the refusal
// (kind Changed, naming the layout and the field, who and when) and nothing is deleted.
core::Status deleteInvoiceLayout(core::Database &db, const InvoiceLayout &read);

// The file of a stored anhnen inside programFolder; "" when anhnen is empty or leads outside the folder.
QString invoicePicturePath(const QString &programFolder, const QString &anhnen);
// What anhnen stores for a picture file: its path relative to programFolder, "" when it lies outside.
QString invoicePictureStored(const QString &programFolder, const QString &file);

} // namespace fees
