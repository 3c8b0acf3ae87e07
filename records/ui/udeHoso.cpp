/*
 * Shows the receipts of one person in a single window that is reused for each request. show
 * creates or activates the window and hands the code to setMaHoso, which reads the name, rebuilds
 * the grid and ends in LoadCT, where the receipts are read and laid out.
 */
#include "records/ui/udeHoso.h"

#include <QLabel>

#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/identity.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "grid/sheethelpers.h"
#include "grid/ui/sheet.h"
#include "records/feestatement.h"
#include "records/ui/feestatementview.h"
#include "shell/commandregistry.h"
#include "shell/ui/formhost.h"

namespace records {

udeHoso::udeHoso(shell::FormHost &host)
    : ChildWindow(host, QStringLiteral("udeHoso"))
    , m_lookups(std::make_unique<core::Lookups>(host.database()))
{
    // Closing deletes the window, which clears the QPointer s_instance, so the next show builds a
    // new one instead of using a dead pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Thống kê khoản thu cá nhân"));
    m_nameBar = new QLabel(this);
    m_nameBar->setObjectName(QStringLiteral("lblHoTen"));
    QFont bold = m_nameBar->font();
    bold.setBold(true);
    m_nameBar->setFont(bold);
    formLayout()->addWidget(m_nameBar);
    m_grid = new grid::Sheet(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid, 1);
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int) { shell::checkGridMenu(this->host(), m_grid, -1, 0, 0, formKey()); });
}

udeHoso::~udeHoso() = default;

udeHoso *udeHoso::show(shell::FormHost &host, const QString &code)
{
    if (!s_instance) {
        auto *form = new udeHoso(host);
        s_instance = form;
        form->setFormRights(0, host.currentUser().isAdmin);
        form->ChildWindow::open(shell::CommandContext{}, QString());
    } else {
        s_instance->activate();
    }
    // Runs for a new and for an existing window alike, so the content follows the latest code.
    s_instance->setMaHoso(code);
    return s_instance.data();
}

QString udeHoso::nameBarText() const
{
    return m_nameBar->text();
}

void udeHoso::setMaHoso(const QString &code)
{
    m_maHoso = code;
    auto name = host().database().scalar(QStringLiteral("SELECT HoTen FROM udeHosoSV WHERE MaHS = :m"),
                                         {{QStringLiteral(":m"), code}});
    // A failed name query leaves the label blank and does not stop the receipts from loading.
    m_nameBar->setText(name.ok() ? name.value().toString() : QString());
    // The columns must exist before the stored layout and captions can be applied to them.
    feestatement::FeeStatementView(m_grid->model()).setupGrid();
    (void)m_grid->LoadLayout(core::programFolder() + m_grid->LayoutName() + QStringLiteral(".bml"));
    const core::Status captions
        = grid::LoadColCaption(m_grid->model(), core::Config(host().database(), QString()), formKey());
    if (!captions.ok())
        core::ShowReadError(captions.error());
    m_grid->RefreshLayout();
    LoadCT();
}

void udeHoso::LoadCT()
{
    const auto loaded = feestatement::LoadCT(host().database(), *m_lookups, m_maHoso);
    // On failure the grid stays as it was before the call; after setMaHoso that means the freshly
    // set up columns.
    if (!loaded.ok()) {
        core::ShowError(loaded.error().message);
        return;
    }
    feestatement::FeeStatementView(m_grid->model()).show(loaded.value());
}

} // namespace records
