#include "core/ui/vietnamese.h"

#include <algorithm>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

namespace core {

namespace {

// The columns of Qt's file model that it writes in the machine's locale (QLocale::system()), whatever the
// program's own: sizes and dates, written again in the program's locale.
enum FileColumn : int { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// What a date and time of the file list takes, "28/12/2026 23:59" in the program's locale, with the cell's margins.
int dateColumnWidth(const QTreeView &view)
{
    const QString widest = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    return view.fontMetrics().horizontalAdvance(widest) + 2 * margin + view.fontMetrics().averageCharWidth() * 2;
}

class FileDialogTexts final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()
            || (index.column() != DateColumn && index.column() != SizeColumn))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == DateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        if (files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return QLocale().formattedDataSize(files->size(source));
    }
};

// Gives every file dialog of Qt's own (not the desktop's) the program's dates and sizes before it first shows;
// as it shows, each detail column becomes at least as wide as its Vietnamese caption ("Kích thước": Qt sizes the
// columns for English captions).
class FileDialogWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            auto *dialog = qobject_cast<QFileDialog *>(watched);
            if (dialog && !dialog->proxyModel())
                dialog->setProxyModel(new FileDialogTexts(dialog));
        } else if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
                for (QTreeView *view : dialog->findChildren<QTreeView *>()) {
                    QHeaderView *header = view->header();
                    for (int i = 0; i < header->count(); ++i) {
                        int wanted = header->sectionSizeHint(i);
                        // The date column holds a date and a time of the program's form: room for the widest.
                        if (i == DateColumn)
                            wanted = std::max(wanted, dateColumnWidth(*view));
                        if (header->sectionSize(i) < wanted)
                            header->resizeSection(i, wanted);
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
        if (qobject_cast<QApplication *>(app))
            app->installEventFilter(new FileDialogWatch(app));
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
