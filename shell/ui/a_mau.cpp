/*
 * Shows student records in a grid, from which they can be gathered into the basket or printed. The
 * constructor wires the grid's header and mouse events; onLoad then adds the tools and builds the
 * columns, followed by the saved layout and the column captions. DoToolBar receives the tool
 * commands: the two clipboard commands go through addToBasket to the callback given at
 * construction, and printing hands the grid's model to the report.
 */
#include "shell/ui/a_mau.h"

#include "core/apppaths.h"
#include "core/config.h"
#include "core/database.h"
#include "core/fieldkind.h"
#include "core/lookups.h"
#include "core/messages.h"
#include "grid/sheethelpers.h"
#include "grid/sheettypes.h"
#include "grid/ui/sheet.h"
#include "reportlib/clsReport.h"
#include "shell/rights.h"

namespace shell {

namespace {

// Serves both as the layout name set on the model and as the base name of the .bml file read from
// the program folder.
const QString kLayoutKey = QStringLiteral("tsThongketinh");

// The part of a ToolSpec that differs between the tools; onLoad fills in the rest. A rights value
// of 0 asks for no bit.
struct Tool
{
    const char *command;
    const char *caption;
    int icon;
    bool separator;
    int rights;
};

const Tool kTools[] = {
    {"open", "Đọc  dữ liệu", 67, true, 0},
    {"clipsel", "Chọn hồ sơ vào Clipboard", 125, false, shell::RightBit::Print},
    {"clipselall", "Chọn tất cả hồ sơ vào Clipboard", 134, true, shell::RightBit::Print},
    {"del", "Xóa hồ sơ", 47, true, shell::RightBit::Delete},
    {"in", "In danh sách", 79, false, shell::RightBit::Print},
};

} // namespace

// The grid is a child of this window, so Qt deletes it together with the window.
a_mau::a_mau(FormHost &host, AddClip addClipHS, QWidget *parent)
    : ChildWindow(host, QStringLiteral("a_mau"), parent)
    , m_addClipHS(std::move(addClipHS))
    , m_grid(new grid::Sheet(this))
{
    setWindowTitle(QStringLiteral("Thống kê hồ sơ theo tỉnh"));
    m_grid->setObjectName(QStringLiteral("Grid"));
    formLayout()->addWidget(m_grid);
    // this->host() is needed because the constructor parameter host hides the method. The rights
    // are fetched at each click, not captured here.
    connect(m_grid, &grid::Sheet::HeaderClick, this,
            [this](int c) { shell::checkGridMenu(this->host(), m_grid, c, 2, formRights(), formKey()); });
    connect(m_grid, &grid::Sheet::GridMouseUp, this, [this](int button, int, int, int) {
        if (button == 2)
            showFormPopup();
    });
}

void a_mau::onLoad()
{
    AddFormMenu(QStringLiteral("&học sinh - Học sinh"));
    for (const Tool &t : kTools) {
        ToolSpec spec;
        // Commands are plain ASCII, while the captions hold Vietnamese letters and have to be
        // decoded as UTF-8.
        spec.command = QString::fromLatin1(t.command);
        spec.caption = QString::fromUtf8(t.caption);
        spec.icon = t.icon;
        spec.shift = 2;
        spec.separatorAfter = t.separator;
        spec.rightsNeeded = t.rights;
        AddFormTool(spec);
    }

    grid::SheetModel &m = m_grid->model();
    {
        // The scope spans the clearing and the whole column set-up, and ends with this block,
        // before the layout is loaded.
        grid::FillScope fill(m);
        m.Clear();
        m.setTag(QStringLiteral("udehososv"));
        m.setAutoNumber(false);
        const struct
        {
            const char *key;
            const char *header;
            QLatin1String kind;
            int edit;
            int align;
        } columns[] = {
            {"~tt", "TT", QLatin1String(), grid::ReadOnlyText, grid::AlignCentre},
            {"mahs", "Mã HS", core::fieldkind::Text, grid::EditText, grid::AlignLeft},
            {"lop", "Tại", core::fieldkind::Text, grid::EditText, grid::AlignLeft},
            {"Thongtin1", "Gói hồ sơ", core::fieldkind::Text, grid::ReadOnlyText, grid::AlignLeft},
            {"soHS", "Số HS", core::fieldkind::Real, grid::EditNumber, grid::AlignRight},
        };
        for (const auto &c : columns) {
            // AddColumn returns the column's index, which setColumnKind needs. The "~tt" column
            // gets width 30, the others 60.
            const int col = m.AddColumn(QString::fromLatin1(c.key), QString::fromUtf8(c.header), 5, c.align, -1,
                                        QString::fromLatin1(c.key) == QLatin1String("~tt") ? 30 : 60, true, {},
                                        grid::SortText, c.edit);
            m.setColumnKind(col, QString(c.kind));
        }
        // Printing later passes this name to showReport through LayoutName().
        m.setLayoutName(kLayoutKey);
    }
    (void)m_grid->LoadLayout(core::programFolder() + kLayoutKey + QStringLiteral(".bml"));
    m_grid->setHeaderHeight(50);
    m_grid->setEditable((formRights() & shell::RightBit::Print) != 0);
    // Captions are read after the columns exist and the layout is loaded. A failure is shown to
    // the user, but the window still finishes opening.
    const core::Status captions = grid::LoadColCaption(m, core::Config(host().database(), QString()), formKey());
    if (!captions.ok())
        core::ShowReadError(captions.error());
    m_grid->RefreshLayout();
}

QString a_mau::gridCaption() const
{
    return m_grid->CaptionText();
}

// Collects the keys of the visible rows, or only of the ticked ones among them, and passes them on
// one by one. With rows 1 to 3 ticked and row 2 hidden, tickedOnly yields the keys of rows 1 and
// 3.
void a_mau::addToBasket(bool tickedOnly)
{
    QStringList codes;
    // Rows count from 1, so the last one is Rows() itself.
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        if (m_grid->RowVisible(r) && (!tickedOnly || m_grid->RowChecked(r)) && !m_grid->RowKey(r).isEmpty())
            codes << m_grid->RowKey(r);
    }
    // The callback runs only after the walk is finished, so nothing it does can disturb the
    // reading of the rows.
    for (qsizetype i = 0; i < codes.size(); ++i)
        m_addClipHS(codes.at(i), true);
}

core::Status a_mau::DoToolBar(const QString &vKey, bool, const QString &)
{
    if (vKey == QLatin1String("clipsel")) {
        addToBasket(true);
    } else if (vKey == QLatin1String("clipselall")) {
        addToBasket(false);
    } else if (vKey == QLatin1String("in")) {
        report::TemplateReportTexts texts;
        // The grid's current caption becomes the centre heading of the printed list.
        texts.rptHeaderCenter = m_grid->CaptionText();
        auto shown = shell::showReport(host(), m_grid->LayoutName(), &m_grid->model(), texts, false, false);
        // An error with code 0 ends the command without a message. Other failures are shown here,
        // and the method still returns an empty status, so the caller does not learn of them.
        if (!shown.ok() && shown.error().code != 0)
            core::ShowErrorInfo(QStringLiteral("a_mau-dootoolbar"), shown.error().message, shown.error().code);
    }
    return {};
}

} // namespace shell
