#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/databasefwd.h"
#include "core/result.h"

// Diploma printing: a template of the layout tables (udemauIn, Udechitietin) filled from the diploma register
// udeVanBang, the student and the class, one diploma per student.
namespace records::vanbang {

constexpr int kSlotCount = 47;
constexpr double kTwipsPerMm = 56.7;

struct TemplateItem
{
    int index = 0;
    double left = 0;    // twips, offsets applied
    double top = 0;
    double width = 0;
    double height = 0;
    QString fontName;
    double fontSize = 12;
    bool bold = false;
    bool italic = false;
    bool hidden = false;    // KoIn
    bool capitals = false;  // InHoa
};

struct DiplomaTemplate
{
    int id = 0;
    double pageWidth = 0;   // twips
    double pageHeight = 0;
    double extraHeight = 0; // twips added to the detail height ("Inbangtren")
    bool portrait = false;  // "InNgang" = "1"
    QList<TemplateItem> items;  // in indexs order
};

// The template and its items with the offsets "Inbangleft"/"Inbangtop" of the id applied. An unknown id fails.
core::Result<DiplomaTemplate> loadTemplate(core::Database &db, int id);

// Months as diplomas write them: "01", "02", then "3" to "12".
QString monthText(int month);

// The 47 data slots of one student's diploma. placeLine is the reports' place-and-date line; the slot 24/27
// rule for a printed item 27 follows the template (mrPrinted).
core::Result<QStringList> diplomaSlots(core::Database &db, const QString &mahs, const QString &placeLine,
                                       bool mrPrinted = false);

} // namespace records::vanbang
