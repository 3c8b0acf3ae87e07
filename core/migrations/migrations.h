#pragma once

#include <QStringList>

namespace core::migrations {

QStringList m001Foundation();
QStringList m002Records();

} // namespace core::migrations
