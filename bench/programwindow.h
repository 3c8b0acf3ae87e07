#pragma once

#include <memory>

#include <QString>

namespace core {
class Database;
class MessageRecorder;
} // namespace core

namespace shell {
class ChildWindow;
class udeMain;
} // namespace shell

// The assembled program (app::buildMainWindow, as main() builds it) over a database a benchmark made, with the
// administrator logged in and the main window shown on the offscreen platform. A benchmark opens a window as its
// ribbon item does and loads it as a click on its tool does, so it measures what the user waits for: the window's
// own read, its columns, totals and fitting.
namespace benchbase {

class ProgramWindow
{
public:
    explicit ProgramWindow(core::Database &db);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow &) = delete;
    ProgramWindow &operator=(const ProgramWindow &) = delete;

    bool ok() const;
    shell::udeMain &main();
    // The messages the program has shown, each answered by itself.
    core::MessageRecorder &messages();

    // Selects the tree's node ("ro1" the school, "ko" + a major's code, "lo" + a class's code) as a click does;
    // false when the tree has no such node.
    bool selectNode(const QString &nodeKey);
    // Opens the window of a command key through the router, as its ribbon item does; the active form then,
    // nullptr when none opened.
    shell::ChildWindow *open(const QString &key);
    // Clicks the tool of the form's tool bar whose command key is command; false when the bar has no such button.
    bool clickTool(shell::ChildWindow &form, const QString &command);
    // Clicks the tool as clickTool does and returns the seconds from the button's release to the end of the tool's
    // run, the layouts it posted included: what the window's load takes. The button's repaint as it goes down, and
    // the one Qt makes after the tool has run (which paints every part of the window the tool changed) are left out,
    // as are the paints posted; settle() runs those afterwards. -1 when the bar has no such button.
    double timeToolClick(shell::ChildWindow &form, const QString &command);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Lets posted events and deferred deletes run.
void settle();

} // namespace benchbase
