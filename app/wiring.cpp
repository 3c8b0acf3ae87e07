/*
 * Assembles the main window over the program's service objects and ties the subsystems together
 * with small functions. buildMainWindow fills the window's context from the logged-in state,
 * creates the window, then makes sets of hooks that let student, fee, staff and card windows reach
 * its basket, tree and status filter. Handlers go into the shared command registry under text
 * keys, and hooks read ticks, selection and basket when they are called, not when they are made.
 * The order matters: several hook sets borrow functions from the student set, so those copies are
 * taken before that set is moved into its own registration.
 */
#include "app/wiring.h"

#include <optional>

#include <QPointer>
#include <QSysInfo>

#include "core/activitylog.h"
#include "core/apppaths.h"
#include "core/database.h"
#include "core/inifile.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "core/recordfilter.h"
#include "core/startup.h"
#include "core/tenviet.h"
#include "core/utility.h"
#include "fees/ui/feeswindows.h"
#include "records/ui/ChuyenNhom.h"
#include "records/ui/recordcombos.h"
#include "records/ui/udeHoso.h"
#include "records/ui/recordswindows.h"
#include "records/ui/staffwindows.h"
#include "records/ui/cardwindows.h"
#include "records/ui/studentwindows.h"
#include "records/ui/udeTieuThuc.h"
#include "reportlib/clsReport.h"
#include "shell/commandregistry.h"
#include "shell/rights.h"
#include "shell/ui/about.h"
#include "shell/ui/adminwindows.h"
#include "shell/ui/backupwindows.h"
#include "shell/ui/basketpane.h"
#include "shell/ui/frmthongbao.h"
#include "shell/ui/udeBkup.h"
#include "shell/ui/orgtree.h"
#include "shell/ui/recordstatusfilter.h"
#include "shell/ui/udeMain.h"
#include "shell/upgradesteps.h"
#include "payroll/ui/payrollwindows.h"
#include "stock_cash/ui/rptPhapXuat.h"
#include "stock_cash/ui/stockcashwindows.h"
#include "fees/ui/HP_BHYT.h"
#include "fees/ui/HP_udeInHoaDon.h"
#include "records/ui/DoitacBrowse.h"
#include "records/ui/rptVanBang.h"
#include "shell/ui/a_mau.h"
#include "stock_cash/ui/DP_Thang.h"

