/*
 * Builds a diploma report from a stored template and shows it in a preview. rptVanBang reads the
 * template once, then for each student code fetches the slot texts and turns the visible template
 * items into labels of one detail section. An error from the template or from one student ends the
 * build, so a partly filled report is never returned.
 */
#include "records/ui/rptVanBang.h"

#include "core/config.h"
#include "core/database.h"
#include "core/vntext.h"
#include "records/vanbang.h"
#include "reportlib/engine/report.h"
#include "shell/ui/formhost.h"
#include "shell/ui/reportpreview.h"

namespace records {

core::Result<std::unique_ptr<report::Report>> rptVanBang(core::Database &db, int templateId, const QStringList &codes,
                                                         const QString &placeLine)
{
    auto loaded = vanbang::loadTemplate(db, templateId);
    if (!loaded.ok())
        return loaded.error();
    const vanbang::DiplomaTemplate &t = loaded.value();
    // diplomaSlots needs to know whether slot 27 will be printed, so the items are scanned once
    // before the first student.
    bool mrPrinted = false;
    for (const vanbang::TemplateItem &item : t.items)
        mrPrinted = mrPrinted || (item.index == 27 && !item.hidden);

    report::ReportDefinition def;
    def.documentName = QString::fromUtf8("In bằng");
    report::applyPaperCode(def.page, t.portrait ? QStringLiteral("90") : QStringLiteral("91"));
    // Has to precede the loop, which reads printHeight() from this page.
    def.page.margins = QMarginsF(0, 0, 0, 0);
    for (const QString &code : codes) {
        auto filled = vanbang::diplomaSlots(db, code, placeLine, mrPrinted);
        if (!filled.ok())
            return filled.error();
        report::Section detail;
        // Capped so that a diploma does not run past its page: 200 plus 20 extra on a printable
        // height of 210 gives 210.
        detail.height = std::min(t.pageHeight + t.extraHeight, def.page.printHeight());
        detail.growToFit = false;
        for (const vanbang::TemplateItem &item : t.items) {
            // The index picks the slot text below, so one outside 0 to kSlotCount - 1 would read
            // past the list.
            if (item.hidden || item.index < 0 || item.index >= vanbang::kSlotCount)
                continue;
            report::ReportItem label;
            label.kind = report::ItemKind::Label;
            // Padded to two digits: index 5 gives "lbl05".
            label.name = QStringLiteral("lbl%1").arg(item.index, 2, 10, QLatin1Char('0'));
            label.rect = QRectF(item.left, item.top, item.width, item.height);
            label.text = item.capitals ? filled.value().at(item.index).toUpper() : filled.value().at(item.index);
            // Only a font with a legacy encoding keeps its own name; the others are replaced by
            // Times New Roman.
            const bool legacy = report::legacyEncodingOf(item.fontName) != report::LegacyEncoding::None;
            label.font.family = legacy ? item.fontName : QStringLiteral("Times New Roman");
            label.font.size = item.fontSize;
            label.font.bold = item.bold;
            label.font.italic = item.italic;
            label.align = report::HAlign::Center;
            label.wordWrap = false;
            detail.add(std::move(label));
        }
        def.detailRows.push_back(std::move(detail));
    }
    auto out = std::make_unique<report::Report>(std::move(def));
    // Captures db by reference, so the database must outlive the report. Encodings other than VNI
    // are converted as ABC.
    out->setLegacyEncoder([&db](report::LegacyEncoding encoding, const QString &text) {
        const core::Config config(db, QString());
        return encoding == report::LegacyEncoding::Vni ? core::UnicodeToVNI(text, &config)
                                                       : core::UnicodeToABC(text, &config);
    });
    return out;
}

core::Status showDiplomas(shell::FormHost &host, int templateId, const QStringList &codes, const QString &placeLine)
{
    auto built = rptVanBang(host.database(), templateId, codes, placeLine);
    if (!built.ok())
        return built.error();
    auto *preview = new shell::ReportPreviewWindow(host);
    preview->setReport(std::move(built.value()));
    host.ShowChild(preview, QString::fromUtf8("In bằng"));
    return {};
}

} // namespace records
