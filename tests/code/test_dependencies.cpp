// Which way the program's folders depend: the includes of each folder's sources and the libraries its CMake file
// links, checked against the allowed arrows (the picture in docs/ARCHITECTURE.md).

#include <functional>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral(TAMIVO_SOURCE_DIR);

// The program's libraries by folder ("fees" the rules, "fees/ui" the windows) and what each may use directly.
// Whatever a used library may use, the user may use too; nothing else.
const QHash<QString, QStringList> &allowedArrows()
{
    static const QHash<QString, QStringList> arrows {
        {QStringLiteral("core"), {}},
        {QStringLiteral("grid"), {QStringLiteral("core")}},
        {QStringLiteral("reportlib"), {QStringLiteral("grid"), QStringLiteral("core")}},
        {QStringLiteral("shell"), {QStringLiteral("core")}},
        {QStringLiteral("fees"), {QStringLiteral("core")}},
        {QStringLiteral("records"), {QStringLiteral("fees"), QStringLiteral("core")}},
        {QStringLiteral("stock_cash"), {QStringLiteral("fees"), QStringLiteral("core")}},
        {QStringLiteral("payroll"), {QStringLiteral("core")}},
        {QStringLiteral("core/ui"), {QStringLiteral("core")}},
        {QStringLiteral("grid/ui"), {QStringLiteral("grid"), QStringLiteral("core/ui")}},
        {QStringLiteral("reportlib/ui"), {QStringLiteral("reportlib")}},
        {QStringLiteral("shell/ui"),
         {QStringLiteral("shell"), QStringLiteral("grid/ui"), QStringLiteral("core/ui"), QStringLiteral("reportlib/ui")}},
        {QStringLiteral("fees/ui"),
         {QStringLiteral("fees"), QStringLiteral("shell/ui"), QStringLiteral("grid/ui"), QStringLiteral("core/ui")}},
        {QStringLiteral("records/ui"),
         {QStringLiteral("records"), QStringLiteral("shell/ui"), QStringLiteral("grid/ui"), QStringLiteral("core/ui")}},
        {QStringLiteral("stock_cash/ui"),
         {QStringLiteral("stock_cash"), QStringLiteral("shell/ui"), QStringLiteral("grid/ui"), QStringLiteral("core/ui")}},
        {QStringLiteral("payroll/ui"),
         {QStringLiteral("payroll"), QStringLiteral("shell/ui"), QStringLiteral("grid/ui"), QStringLiteral("core/ui")}},
        {QStringLiteral("app"),
         {QStringLiteral("fees/ui"), QStringLiteral("records/ui"), QStringLiteral("stock_cash/ui"),
          QStringLiteral("payroll/ui"), QStringLiteral("shell/ui")}},
        {QStringLiteral("tools"), {QStringLiteral("stock_cash"), QStringLiteral("fees"), QStringLiteral("shell"), QStringLiteral("core")}},
    };
    return arrows;
}

// What a folder may use: its arrows and, through them, theirs.
QSet<QString> reachable(const QString &folder)
{
    QSet<QString> seen;
    QStringList todo = allowedArrows().value(folder);
    while (!todo.isEmpty()) {
        const QString next = todo.takeLast();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        todo << allowedArrows().value(next);
    }
    return seen;
}

// The library folder a source path belongs to ("fees/ui/HP_Thang.cpp" -> "fees/ui", "reportlib/engine/x.h" ->
// "reportlib"); empty for a path outside the program's libraries.
QString folderOf(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() < 2 || !allowedArrows().contains(parts.first()))
        return {};
    if (parts.size() > 2 && parts.at(1) == QLatin1String("ui"))
        return parts.first() + QStringLiteral("/ui");
    return parts.first();
}

bool isRulesFolder(const QString &folder)
{
    return !folder.endsWith(QLatin1String("/ui")) && folder != QLatin1String("app");
}

struct Include
{
    QString file;   // the including source, relative to the source root
    int line = 0;
    QString from;   // its folder
    QString to;     // the included header's folder
};

