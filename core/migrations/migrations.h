#pragma once

#include <QStringList>

namespace core::migrations {

QStringList m001Foundation();
QStringList m002Records();
QStringList m003Fees();
QStringList m004Metadata();
QStringList m005FeeSetup();
QStringList m006RoomsLayouts();
QStringList m009ServicePosting();
QStringList m010Receipts();
QStringList m012CashBookCode();
QStringList m013ListTemplates();
QStringList m019SavedLists();
QStringList m023CardsDiplomas();

} // namespace core::migrations