namespace app {

namespace {

// Turns the yes or no of ShellOpen into a Status, so a command handler can return it as its own
// result with the address in the message.
core::Status openAddress(core::UtilityObject &utility, const QString &address)
{
    if (!utility.ShellOpen(address))
        return core::Error {-1, QStringLiteral("Không mở được trang ") + address};
    return {};
}

// The user, school and look are read from the state during this call, so the state has to be
// filled before the window is built.
shell::MainContext mainContext(Services &s)
{
    shell::MainContext context(s.db, s.log, s.registry, s.router, s.rights);
    context.user = s.state.user;
    context.org = s.state.org;
    context.appearance = s.state.appearance;
    context.referenceCache = &s.referenceCache;
    context.reportLibrary = &s.report;
    context.utility = &s.utility;
    // The hooks below capture pointers to the service objects rather than the parameter s, so they
    // depend on the lifetime of those objects and not on that of the Services struct.
    report::clsReport *report = &s.report;
    context.reportDateLine = [report](const QString &line) { report->set_CuoiBC(line); };
    context.reportLogo = [report](const QString &path) { report->set_GetLoGo(path); };
    core::Database *db = &s.db;
    context.upgrade = [db, utility = &s.utility] { runUpgrade(*db, utility); };
    // The window needs only success or failure, so what a successful backup returns is dropped
    // here.
    context.backup = [db](const QString &folder) -> core::Status {
        auto made = shell::BackupWithProgress(*db, folder, false, nullptr);
        if (!made.ok())
            return made.error();
        return {};
    };
    // The basket's commands run in the main window.
    return context;
}

// The rights of the command a basket tool stands for; a refusal is shown here.
std::optional<int> commandRights(shell::Rights &rights, const QString &key)
{
    auto access = rights.checkCommand(key);
    if (!access.ok()) {
        core::ShowError(access.error().message);
        return std::nullopt;
    }
    // A check that could not be made and a check that says no get different messages, but both end
    // as an empty optional, so callers stop on one test and show nothing more. On success the
    // number goes on to the window being opened as its rights.
    if (!access.value().allowed) {
        core::ShowKhongCoQuyen();
        return std::nullopt;
    }
    return access.value().rights;
}

// The addresses of the help keys: settings of the settings file, the product's own pages by default.
QString configuredAddress(const core::UtilityObject &utility, const char *key, const QString &fallback)
{
    // The fallback is applied twice on purpose: the read uses it for a missing key, and the next
    // line uses it for a key that is present but blank. A value of three spaces trims to nothing
    // and so gives the fallback.
    const QString address = utility.ReadIniValue(QStringLiteral("Options"), QLatin1String(key), fallback).trimmed();
    return address.isEmpty() ? fallback : address;
}

void registerProgramKeys(Services &s, shell::udeMain &window)
{
    core::UtilityObject *utility = &s.utility;
    s.registry.add(QStringLiteral("help_help"), [utility](const shell::CommandContext &) {
        return openAddress(*utility, configuredAddress(*utility, "DiaChiHuongDan", helpSiteAddress()));
    });
    s.registry.add(QStringLiteral("help_site"), [utility](const shell::CommandContext &) {
        return openAddress(*utility, configuredAddress(*utility, "DiaChiWeb", webSiteAddress()));
    });
    // The registry belongs to the services and outlives the window in main(), so these handlers
    // hold a guarded pointer. Once the window is gone they do nothing and still report success.
    QPointer<shell::udeMain> main(&window);
    s.registry.add(QStringLiteral("help_about"), [utility, main](const shell::CommandContext &) -> core::Status {
        if (!main)
            return {};
        auto *box = new shell::about(QSysInfo::prettyProductName(), [utility] {
            (void)openAddress(*utility, configuredAddress(*utility, "DiaChiWeb", webSiteAddress()));
        }, main);
        box->show();
        return {};
    });
    s.registry.add(QStringLiteral("toclipd"), [main](const shell::CommandContext &) -> core::Status {
        if (main)
            main->basketPane().AddCurrentRow();
        return {};
    });
    s.registry.add(QStringLiteral("toclipall"), [main](const shell::CommandContext &) -> core::Status {
        if (main)
            main->basketPane().AddAllRows();
        return {};
    });
    // Answering is the whole command, so the handler reports success after the message. A key that
    // gets a real window must leave notReadyKeys(), or it would be registered twice.
    for (const QString &key : notReadyKeys()) {
        s.registry.add(key, [](const shell::CommandContext &) {
            core::ShowChuaSanSang();
            return core::Status();
        });
    }
}

} // namespace

QString helpSiteAddress()
{
    return QStringLiteral("https://tamivo.vn/huong-dan");
}

QString webSiteAddress()
{
    return QStringLiteral("https://tamivo.vn");
}

const QStringList &notReadyKeys()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList keys {QStringLiteral("ql_hocphan"), QStringLiteral("ql_khung")};
    return keys;
}

void runUpgrade(core::Database &db, core::UtilityObject *utility)
{
    shell::UpgradeSteps steps(db);
    steps.setSortKey([](const QString &name) { return core::TenVietKey(name); });
    if (utility) {
        // The first call, with done 0, opens the bar, each later one moves it a single step, and
        // the one that reaches the total closes it. With total 3, calls for 0, 1, 2 and 3 give a
        // start, three steps and an end. A total of zero or less never touches the bar.
        steps.setProgress([utility](int done, int total) {
            if (total <= 0)
                return;
            if (done == 0)
                utility->ProgressStart(total);
            else
                utility->ProgressStep();
            if (done >= total)
                utility->ProgressEnd();
        });
    }
    // A failure is shown here and not returned, so callers go on either way. The list of errors is
    // read only in the failed case, because first() needs at least one entry.
    const shell::UpgradeSteps::Outcome outcome = steps.UpdateCSDL();
    if (!outcome.ok())
        core::ShowErrorInfo(QStringLiteral("UpdateCSDL"), outcome.errorText(), outcome.errors.first().code);
}