// The includes of one source's text that reach another program folder's header, in either form: "…" or <…>.
QList<Include> crossIncludesOf(const QString &relative, const QString &text)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*(?:\"([^\"]+)\"|<([^>]+)>)"));
    QList<Include> out;
    const QString from = folderOf(relative);
    if (from.isEmpty())
        return out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = include.match(lines.at(i));
        if (!m.hasMatch())
            continue;
        const QString to = folderOf(m.hasCaptured(1) ? m.captured(1) : m.captured(2));
        if (!to.isEmpty() && to != from)
            out.append({relative, i + 1, from, to});
    }
    return out;
}

// Every include of one program folder's header by another folder's source.
QList<Include> crossIncludes()
{
    QList<Include> out;
    for (const QString &top : allowedArrows().keys()) {
        if (top.contains(QLatin1Char('/')))
            continue;   // a ui/ folder is read with its parent
        QDirIterator it(kRoot + QLatin1Char('/') + top, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(kRoot.size() + 1);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            out << crossIncludesOf(relative, QString::fromUtf8(file.readAll()));
        }
    }
    return out;
}

// A library target's folder; empty for targets outside the program (Qt, third-party libraries, tests).
QString folderOfTarget(const QString &target)
{
    static const QHash<QString, QString> special {
        {QStringLiteral("TamivoRpt"), QStringLiteral("reportlib")}, {QStringLiteral("app_wiring"), QStringLiteral("app")},
        {QStringLiteral("tamivo"), QStringLiteral("app")},         {QStringLiteral("demoschool"), QStringLiteral("tools")},
        {QStringLiteral("tamivo_demo"), QStringLiteral("tools")},
    };
    if (special.contains(target))
        return special.value(target);
    if (target.endsWith(QLatin1String("_ui"))) {
        const QString folder = target.chopped(3);
        return allowedArrows().contains(folder) ? folder + QStringLiteral("/ui") : QString();
    }
    return allowedArrows().contains(target) ? target : QString();
}

struct Link
{
    QString file;   // the CMake file
    QString from;
    QString to;
};

// The program libraries each program target links (target_link_libraries of the folders' CMake files).
QList<Link> programLinks()
{
    static const QRegularExpression call(QStringLiteral("target_link_libraries\\s*\\(([^)]*)\\)"));
    QList<Link> out;
    for (const QString &folder : allowedArrows().keys()) {
        const QString relative = folder + QStringLiteral("/CMakeLists.txt");
        QFile file(kRoot + QLatin1Char('/') + relative);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QStringList words = m.next().captured(1).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                 Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            const QString from = folderOfTarget(words.first());
            for (const QString &word : words.mid(1)) {
                const QString to = folderOfTarget(word);
                if (!from.isEmpty() && !to.isEmpty() && to != from)
                    out.append({relative, from, to});
            }
        }
    }
    return out;
}

