// Shows the main window over the small school, for a look at it or a screenshot:
//   shell_ui_preview [menu file] [--grab file.png] [--seconds n] [--child] [--skin]
// With --grab the window draws itself into the file after the pause and the program ends.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

#include "core/inifile.h"
#include "shell/ui/childwindow.h"
#include "shell/ui/commandbar.h"
#include "shell/ui/udeMain.h"
#include "tests/shell/ui/shelltestenv.h"

namespace {

// The window that the preview opens for ql_sv: a toolbar and a grid of students read from the
// preview's database. It gives the child area something real to draw.
class StudentList final : public shell::ChildWindow
{
public:
    explicit StudentList(shell::FormHost &host)
        : ChildWindow(host, QStringLiteral("hososv"))
    {
        setWindowTitle(QStringLiteral("Danh sách sinh viên"));
        m_grid = new QTableWidget(this);
        formLayout()->addWidget(m_grid);
    }

protected:
    void onLoad() override
    {
        AddFormMenu(windowTitle());
        // The command is plain ASCII, but the captions hold Vietnamese letters and must be read as
        // UTF-8. A needs value of 0 asks for no right.
        auto add = [this](const char *command, const char *caption, int icon, int needs) {
            shell::ToolSpec spec;
            spec.command = QString::fromLatin1(command);
            spec.caption = QString::fromUtf8(caption);
            spec.icon = icon;
            spec.rightsNeeded = needs;
            spec.captionShown = true;
            AddFormTool(spec);
        };
        add("refresh", "Làm mới", 1, 0);
        add("new", "Thêm mới", 2, 2);
        add("save", "Lưu", 3, 2);
        add("del", "Xóa", 4, 4);
        add("print", "In danh sách", 5, 8);
        auto rows = host().database().query(QStringLiteral("SELECT MaHS, HoTen, NgaySinh FROM udeHosoSV ORDER BY MaHS"));
        m_grid->setColumnCount(3);
        m_grid->setHorizontalHeaderLabels({QStringLiteral("Mã HS"), QStringLiteral("Họ tên"), QStringLiteral("Ngày sinh")});
        // A failed query leaves the three headings over an empty grid, so the window still opens.
        if (rows.ok()) {
            m_grid->setRowCount(rows.value().size());
            for (int r = 0; r < rows.value().size(); ++r) {
                for (int c = 0; c < 3; ++c)
                    m_grid->setItem(r, c, new QTableWidgetItem(rows.value().value(r, c).toString()));
            }
        }
        m_grid->horizontalHeader()->setStretchLastSection(true);
        m_grid->setColumnWidth(1, 220);
    }

    // The buttons are there for the look; a click on one changes nothing.
    core::Status DoToolBar(const QString &, bool, const QString &) override { return {}; }

private:
    // Not owned through this pointer: the window is the grid's parent and deletes it.
    QTableWidget *m_grid;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString menuFile;
    QString grab;
    int seconds = 0;
    bool child = false;
    bool skin = false;
    const QStringList args = app.arguments().mid(1);
    // An option with a value moves i past it, so that the value is not read as the menu file. Of
    // several plain arguments the last one wins.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--grab") && i + 1 < args.size())
            grab = args.at(++i);
        else if (args.at(i) == QStringLiteral("--seconds") && i + 1 < args.size())
            seconds = args.at(++i).toInt();
        else if (args.at(i) == QStringLiteral("--child"))
            child = true;
        else if (args.at(i) == QStringLiteral("--skin"))
            skin = true;
        else
            menuFile = args.at(i);
    }

    shell_ui_test::ShellEnv env(core::Engine::Sqlite);
    if (!env.ok())
        return 1;
    if (!menuFile.isEmpty()) {
        // The environment has already written its small menu here, and QFile::copy refuses to
        // overwrite an existing file, so the old one must go first.
        QFile::remove(env.menuPath());
        QFile::copy(menuFile, env.menuPath());
    }
    // These settings go into the file whose path env.context() hands over, so they are written
    // before the main window is built.
    core::IniFile ini(env.iniPath());
    (void)ini.save(QStringLiteral("Position"), QStringLiteral("leftpan"), QStringLiteral("0"));
    // Xvfb has no window manager to maximise the window: give it the screen's size.
    (void)ini.save(QStringLiteral("Position"), QStringLiteral("state"), QStringLiteral("0"));
    (void)ini.save(QStringLiteral("Position"), QStringLiteral("width"), QStringLiteral("19200"));
    (void)ini.save(QStringLiteral("Position"), QStringLiteral("height"), QStringLiteral("12000"));
    (void)ini.save(QStringLiteral("Option"), QStringLiteral("khoidongnodetree"), QStringLiteral("lo1010124A11"));

    std::unique_ptr<shell::udeMain> main;
    // The handler is registered while main is still null. It holds a reference to the pointer, not
    // its value, and follows it when the command runs, after the window has been made.
    env.registry().add(QStringLiteral("ql_sv"), [&main](const shell::CommandContext &context) {
        (new StudentList(*main))->open(context);
        return core::Status();
    });
    shell::MainContext context = env.context();
    // The look is changed in the local context before the main window is constructed from it.
    if (skin) {
        context.appearance.DefaultLook = false;
        context.appearance.SkinColorStyle = 12;
        context.appearance.MenuStyle = 3;
    }
    main = std::make_unique<shell::udeMain>(context);
    main->show();
    if (child)
        main->commandBar().click(QStringLiteral("ql_sv"));

    if (seconds > 0 || !grab.isEmpty()) {
        // Without --seconds a grab still waits one second, as max(0, 1) * 1000 gives 1000 ms, so
        // the event loop can lay out and paint the window first. Capturing the locals by reference
        // works because app.exec() below runs while they are alive, and the timer is dropped if
        // the window is destroyed earlier.
        QTimer::singleShot(std::max(seconds, 1) * 1000, main.get(), [&] {
            if (!grab.isEmpty())
                main->grab().save(grab);
            main->close();
            app.quit();
        });
    }
    return app.exec();
}
