#pragma once

#include <memory>

#include <QList>
#include <QString>

#include "core/databasefwd.h"
#include "core/result.h"
#include "records/cards.h"

namespace report {
class Report;
}

namespace shell {
class FormHost;
}

namespace records {

// The student card report "TheSVNew": A4 portrait, two cards a row (each with frame, header lines, picture,
// title, name, birth date, class, place-and-date line, signer and barcode). An odd count leaves the last
// right card framed with its fixed texts but without data.
struct CardTexts
{
    cards::CardHeader header;
    QString dateLine;  // the reports' place-and-date line
};

std::unique_ptr<report::Report> TheSVNew(const QList<cards::CardData> &cards, const CardTexts &texts);

// SetupCodes and the data: the cards of the comma-separated code list, read with their header and photos.
core::Result<std::unique_ptr<report::Report>> buildCardReport(core::Database &db, const QString &codeList,
                                                              const QString &dateLine);

// "ql_the" / "clip_the": the cards in a new preview window titled "In Thẻ", caption "In thẻ".
core::Status showCards(shell::FormHost &host, const QString &codeList, const QString &dateLine);

} // namespace records
