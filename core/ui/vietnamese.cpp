#include "core/ui/vietnamese.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

namespace core {

namespace {

// Qt sizes the file dialog's detail columns for English captions ("Size" gets the room of "128.88 GB"); as a
// file dialog shows, each column becomes at least as wide as its Vietnamese caption ("Kích thước").
class FileDialogColumns final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
                for (QTreeView *view : dialog->findChildren<QTreeView *>()) {
                    QHeaderView *header = view->header();
                    for (int i = 0; i < header->count(); ++i) {
                        if (header->sectionSize(i) < header->sectionSizeHint(i))
                            header->resizeSection(i, header->sectionSizeHint(i));
                    }
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool useVietnamese()
{
    static const bool loaded = [] {
        QLocale::setDefault(QLocale(QLocale::Vietnamese, QLocale::Vietnam));
        QCoreApplication *app = QCoreApplication::instance();
        app->installEventFilter(new FileDialogColumns(app));
        // Qt ships no Vietnamese; the program carries the texts of Qt's that it shows.
        auto *translator = new QTranslator(app);
        if (!translator->load(QStringLiteral(":/i18n/qt_vi.qm"))) {
            qWarning("The Vietnamese texts of the dialogs could not be loaded");
            return false;
        }
        return QCoreApplication::installTranslator(translator);
    }();
    return loaded;
}

} // namespace core
