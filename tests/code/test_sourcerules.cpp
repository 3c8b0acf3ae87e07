// Rules the program's own sources keep, checked by reading them.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "core/rowguard.h"

namespace {

const QString kRoot = QStringLiteral(TAMIVO_SOURCE_DIR);

// The program's folders: everything but the tests, the benchmarks and the build folders.
const QStringList kProgramFolders {QStringLiteral("app"),     QStringLiteral("core"),     QStringLiteral("fees"),
                                   QStringLiteral("grid"),    QStringLiteral("payroll"),  QStringLiteral("records"),
                                   QStringLiteral("reportlib"), QStringLiteral("shell"), QStringLiteral("stock_cash"),
                                   QStringLiteral("tools")};

struct Hit
{
    QString file;   // relative to the source root
    int line = 0;
    QString text;
};

// Every line of the program's C++ sources that matches pattern, but in the files listed as allowed.
QList<Hit> linesMatching(const QRegularExpression &pattern, const QStringList &allowed = {})
{
    QList<Hit> hits;
    for (const QString &folder : kProgramFolders) {
        QDirIterator it(kRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(kRoot.size() + 1);
            if (allowed.contains(relative))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int number = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++number;
                if (pattern.match(line).hasMatch())
                    hits.append({relative, number, line.trimmed()});
            }
        }
    }
    return hits;
}

std::string listed(const QList<Hit> &hits)
{
    std::string out;
    for (const Hit &h : hits)
        out += "\n  " + h.file.toStdString() + ":" + std::to_string(h.line) + ": " + h.text.toStdString();
    return out;
}

TEST(SourceRules, SourcesAreFound)
{
    EXPECT_FALSE(linesMatching(QRegularExpression(QStringLiteral("namespace core"))).isEmpty());
}

// Today and now come from core::today() and core::now(), which tests set; nothing else reads the machine's clock.
TEST(SourceRules, OnlyTheProgramsClockReadsTheMachinesClock)
{
    const QRegularExpression clockRead(QStringLiteral(
        "\\b(QDate::currentDate|QDateTime::currentDateTime(Utc)?|QTime::currentTime|QDateTime::currentM?Secs"
        "SinceEpoch|std::chrono::system_clock|\\btime\\(nullptr\\)|\\btime\\(NULL\\))"));
    const QList<Hit> hits = linesMatching(clockRead, {QStringLiteral("core/clock.cpp")});
    EXPECT_TRUE(hits.isEmpty()) << "read the clock through core/clock.h:" << listed(hits);
}