// A cycle of the graph as "a -> b -> a", or empty.
QString findCycle(const QHash<QString, QSet<QString>> &graph)
{
    QHash<QString, int> state;   // 1 on the path, 2 done
    QStringList path;
    std::function<QString(const QString &)> visit = [&](const QString &node) -> QString {
        state[node] = 1;
        path << node;
        for (const QString &next : graph.value(node)) {
            if (state.value(next) == 1)
                return (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
            if (state.value(next) == 0) {
                const QString cycle = visit(next);
                if (!cycle.isEmpty())
                    return cycle;
            }
        }
        path.removeLast();
        state[node] = 2;
        return {};
    };
    QStringList nodes = graph.keys();
    nodes.sort();
    for (const QString &node : nodes) {
        if (state.value(node) == 0) {
            const QString cycle = visit(node);
            if (!cycle.isEmpty())
                return cycle;
        }
    }
    return {};
}

TEST(Dependencies, TheAllowedArrowsFormNoCycle)
{
    QHash<QString, QSet<QString>> graph;
    for (auto it = allowedArrows().cbegin(); it != allowedArrows().cend(); ++it)
        graph[it.key()] = QSet<QString>(it.value().cbegin(), it.value().cend());
    const QString cycle = findCycle(graph);
    EXPECT_TRUE(cycle.isEmpty()) << cycle.toStdString();
}

TEST(Dependencies, SourcesAndLinksAreFound)
{
    EXPECT_GT(crossIncludes().size(), 100);
    EXPECT_GT(programLinks().size(), 20);
}

// A rules library holds no widgets: it never includes a header of a ui/ folder.
TEST(Dependencies, NoRulesLibraryIncludesAWindowsHeader)
{
    std::string found;
    for (const Include &i : crossIncludes()) {
        if (isRulesFolder(i.from) && !isRulesFolder(i.to))
            found += "\n  " + i.file.toStdString() + ":" + std::to_string(i.line) + " includes " + i.to.toStdString();
    }
    EXPECT_TRUE(found.empty()) << "a rules library includes a windows header:" << found;
}

// The reader sees an include in either form, with blanks after the hash, and nothing else: a planted include
// of a windows header in a rules file is found whether written "…" or <…>.
TEST(Dependencies, IncludesAreReadInBothForms)
{
    struct Case
    {
        QString line;
        QString to;   // the folder found, or empty for none
    };
    const QList<Case> cases {
        {QStringLiteral("#include \"fees/ui/feeswindows.h\""), QStringLiteral("fees/ui")},
        {QStringLiteral("#include <fees/ui/feeswindows.h>"), QStringLiteral("fees/ui")},
        {QStringLiteral("  #  include <shell/ui/formhost.h>"), QStringLiteral("shell/ui")},
        {QStringLiteral("#include <core/database.h>"), QStringLiteral("core")},
        {QStringLiteral("#include \"receiptsave.h\""), QString()},
        {QStringLiteral("#include <records/catalogue.h>  // a comment"), QStringLiteral("records")},
        {QStringLiteral("#include <QString>"), QString()},
        {QStringLiteral("#include <gtest/gtest.h>"), QString()},
        {QStringLiteral("// #include <fees/ui/feeswindows.h>"), QString()},
    };
    for (const Case &c : cases) {
        const QString text = QStringLiteral("#pragma once\n\n") + c.line + QStringLiteral("\n");
        const QList<Include> found = crossIncludesOf(QStringLiteral("grid/planted.h"), text);
        if (c.to.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << c.line.toStdString();
            continue;
        }
        ASSERT_EQ(found.size(), 1) << c.line.toStdString();
        EXPECT_EQ(found.first().to, c.to) << c.line.toStdString();
        EXPECT_EQ(found.first().line, 3);
        EXPECT_EQ(found.first().from, QStringLiteral("grid"));
    }
}

// The folders include one another only along the allowed arrows, and so in no cycle.
TEST(Dependencies, IncludesFollowTheAllowedArrowsAndFormNoCycle)
{
    QHash<QString, QSet<QString>> graph;
    std::string outside;
    for (const Include &i : crossIncludes()) {
        graph[i.from].insert(i.to);
        if (!reachable(i.from).contains(i.to))
            outside += "\n  " + i.file.toStdString() + ":" + std::to_string(i.line) + ": " + i.from.toStdString()
                + " -> " + i.to.toStdString();
    }
    EXPECT_TRUE(outside.empty()) << "includes outside the allowed arrows:" << outside;
    const QString cycle = findCycle(graph);
    EXPECT_TRUE(cycle.isEmpty()) << "the folders' includes form a cycle: " << cycle.toStdString();
}

// The CMake files link along the same arrows: no library links one its folder may not use.
TEST(Dependencies, LinksFollowTheAllowedArrows)
{
    std::string outside;
    for (const Link &l : programLinks()) {
        if (!reachable(l.from).contains(l.to))
            outside += "\n  " + l.file.toStdString() + ": " + l.from.toStdString() + " -> " + l.to.toStdString();
    }
    EXPECT_TRUE(outside.empty()) << "links outside the allowed arrows:" << outside;
}

// The rules libraries that hold no Qt Gui: they, and every program library they link, link neither Qt Gui nor a
// library above it, and their sources include no Qt Gui header: they hand their sheets and lists to their
// windows as values, which the windows lay out in grids.
const QStringList kGuiFreeRules {QStringLiteral("core"),       QStringLiteral("shell"),   QStringLiteral("fees"),
                                  QStringLiteral("stock_cash"), QStringLiteral("payroll"), QStringLiteral("records")};

// The Qt modules a program library links directly, by folder ("grid" -> {"Qt6::Gui"}), and the program
// libraries it links; read from target_link_libraries of every program folder's CMake files.
struct LinkWords
{
    QHash<QString, QSet<QString>> qtModules;
    QHash<QString, QSet<QString>> libraries;
};

LinkWords linkWords()
{
    static const QRegularExpression call(QStringLiteral("target_link_libraries\\s*\\(([^)]*)\\)"));
    LinkWords out;
    for (const QString &folder : allowedArrows().keys()) {
        QFile file(kRoot + QLatin1Char('/') + folder + QStringLiteral("/CMakeLists.txt"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const QStringList words = m.next().captured(1).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                 Qt::SkipEmptyParts);
            const QString from = words.isEmpty() ? QString() : folderOfTarget(words.first());
            if (from.isEmpty())
                continue;
            for (const QString &word : words.mid(1)) {
                if (word.startsWith(QLatin1String("Qt6::")))
                    out.qtModules[from].insert(word);
                else if (const QString to = folderOfTarget(word); !to.isEmpty() && to != from)
                    out.libraries[from].insert(to);
            }
        }
    }
    return out;
}

// Where folder reaches a Qt module that paints or shows ("fees -> grid: Qt6::Gui"), or empty.
QString guiLinkOf(const QString &folder, const LinkWords &links)
{
    static const QSet<QString> gui {QStringLiteral("Qt6::Gui"), QStringLiteral("Qt6::Widgets"),
                                    QStringLiteral("Qt6::PrintSupport"), QStringLiteral("Qt6::Charts"),
                                    QStringLiteral("Qt6::Test")};
    QStringList path {folder};
    QSet<QString> seen {folder};
    std::function<QString(const QString &)> visit = [&](const QString &at) -> QString {
        for (const QString &module : links.qtModules.value(at))
            if (gui.contains(module))
                return path.join(QStringLiteral(" -> ")) + QStringLiteral(": ") + module;
        for (const QString &next : links.libraries.value(at)) {
            if (seen.contains(next))
                continue;
            seen.insert(next);
            path << next;
            const QString found = visit(next);
            if (!found.isEmpty())
                return found;
            path.removeLast();
        }
        return {};
    };
    return visit(folder);
}

// The includes of Qt Gui headers in a rules folder's sources (not its ui/ folder), as "file:line <header>".
QStringList guiIncludesOf(const QString &folder)
{
    static const QRegularExpression include(QStringLiteral(
        "^\\s*#\\s*include\\s*[<\"](QtGui/\\w+|QColor|QFont|QFontMetrics\\w*|QBrush|QPen|QPixmap|QImage|QIcon|QPainter"
        "|QTextDocument|QTextCursor|QGuiApplication|QClipboard|QPalette|QKeySequence|QStandardItemModel|QValidator"
        "|QPageLayout|QPageSize|QTransform|QDesktopServices|QtWidgets/\\w+|QWidget)[>\"]"));
    QStringList out;
    QDirIterator it(kRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kRoot.size() + 1);
        if (folderOf(relative) != folder)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            if (const auto m = include.match(line); m.hasMatch())
                out << relative + QLatin1Char(':') + QString::number(number) + QLatin1Char(' ') + m.captured(1);
        }
    }
    return out;
}

// The Gui-free rules libraries link no Qt Gui, not even through a library they use, and include no Gui header.
TEST(Dependencies, GuiFreeRulesLibrariesLinkAndIncludeNoQtGui)
{
    const LinkWords links = linkWords();
    // The reading finds what is there: the grid model's library paints.
    ASSERT_FALSE(guiLinkOf(QStringLiteral("grid"), links).isEmpty());
    ASSERT_FALSE(guiLinkOf(QStringLiteral("records/ui"), links).isEmpty());
    for (const QString &folder : kGuiFreeRules) {
        const QString link = guiLinkOf(folder, links);
        EXPECT_TRUE(link.isEmpty()) << "a Gui-free rules library links Qt Gui: " << link.toStdString();
        const QStringList includes = guiIncludesOf(folder);
        EXPECT_TRUE(includes.isEmpty()) << "a Gui-free rules library includes Qt Gui: "
                                        << includes.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