// Windows that no menu or dispatch key opens: each has a key of its own in the registry only, so that the
// program (and its test) reaches them through the router like any other command.
void registerUnlistedWindows(Services &s, shell::udeMain &window, const fees::FeeWindowHooks &feeHooks)
{
    // Most handlers here keep the window as a plain pointer, so they may run only while it lives.
    shell::udeMain *host = &window;
    s.registry.add(QStringLiteral("hp_inhoadon"), [host](const shell::CommandContext &) -> core::Status {
        fees::HP_udeInHoaDon::open(*host);
        return {};
    });
    // The hooks are captured by value because the caller later moves its own set into the fee
    // registration.
    s.registry.add(QStringLiteral("hp_bhyt"), [host, feeHooks](const shell::CommandContext &context) -> core::Status {
        fees::HP_BHYT::open(*host, feeHooks, context);
        return {};
    });
    s.registry.add(QStringLiteral("dp_thang"), [host](const shell::CommandContext &context) -> core::Status {
        stock_cash::DP_Thang::open(*host, context);
        return {};
    });
    s.registry.add(QStringLiteral("a_mau"), [host, add = feeHooks.addClipHS](const shell::CommandContext &context) -> core::Status {
        auto *form = new shell::a_mau(*host, add);
        form->open(context);
        return {};
    });
    s.registry.add(QStringLiteral("dt_chon"), [host, db = &s.db](const shell::CommandContext &) -> core::Status {
        // The tree is looked up when the command runs, and its selection is read whenever the
        // browse window asks. If the tree has gone by then, the unit code is empty.
        QPointer<shell::OrgTree> tree(host->findChild<shell::OrgTree *>());
        auto *browse = new records::DoitacBrowse(*db, [tree] { return tree ? tree->selection().code : QString(); }, host);
        // Each run of the command makes a new window; this attribute frees it on closing, so
        // closed ones do not pile up.
        browse->setAttribute(Qt::WA_DeleteOnClose);
        browse->LoadT(false);
        browse->show();
        return {};
    });
    // The diplomas of the basket's students on the built-in template.
    s.registry.add(QStringLiteral("in_vanbang"), [host, db = &s.db](const shell::CommandContext &) -> core::Status {
        // Of the templates with loai 3, the one with the smallest id is taken. The row limit comes
        // from the dialect because its SQL differs between database engines.
        auto id = db->scalar(QStringLiteral("SELECT id FROM udemauIn WHERE loai = 3 ORDER BY id") + db->dialect().limit(1));
        if (!id.ok())
            return id.error();
        return records::showDiplomas(*host, id.value().toInt(), *host->baskets().students.list(), QString());
    });
}

const QStringList &unlistedWindowKeys()
{
    // This list is kept by hand beside registerUnlistedWindows: a key added or removed there must
    // change here too.
    static const QStringList keys {QStringLiteral("hp_inhoadon"), QStringLiteral("hp_bhyt"), QStringLiteral("dp_thang"),
                                   QStringLiteral("a_mau"),       QStringLiteral("dt_chon"), QStringLiteral("in_vanbang")};
    return keys;
}