// The show and ask functions core/messages.h declares (ShowError, AskYesNo, …), read from the header itself so
// that a function added there is covered too.
QStringList showAndAskFunctions()
{
    QFile header(kRoot + QStringLiteral("/core/messages.h"));
    if (!header.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*(?:void|bool|int)\\s+((?:Show|Ask)\\w*)\\s*\\("), QRegularExpression::MultilineOption);
    QStringList names;
    auto it = declaration.globalMatch(QString::fromUtf8(header.readAll()));
    while (it.hasNext())
        names << it.next().captured(1);
    names.removeDuplicates();
    return names;
}

// A file of a windows library (a ui/ folder) or of the program's start (app/).
bool inWindowsOrApp(const QString &relative)
{
    return relative.startsWith(QStringLiteral("app/")) || relative.contains(QStringLiteral("/ui/"));
}

// A cast to the main window or to the other faces it has, or a cast of any host pointer: the host itself
// (host(), m_host, a FormHost *), the main window's services (mainWindowServices()), the window it shows in
// (hostWindow()) or the main window handed over as a widget (mainWindow).
const QRegularExpression &hostCast()
{
    static const QRegularExpression cast(QStringLiteral(
        "\\b(?:dynamic_cast|static_cast|qobject_cast|const_cast|reinterpret_cast)\\s*<(?:[^>]*\\b(?:udeMain|"
        "RouterHost|ProgressSink|FormHost|MainWindowServices)\\b|[^>]*>\\s*\\([^;]*\\b(?:\\w*[hH]ost\\w*|mainWindow\\w*)"
        "\\b)"));
    return cast;
}

// A window reaches the program through its shell::FormHost alone: no cast of the host to the main window or to
// the other faces the main window has, so that any host serves it.
TEST(SourceRules, NoWindowCastsItsHost)
{
    const QList<Hit> hits = linesMatching(hostCast());
    EXPECT_TRUE(hits.isEmpty()) << "ask the host (shell/ui/formhost.h) instead:" << listed(hits);
}

// The check catches a cast of the host whatever the cast's target and whichever way the host is reached.
TEST(SourceRules, HostCastsPlantedInASourceAreCaught)
{
    const QStringList caught {
        QStringLiteral("auto *main = qobject_cast<QMainWindow *>(host().hostWindow());"),
        QStringLiteral("auto *area = static_cast<QMdiArea *>(m_host.hostWindow()->centralWidget());"),
        QStringLiteral("if (auto *m = dynamic_cast<MyMain *>(&host())) {"),
        QStringLiteral("auto *m = dynamic_cast<SomeFace *>(m_host);"),
        QStringLiteral("auto *w = qobject_cast<QMainWindow *>(mainWindow);"),
        QStringLiteral("auto *m = reinterpret_cast<Main *>(formHost);"),
        QStringLiteral("auto &m = static_cast<shell::udeMain &>(host());"),
        QStringLiteral("auto *f = dynamic_cast<shell::FormHost *>(parentWidget());"),
        QStringLiteral("auto *p = dynamic_cast<core::ProgressSink *>(w);"),
        QStringLiteral("auto *main = static_cast<shell::udeMain *>(mainWindowServices());"),
        QStringLiteral("auto *frame = qobject_cast<QMainWindow *>(services->hostWindow());"),
        QStringLiteral("auto *m = dynamic_cast<Main *>(mainWindowServices);"),
        QStringLiteral("auto *s = dynamic_cast<shell::MainWindowServices *>(parentWidget());"),
    };
    const QStringList passed {
        QStringLiteral("auto *w = qobject_cast<ChildWindow *>(sender());"),
        QStringLiteral("const int n = static_cast<int>(rows.size());"),
        QStringLiteral("host().ShowChild(form, caption);"),
        QStringLiteral("QWidget *parent = shell::hostWindowOf(host());"),
        QStringLiteral("if (auto *mainServices = host().mainWindowServices())"),
    };
    for (const QString &line : caught)
        EXPECT_TRUE(hostCast().match(line).hasMatch()) << line.toStdString();
    for (const QString &line : passed)
        EXPECT_FALSE(hostCast().match(line).hasMatch()) << line.toStdString();
}

// What a file holds at the first match of pattern, for each file of the program's sources that has one; a match
// may span lines.
QList<Hit> filesMatching(const QRegularExpression &pattern)
{
    QList<Hit> hits;
    for (const QString &folder : kProgramFolders) {
        QDirIterator it(kRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            const QRegularExpressionMatch found = pattern.match(text);
            if (found.hasMatch())
                hits.append({path.mid(kRoot.size() + 1),
                             int(text.left(found.capturedStart()).count(QLatin1Char('\n'))) + 1,
                             found.captured().simplified()});
        }
    }
    return hits;
}

// A widget handed to a window's registration beside its host: a parameter of a register…Window(s) function or a
// member of the …WindowHooks it takes that is a widget, a tree or a main window.
const QRegularExpression &widgetBesideTheHost()
{
    static const QRegularExpression widget(QStringLiteral(
        "\\bregister\\w*Windows?\\s*\\([^)]*\\bQ\\w*(?:Widget|Window)\\b"
        "|\\bstruct\\s+\\w*WindowHooks\\s*\\{[^}]*\\bQ\\w*(?:Widget|Window)\\s*\\*"));
    return widget;
}

// Registration takes the host and nothing beside it: a dialog's owner, the tree or the main window come from the
// host's services (shell/ui/formhost.h), and the tree hears of changes through shell::SavedChanges.
TEST(SourceRules, RegistrationTakesNoWidgetBesideTheHost)
{
    const QList<Hit> hits = filesMatching(widgetBesideTheHost());
    EXPECT_TRUE(hits.isEmpty()) << "take what the window needs from the host:" << listed(hits);
}

TEST(SourceRules, AWidgetHandedToARegistrationIsCaught)
{
    const QStringList caught {
        QStringLiteral("void registerPayrollWindows(shell::CommandRegistry &registry, shell::FormHost &host, QWidget "
                       "*mainWindow);"),
        QStringLiteral("void registerRecordsWindows(shell::CommandRegistry &registry, shell::FormHost &host,\n"
                       "                            QTreeWidget *orgTree);"),
        QStringLiteral("void registerNoticeWindow(CommandRegistry &registry, FormHost &host, QMainWindow &main);"),
        QStringLiteral("struct FeeWindowHooks\n{\n    std::function<void()> basket;\n    QWidget *mainWindow = "
                       "nullptr;\n};"),
    };
    const QStringList passed {
        QStringLiteral("void registerPayrollWindows(shell::CommandRegistry &registry, shell::FormHost &host);"),
        QStringLiteral("core::Status registerFeeWindows(shell::CommandRegistry &registry, shell::FormHost &host, "
                       "FeeWindowHooks hooks);"),
        QStringLiteral("struct FeeWindowHooks\n{\n    std::function<QStringList *()> basket;\n};\nQWidget *owner;"),
        QStringLiteral("registerStockCashWindows(s.registry, *window);\nQWidget *w = nullptr;"),
    };
    for (const QString &text : caught)
        EXPECT_TRUE(widgetBesideTheHost().match(text).hasMatch()) << text.toStdString();
    for (const QString &text : passed)
        EXPECT_FALSE(widgetBesideTheHost().match(text).hasMatch()) << text.toStdString();
}

// A field kind written as its code ("202", "MDP", …) or a right bit as its number (rights & 2): the names in
// core/fieldkind.h and core/rightbits.h say which is meant.
const QRegularExpression &codeOfANamedKindOrBit()
{
    static const QRegularExpression code(QStringLiteral(
        "(?:QStringLiteral|QLatin1String|QString::fromLatin1)\\(\"(?:202|203|135|MNG|MDP|MTR|MDQ|COD)\"\\)"
        "|\\b\\w*[rR]ights?\\b(?:\\(\\))?\\s*&\\s*[248]\\b"));
    return code;
}

TEST(SourceRules, FieldKindsAndRightBitsAreWrittenByTheirNames)
{
    QList<Hit> hits;
    for (const Hit &h : linesMatching(codeOfANamedKindOrBit(),
                                      {QStringLiteral("core/fieldkind.h"), QStringLiteral("core/fieldkind.cpp"),
                                       QStringLiteral("core/rightbits.h")})) {
        if (!h.file.startsWith(QLatin1String("core/migrations/")))
            hits << h;
    }
    EXPECT_TRUE(hits.isEmpty()) << "name the kind (core/fieldkind.h) or the bit (core/rightbits.h):" << listed(hits);
}

TEST(SourceRules, AKindOrBitWrittenAsItsCodeIsCaught)
{
    const QStringList caught {
        QStringLiteral("m_grid.setColumnKind(m_cols.note, QStringLiteral(\"202\"));"),
        QStringLiteral("} else if (kind == QLatin1String(\"MDP\") || kind == QLatin1String(\"MTR\")) {"),
        QStringLiteral("grid.setEditable((rights & 2) != 0);"),
        QStringLiteral("grid.setEnableCopy((options.rights & 8) != 0 || options.isAdmin);"),
        QStringLiteral("m_grid->setEditable((formRights() & 8) != 0);"),
        QStringLiteral("if (m_userRight & 4)"),
    };
    const QStringList passed {
        QStringLiteral("m_grid.setColumnKind(m_cols.note, core::fieldkind::Text);"),
        QStringLiteral("grid.setEditable((rights & core::RightBit::Edit) != 0);"),
        QStringLiteral("return majorCode + year.right(2) + mark + QStringLiteral(\"11\");"),
        QStringLiteral("if (flags & 4)"),
    };
    for (const QString &line : caught)
        EXPECT_TRUE(codeOfANamedKindOrBit().match(line).hasMatch()) << line.toStdString();
    for (const QString &line : passed)
        EXPECT_FALSE(codeOfANamedKindOrBit().match(line).hasMatch()) << line.toStdString();
}

// Open lists learn of saved changes from shell::SavedChanges; no window calls another's method by its name.
TEST(SourceRules, NoWindowCallsAnotherByName)
{
    const QRegularExpression byName(QStringLiteral("invokeMethod\\s*\\([^,]+,\\s*\""));
    const QList<Hit> hits = linesMatching(byName);
    EXPECT_TRUE(hits.isEmpty()) << "announce the change through shell::SavedChanges:" << listed(hits);
}

// No window looks for another window, or for the tree's nodes, among the widgets: an open list learns of a change
// from shell::SavedChanges and reads itself again; the tree reads its classes again itself.
TEST(SourceRules, NoWindowWalksWidgetsForAnother)
{
    const QRegularExpression walk(
        QStringLiteral("findChildren\\s*<[^>]*\\b(ChildWindow|QTreeWidget|OrgTree)\\b|\\bQTreeWidgetItemIterator\\b"));
    const QList<Hit> hits = linesMatching(walk, {QStringLiteral("shell/ui/orgtree.cpp")});
    EXPECT_TRUE(hits.isEmpty()) << "subscribe to shell::SavedChanges instead:" << listed(hits);
}

// A statement that updates rows of a table whose rows count their writes (core::countsWrites) counts the write
// too, so that a window that read the rows before notices: it sets rowver, or takes core::countedWrite. The
// migrations before the rows counted and a statement that locks without writing (WHERE 0 = 1) are exempt.
TEST(SourceRules, UpdatesOfSharedRowsCountTheWrite)
{
    const QRegularExpression update(QStringLiteral("\\bUPDATE\\s+(\\w+)\\s+SET\\b"),
                                    QRegularExpression::CaseInsensitiveOption);
    // The statement's text: up to the end of its last literal, where the call's arguments begin.
    const QRegularExpression end(QStringLiteral("\"\\)\\s*[,;)]"));
    QList<Hit> hits;
    for (const QString &folder : kProgramFolders) {
        QDirIterator it(kRoot + QLatin1Char('/') + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(kRoot.size() + 1);
            if (relative.startsWith(QLatin1String("core/migrations/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = update.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch found = m.next();
                if (!core::countsWrites(found.captured(1)))
                    continue;
                const QRegularExpressionMatch closing = end.match(text, found.capturedStart());
                const qsizetype length = closing.hasMatch() ? closing.capturedEnd() - found.capturedStart() : 400;
                const QString statement = text.mid(found.capturedStart(), length);
                if (statement.contains(QLatin1String("rowver"), Qt::CaseInsensitive)
                    || statement.contains(QLatin1String("countedWrite")) || statement.contains(QLatin1String("0 = 1")))
                    continue;
                hits.append({relative, int(text.left(found.capturedStart()).count(QLatin1Char('\n'))) + 1,
                             statement.left(80).simplified()});
            }
        }
    }
    EXPECT_TRUE(hits.isEmpty()) << "count the write (rowver = rowver + 1, core::countedWrite):" << listed(hits);
}

// The state of a money document a window shows, as a window's member: its stamp, draft key, stored copy,
// removed lines, book range or id. The document of the rules holds these; the window holds the document.
const QRegularExpression &documentStateMember()
{
    static const QRegularExpression member(QStringLiteral(
        "^\\s*(?:[\\w:<>]+\\s+)+m_(?:id|draftKey|stamp|stamps|stored|removed|range|kind|stockVoucherId|creator|cash)\\s*[=;{]"
        "|^\\s*(?:core::)?(?:RowStamp|StoredVoucher|LinkedCash|ReceiptEntry|LuongThang)\\b[^(]*\\bm_\\w+\\s*[=;{]"));
    return member;
}

// The windows of the money documents (receipt, cash voucher, stock voucher, pay month) keep no state of the
// document among their members.
TEST(SourceRules, MoneyWindowsKeepNoDocumentStateOfTheirOwn)
{
    const QStringList windows {QStringLiteral("fees/ui/HP_udeThuHocPhi.h"), QStringLiteral("stock_cash/ui/NB_ThuChi.h"),
                               QStringLiteral("stock_cash/ui/DP_HangNhap.h"), QStringLiteral("payroll/ui/Luong_Thang.h")};
    QList<Hit> hits;
    for (const QString &relative : windows) {
        QFile file(kRoot + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            if (documentStateMember().match(line).hasMatch())
                hits.append({relative, number, line.trimmed()});
        }
    }
    EXPECT_TRUE(hits.isEmpty()) << "keep it in the document the window shows:" << listed(hits);
}

TEST(SourceRules, DocumentStateKeptByAWindowIsCaught)
{
    const QStringList caught {
        QStringLiteral("    qint64 m_id = 0;"),
        QStringLiteral("    core::RowStamp m_stamp;   // as loaded"),
        QStringLiteral("    QString m_draftKey;"),
        QStringLiteral("    StoredVoucher m_stored;"),
        QStringLiteral("    QList<qint64> m_removed;"),
        QStringLiteral("    fees::BookRange m_range;"),
    };
    const QStringList passed {
        QStringLiteral("    ReceiptDocument m_receipt;"),
        QStringLiteral("    std::unique_ptr<PayMonthDocument> m_document;"),
        QStringLiteral("    qint64 voucherId() const { return m_doc.id(); }"),
        QStringLiteral("    QLineEdit *m_number = nullptr;"),
    };
    for (const QString &line : caught)
        EXPECT_TRUE(documentStateMember().match(line).hasMatch()) << line.toStdString();
    for (const QString &line : passed)
        EXPECT_FALSE(documentStateMember().match(line).hasMatch()) << line.toStdString();
}

} // namespace

// Only the windows show a box or ask: the rules hand back what there is to say and the question to ask, so that
// they run without anyone to answer (a batch, a test) and each failure is shown once.
TEST(SourceRules, OnlyWindowsShowMessagesOrAsk)
{
    const QStringList functions = showAndAskFunctions();
    ASSERT_TRUE(functions.contains(QStringLiteral("ShowError"))) << functions.join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(functions.contains(QStringLiteral("AskYesNo")));
    // A call, or the message sink used directly; text after "//" is a comment and does not count.
    const QRegularExpression call(QStringLiteral("^(?:(?!//).)*(?:\\b(?:") + functions.join(QLatin1Char('|'))
                                  + QStringLiteral(")\\s*\\(|\\bshowMessageBox\\s*\\(|\\bmessageSink\\s*\\(\\s*\\)\\s*->)"));
    const QList<Hit> all
        = linesMatching(call, {QStringLiteral("core/messages.h"), QStringLiteral("core/messages.cpp")});
    QList<Hit> hits;
    for (const Hit &h : all) {
        if (!inWindowsOrApp(h.file))
            hits << h;
    }
    EXPECT_TRUE(hits.isEmpty()) << "show or ask only in ui/ and app/; rules return what to show:" << listed(hits);
}
