#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>

#include "core/appinfo.h"
#include "core/messages.h"
#include "core/ui/messagebox.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(core::ProductCode);
    QApplication::setApplicationVersion(core::AppVersion);

    core::WidgetMessageSink sink;
    core::setMessageSink(&sink);

    QMainWindow main;
    main.setWindowTitle(core::AppTitle());
    auto *mdi = new QMdiArea(&main);
    main.setCentralWidget(mdi);
    main.resize(1024, 700);
    main.show();
    return QApplication::exec();
}
