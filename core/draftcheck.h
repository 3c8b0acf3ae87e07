#pragma once

#include <QList>
#include <QString>

namespace core {

// One thing a money document stored under a draft's key holds otherwise than the form that is saved again under
// that key: what it is, its text as stored and as the form holds it.
struct DraftDifference
{
    QString what;
    QString stored;
    QString form;
};
using DraftDifferences = QList<DraftDifference>;

// Adds a difference when the two texts differ.
void noteDifference(DraftDifferences &to, const QString &what, const QString &stored, const QString &form);

// The question a window asks when a draft saved again finds a stored document under its key that differs from the
// form: the document (storedName, "Phiếu chi KC01/1"), each difference on its own line, and the two answers (Yes
// saves the form's difference into the stored document, No keeps the stored document and shows it).
QString draftDifferenceQuestion(const QString &storedName, const DraftDifferences &differences);

} // namespace core
