/*
 * Builds a printable report of student cards, two to a row, and opens it in a preview window.
 * showCards calls buildCardReport, which reads the organisation, the card header and the cards in
 * turn and passes them to TheSVNew; that lays out each pair through addCard, with one fixed set of
 * positions for the left card and one for the right. Texts and photos are copied into the report's
 * items while it is built. An error in a reading step goes back to the caller before a window
 * exists.
 */
#include "records/ui/TheSVNew.h"

#include <QImageReader>

#include "core/config.h"
#include "core/database.h"
#include "core/photos.h"
#include "core/startup.h"
#include "reportlib/engine/report.h"
#include "reportlib/ui/udeRptPrev.h"
#include "shell/ui/formhost.h"
#include "shell/ui/reportpreview.h"

namespace records {

namespace {

using report::HAlign;
using report::ItemKind;
using report::ReportItem;
using report::Section;

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kTitle = QString::fromUtf8("In Thẻ");
const QString kCaption = QString::fromUtf8("In thẻ");
// The frame ends at 135 + 3600 = 3735, which leaves 180 twips below it. Four rows take 15660 of
// the roughly 16838 twips of the page height set below and a fifth does not fit, so a page holds
// at most eight cards.
constexpr double kRowHeight = 3915;  // a card row: the frame's top and height, and a gap

// Positions (left, top, width, height in twips) of one card's elements; the right card has its own.
struct Box
{
    double left, top, width, height;
    QRectF rect() const { return {left, top, width, height}; }
};

// kLeft and kRight fill these members by position, so a member that is moved or inserted here
// needs the same change in both tables.
struct CardLayout
{
    Box frame, upper, lower, picture, title, name, birthCaption, birth, classCaption, className, dateLine, signer,
        barcode;
};

const CardLayout kLeft {
    {0, 135, 5175, 3600},     {90, 135, 5085, 315},     {90, 450, 5085, 225},    {90, 765, 1395, 1755},
    {1620, 765, 3555, 450},   {1620, 1260, 3555, 360},  {1620, 1620, 855, 360},  {2475, 1620, 1305, 360},
    {3870, 1620, 405, 360},   {4275, 1620, 855, 360},   {2295, 1980, 2880, 315}, {2925, 2295, 1485, 360},
    {90, 2610, 1395, 360},
};

// The left card moved 5355 twips to the right, as with the name box: 1620 + 5355 = 6975. The birth
// date box is narrower, however, and the signer and barcode boxes are placed on their own, so this
// table cannot be worked out from kLeft.
const CardLayout kRight {
    {5355, 135, 5175, 3600},  {5445, 135, 5085, 315},   {5445, 450, 5085, 225},  {5445, 765, 1395, 1755},
    {6975, 765, 3555, 450},   {6975, 1260, 3555, 360},  {6975, 1620, 855, 360},  {7830, 1620, 1080, 360},
    {9225, 1620, 405, 360},   {9630, 1620, 855, 360},   {7650, 1980, 2880, 315}, {8415, 2295, 1485, 360},
    {5490, 2565, 1350, 405},
};

// Adds a one-line label and returns the item that add gives back, so that a caller can set what
// has no parameter here, such as colour or italics. The callers below use the reference at once,
// before the next item is added.
ReportItem &text(Section &section, const QString &name, const Box &box, const QString &value, double size,
                 bool bold = false, HAlign align = HAlign::Left)
{
    ReportItem item;
    item.kind = ItemKind::Label;
    item.name = name;
    item.rect = box.rect();
    item.text = value;
    item.font.size = size;
    item.font.bold = bold;
    item.align = align;
    item.wordWrap = false;
    return section.add(std::move(item));
}

// The side, "L" or "R", ends each item's name and so keeps the two cards of a row apart. A null
// card still gets its frame, headings and captions, with the values empty and without photo or
// barcode.
void addCard(Section &section, const CardLayout &at, const QString &side, const cards::CardData *card,
             const CardTexts &texts)
{
    ReportItem frame;
    frame.kind = ItemKind::Box;
    frame.name = QStringLiteral("Shape") + side;
    frame.rect = at.frame.rect();
    frame.lineWidth = 15;
    section.add(std::move(frame));
    text(section, QStringLiteral("lblTren") + side, at.upper, texts.header.upper, 9, true, HAlign::Center);
    text(section, QStringLiteral("lblDuoi") + side, at.lower, texts.header.lower, 8, true, HAlign::Center);
    ReportItem picture;
    picture.kind = ItemKind::Picture;
    picture.name = QStringLiteral("Anh") + side;
    picture.rect = at.picture.rect();
    picture.borders = report::Borders::all();
    // The photo is loaded now, not at print time. A file that Qt cannot read gives a null image
    // and no error, so the card is still built.
    if (card && !card->photoPath.isEmpty())
        picture.image = QImageReader(card->photoPath).read();
    section.add(std::move(picture));
    text(section, QStringLiteral("lblTitle") + side, at.title, s("THẺ HỌC SINH"), 16, true, HAlign::Center)
        .foreColor = QColor(0, 0, 160);
    text(section, QStringLiteral("txtHoten") + side, at.name, card ? card->name : QString(), 12, true, HAlign::Center);
    text(section, QStringLiteral("lblNgaySinh") + side, at.birthCaption, s("Ngày sinh:"), 9);
    text(section, QStringLiteral("txtNgaySinh") + side, at.birth, card ? card->birthDate : QString(), 10, true);
    text(section, QStringLiteral("lblLop") + side, at.classCaption, s("Lớp:"), 9);
    text(section, QStringLiteral("txtLop") + side, at.className, card ? card->className : QString(), 7);
    text(section, QStringLiteral("lblNgay") + side, at.dateLine, texts.dateLine, 9, false, HAlign::Center)
        .font.italic = true;
    text(section, QStringLiteral("lblKy") + side, at.signer, s("HIỆU TRƯỞNG"), 10, true, HAlign::Center);
    // A card without a name gets no barcode, even if it has a code.
    if (card && !card->name.isEmpty()) {
        const cards::CardBarcode code = cards::cardBarcode(card->code);
        ReportItem bar;
        bar.kind = ItemKind::Barcode;
        bar.name = QStringLiteral("Barcode") + side;
        bar.rect = at.barcode.rect();
        bar.text = code.text;
        // The symbology has to follow the flag that came with the text, since EAN-13 takes only
        // digits of a fixed length while Code 128 also takes letters.
        bar.symbology = code.ean13 ? report::BarcodeSymbology::Ean13 : report::BarcodeSymbology::Code128;
        section.add(std::move(bar));
    }
}

} // namespace

std::unique_ptr<report::Report> TheSVNew(const QList<cards::CardData> &cards, const CardTexts &texts)
{
    report::ReportDefinition def;
    def.documentName = kTitle;
    def.page.paperCode = QStringLiteral("90");
    def.page.paperSize = QSizeF(210 * report::kTwipsPerMm, 297 * report::kTwipsPerMm);
    def.page.landscape = false;
    def.page.margins = QMarginsF(550, 450, 400, 400);
    def.pageHeader.height = 0;
    def.pageFooter.height = 0;
    // Three cards make two rows: i = 0 takes cards 0 and 1, and i = 2 takes card 2 with a null
    // card on the right. An empty list makes a report without rows.
    for (qsizetype i = 0; i < cards.size(); i += 2) {
        Section row;
        row.height = kRowHeight;
        // The row keeps its set height whatever it holds, so the cards stay evenly spaced down the
        // sheet.
        row.growToFit = false;
        addCard(row, kLeft, QStringLiteral("L"), &cards.at(i), texts);
        addCard(row, kRight, QStringLiteral("R"), i + 1 < cards.size() ? &cards.at(i + 1) : nullptr, texts);
        def.detailRows.push_back(std::move(row));
    }
    return std::make_unique<report::Report>(std::move(def));
}

core::Result<std::unique_ptr<report::Report>> buildCardReport(core::Database &db, const QString &codeList,
                                                              const QString &dateLine)
{
    auto org = core::loadOrgIdentity(db);
    if (!org.ok())
        return org.error();
    auto header = cards::readCardHeader(db, org.value());
    if (!header.ok())
        return header.error();
    // The photo folder is given the address of this object, so it has to live until readCards has
    // returned.
    const core::Config config(db, QString());
    auto read = cards::readCards(db, cards::splitCodes(codeList), core::PhotoFolder(&config));
    if (!read.ok())
        return read.error();
    return TheSVNew(read.value(), CardTexts {header.value(), dateLine});
}

core::Status showCards(shell::FormHost &host, const QString &codeList, const QString &dateLine)
{
    auto built = buildCardReport(host.database(), codeList, dateLine);
    if (!built.ok())
        return built.error();
    // Created only once the report is built, so a failed read leaves no empty window behind.
    auto *preview = new shell::ReportPreviewWindow(host);
    preview->viewer()->setWindowTitle(kTitle);
    // The move hands the report over to the window; built holds a null pointer afterwards and must
    // not be used for it again.
    preview->setReport(std::move(built.value()));
    host.ShowChild(preview, kCaption);
    return {};
}

} // namespace records