core::Result<std::unique_ptr<shell::udeMain>> buildMainWindow(Services &s)
{
    s.log.setAccount(s.state.user.account);
    // A workstation's first start shows the organisation tree, which chooses the unit every list reads; a tree
    // hidden with "Ẩn/Hiện" stays hidden from then on.
    core::IniFile settings(core::settingsFilePath());
    // A missing and an empty value both count as a first start. A failed save is ignored, since it
    // should not keep the window from opening.
    if (settings.read(QStringLiteral("Position"), QStringLiteral("leftpan")).isEmpty())
        (void)settings.save(QStringLiteral("Position"), QStringLiteral("leftpan"), QStringLiteral("0"));
    auto main = std::make_unique<shell::udeMain>(mainContext(s));
    // Hooks capture this plain pointer while main keeps ownership. An early return below destroys
    // the window after some keys may already have been registered, so a caller must treat a failed
    // build as final, as main() does by leaving with code 1.
    shell::udeMain *window = main.get();

    shell::AdminHooks admin;
    core::AppState *state = &s.state;
    // The state is updated even when the window has gone, so a window built later starts with the
    // new look.
    admin.appearanceChanged = [state, target = QPointer<shell::udeMain>(window)](const core::Appearance &look) {
        state->appearance = look;
        if (target)
            target->setAppearance(look);
    };
    if (const core::Status st = shell::registerAdminWindows(s.registry, *window, std::move(admin)); !st.ok())
        return st.error();
    shell::registerBackupWindows(s.registry, *window);
    shell::registerNoticeWindow(s.registry, *window);
    records::registerRecordsWindows(s.registry, *window);

    records::StudentWindowHooks studentHooks;
    // Each call takes a fresh snapshot of the ticks and the current entry, so a list loaded later
    // follows the filter as it then stands. Without a filter the default checks are returned.
    studentHooks.statusChecks = [filter = QPointer<shell::RecordStatusFilter>(window->recordFilter())] {
        core::StatusChecks checks;
        if (!filter)
            return checks;
        for (const QString &key : filter->keys())
            checks.items.append({key, filter->isTicked(key)});
        checks.current = filter->currentIndex();
        return checks;
    };
    fees::FeeWindowHooks feeHooks;
    // The fee sheets read only the user's unit, as the student lists do.
    feeHooks.statusChecks = [checks = studentHooks.statusChecks, window] {
        core::StatusChecks status = checks();
        status.scopeUnit = shell::scopeUnitCode(window->currentUser());
        return status;
    };
    studentHooks.addClipHS = [window](const QString &code, bool refresh) {
        window->basketPane().AddClipHS(code, refresh);
    };
    studentHooks.basket = [window] { return window->baskets().students.list(); };
    studentHooks.showBasket = [window] { window->rightPane()->show(); };
    feeHooks.addClipHS = studentHooks.addClipHS;
    feeHooks.basket = studentHooks.basket;
    feeHooks.showStatement = [window](const QString &code) { records::udeHoso::show(*window, code); };

    shell::BasketHooks basket;
    shell::Rights *rights = &s.rights;
    core::Database *db = &s.db;
    // Built anew on each call from the current ticks and the user's unit. The SQL text and its
    // bound values travel together because the parameters belong to that exact text.
    basket.studentCondition = [checks = feeHooks.statusChecks, db] {
        const core::RecordCondition condition = core::GetDieuKienHoSoSV(db->dialect(), checks(), QString());
        return shell::StudentCondition {condition.sql, condition.params};
    };
    // The basket opens these windows directly and not through the router, so the right to ql_sv is
    // checked here and again in the next two hooks.
    basket.openRecord = [window, rights](const QString &code) {
        if (commandRights(*rights, QStringLiteral("ql_sv")))
            records::udeHoso::show(*window, code);
    };
    basket.findInList = [window, rights, hooks = studentHooks](const QString &code) {
        const std::optional<int> granted = commandRights(*rights, QStringLiteral("ql_sv"));
        if (!granted)
            return;
        window->tree()->TimLopTrenCay(code);
        // The list opens on the student's class, which becomes the tree's current unit.
        const QString classNode = QStringLiteral("lo") + code.left(10);
        if (code.size() < 10 || !window->tree()->findNode(classNode))
            return;
        // Selecting comes first because the unit code and name below are read back from the
        // selection; the other way round, the list would open on the previous unit.
        window->tree()->SelectNodeBoPhan(classNode);
        shell::CommandContext context;
        context.key = QStringLiteral("ql_sv");
        context.rights = *granted;
        context.unitCode = window->selectedUnitCode();
        context.unitName = window->selectedUnitName();
        // The code goes to the new list here, never through a row other workstations read.
        records::udeListHosoSV *list = records::udeListHosoSV::open(*window, hooks, context);
        if (list && !code.isEmpty())
            records::HighlightGridRow(list->grid(), code);
    };
    basket.moveGroup = [window, rights, db](const QStringList &codes) {
        const std::optional<int> granted = commandRights(*rights, QStringLiteral("ql_sv"));
        if (!granted)
            return;
        auto *dialog = new records::ChuyenNhom(*db, *granted, window->currentUser().isAdmin, window);
        // The dialog gets its codes and staff code before it is shown, and show() returns at once,
        // so the basket stays usable meanwhile.
        dialog->Init(codes);
        dialog->setStaffCode(window->currentUser().staffCode);
        dialog->show();
    };
    if (const core::Status st = window->setBasketHooks(std::move(basket)); !st.ok())
        return st.error();

    records::StaffWindowHooks staffHooks;
    // Staff lists take the plain checks, without the unit limit that the fee sheets add.
    staffHooks.statusChecks = studentHooks.statusChecks;
    staffHooks.addClipGV = [window](const QString &code, bool) { window->baskets().staff.add(code); };
    staffHooks.basket = [window] { return window->baskets().staff.list(); };
    if (const core::Status st = records::registerStaffWindows(s.registry, *window, std::move(staffHooks)); !st.ok())
        return st.error();

    records::CardWindowHooks cardHooks;
    cardHooks.students = studentHooks;
    // Must follow the copy above, which would otherwise put back the plain checks. Card lists are
    // thereby limited to the user's unit, as the fee sheets are.
    cardHooks.students.statusChecks = feeHooks.statusChecks;
    // Read at each call, so a card uses the date line in force at that moment.
    cardHooks.dateLine = [report = &s.report] { return report->state().dateLine; };
    if (const core::Status st = records::registerCardWindows(s.registry, *window, std::move(cardHooks)); !st.ok())
        return st.error();
    // Has to run before feeHooks is moved away below, as its handlers copy functions out of it.
    registerUnlistedWindows(s, *window, feeHooks);
    // The last use of studentHooks: it is moved from here on, so anything that needs one of its
    // functions must copy it earlier.
    if (const core::Status st = records::registerStudentWindows(s.registry, *window, std::move(studentHooks)); !st.ok())
        return st.error();
    if (const core::Status st = fees::registerFeeWindows(s.registry, *window, std::move(feeHooks)); !st.ok())
        return st.error();
    stock_cash::registerStockCashWindows(s.registry, *window);
    payroll::registerPayrollWindows(s.registry, *window);
    // Set on the class and not on one window, which lets a records window print stock labels while
    // the link between the two subsystems stays here.
    records::udeTieuThuc::setPrintCodes([host = window] { stock_cash::showItemLabelsPreview(*host); });
    registerProgramKeys(s, *window);
    // Only ownership moves to the caller; the window keeps its address, so the pointers held by
    // the hooks remain valid.
    return std::move(main);
}

} // namespace app
