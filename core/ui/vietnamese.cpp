#include "core/ui/vietnamese.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace core {

bool useVietnamese()
{
    static const bool loaded = [] {
        QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
        // Qt ships no Vietnamese; the program carries the texts of Qt's that it shows.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (!translator->load(QStringLiteral(":/i18n/qt_vi.qm"))) {
            qWarning("The Vietnamese texts of the dialogs could not be loaded");
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return loaded;
}

} // namespace core
