/*
 * Lets the user arrange invoice print layouts around one InvoiceDesigner, which holds the current
 * layout, its fields, the selection and the settings; the canvas works on that same object.
 * Controls write to the designer and then have the canvas redraw, while refresh goes the other way
 * and sets the controls from the designer. Choosing a layout runs chooseLayout, which loads it and
 * refreshes. Commands arrive on two paths: the numbered buttons through Cmd_Click, and the form's
 * tools, also offered as a pop-up on the canvas, through DoToolBar. Any code that changes the
 * designer must follow with refresh, relayout or update, or the screen stays behind.
 */
#include "fees/ui/HP_udeInHoaDon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>

#include "core/apppaths.h"
#include "core/identity.h"
#include "core/messages.h"
#include "core/rowguard.h"
#include "core/ui/dialogs.h"
#include "fees/ui/invoicecanvas.h"
#include "shell/ui/formhost.h"
#include "shell/ui/savekey.h"

namespace fees {

namespace {

QString s(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kFormKey = QStringLiteral("mauinhoadon");

// An empty name, a missing file and an unreadable picture all give a null image instead of an
// error, so the result can go straight to the canvas.
QImage readImage(const QString &file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return {};
    QImageReader reader(file);
    return reader.read();
}

// The dialogs used unless setPrompts puts others in their place. A cancelled name dialog gives an
// empty string, which Cmd_Click takes as "do nothing".
HP_udeInHoaDon::Prompts defaultPrompts()
{
    HP_udeInHoaDon::Prompts p;
    p.layoutName = [](QWidget *owner) {
        QInputDialog dialog(owner);
        dialog.setWindowTitle(s("Mẫu in"));
        dialog.setLabelText(s("Nhập tên mẫu in"));
        // Also makes the dialog create its line edit, which the search below needs. QInputDialog
        // has no length limit of its own, so the limit is set on that edit.
        dialog.setTextEchoMode(QLineEdit::Normal);
        if (auto *edit = dialog.findChild<QLineEdit *>())
            edit->setMaxLength(kInvoiceNameLength);
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
    };
    p.font = [](QWidget *owner, QFont &font) { return core::ShowFontDialog(owner, font); };
    p.picture = [](QWidget *owner, const QString &folder) {
        return core::ShowFileDialog(owner, s("Chọn hinh nen"), QStringLiteral("Picture|*.gif;*.bmp;*.jpg"), 1,
                                    QString(), folder, false);
    };
    return p;
}

} // namespace

// Nothing is read from the database for the controls yet; settings and the list of layouts wait
// for onLoad.
HP_udeInHoaDon::HP_udeInHoaDon(shell::FormHost &host, QWidget *parent)
    : ChildWindow(host, kFormKey, parent)
    , m_designer(std::make_unique<InvoiceDesigner>(host.database(), core::programFolder(),
                                                   host.currentUser().staffCode))
    , m_prompts(defaultPrompts())
{
    setObjectName(QStringLiteral("HP_udeInHoaDon"));
    buildControls();
}

HP_udeInHoaDon::~HP_udeInHoaDon() = default;

HP_udeInHoaDon *HP_udeInHoaDon::open(shell::FormHost &host)
{
    auto *window = new HP_udeInHoaDon(host);
    host.ShowChild(window, s("Thiết kế mẫu in hóa đơn"));
    // The pop-up's tools reach the window through its menu; its own tool bar stays hidden.
    window->toolBar()->hide();
    // Without a frame in the MDI area there is nothing to resize, and the window keeps its size.
    if (QMdiSubWindow *frame = window->subWindow())
        frame->resize(1080, 680);
    return window;
}

// Each prompt left empty falls back to its default, so a caller may replace just one. The prompts
// are called without a check, so none may be empty.
void HP_udeInHoaDon::setPrompts(Prompts prompts)
{
    const Prompts defaults = defaultPrompts();
    m_prompts.layoutName = prompts.layoutName ? std::move(prompts.layoutName) : defaults.layoutName;
    m_prompts.font = prompts.font ? std::move(prompts.font) : defaults.font;
    m_prompts.picture = prompts.picture ? std::move(prompts.picture) : defaults.picture;
}

// buildControls fills the places 0, 1, 2 and 5. An index outside 0 to 5 gives null instead of
// reading past the array.
QToolButton *HP_udeInHoaDon::button(int index) const
{
    return index >= 0 && index < 6 ? m_cmd[index] : nullptr;
}

void HP_udeInHoaDon::buildControls()
{
    auto *first = new QWidget(this);
    QWidget *top = first;
    auto *bar = new QHBoxLayout(first);
    bar->setContentsMargins(4, 2, 4, 2);
    // Captures top and bar by reference and so adds to whichever row they point to when it is
    // called. They are moved to the second row further down, which is why "bmLabel4" lands there.
    auto label = [&](const char *name, const char *text) {
        auto *l = new QLabel(s(text), top);
        l->setObjectName(QString::fromLatin1(name));
        bar->addWidget(l);
    };
    label("bmLabel5", "Mẫu in:");
    m_layouts = new QComboBox(top);
    m_layouts->setObjectName(QStringLiteral("bmCombo1"));
    m_layouts->setMinimumWidth(180);
    // The shown layout's name is typed over in the box and stored by "Lưu"; typing adds no item.
    m_layouts->setEditable(true);
    m_layouts->setInsertPolicy(QComboBox::NoInsert);
    m_layouts->lineEdit()->setMaxLength(kInvoiceNameLength);
    bar->addWidget(m_layouts);
    const struct
    {
        int index;
        const char *text;
        const char *tip;
    } buttons[] = {{0, "Thêm", "Thêm loại thẻ mới"}, {1, "Xóa", "Xóa thẻ"}, {2, "Lưu", "Lưu thông tin định dạng"}};
    // The index is both the button's place in m_cmd and the command number for Cmd_Click. The
    // lambda copies it, as b does not outlive its turn of the loop.
    for (const auto &b : buttons) {
        auto *button = new QToolButton(top);
        button->setObjectName(QStringLiteral("Cmd%1").arg(b.index));
        button->setText(s(b.text));
        button->setToolTip(s(b.tip));
        connect(button, &QToolButton::clicked, this, [this, index = b.index] { Cmd_Click(index); });
        bar->addWidget(button);
        m_cmd[b.index] = button;
    }
    // Needs the save button to exist, so it follows the loop.
    shell::answerSaveKey(this, m_cmd[2]);
    label("bmLabel2", "Rộng:");
    m_width = new QLineEdit(top);
    m_width->setObjectName(QStringLiteral("txtRong"));
    bar->addWidget(m_width);
    label("bmLabel3", "Cao:");
    m_height = new QLineEdit(top);
    m_height->setObjectName(QStringLiteral("txtCao"));
    bar->addWidget(m_height);
    for (QLineEdit *box : {m_width, m_height}) {
        box->setToolTip(QStringLiteral("mm"));
        box->setFixedWidth(60);
    }
    bar->addStretch(1);
    auto *second = new QWidget(this);
    bar = new QHBoxLayout(second);
    bar->setContentsMargins(4, 0, 4, 2);
    top = second;
    label("bmLabel4", "Kiểu nền:");
    m_background = new QComboBox(top);
    m_background->setObjectName(QStringLiteral("cboNen"));
    // Each item carries its background kind as data, and applyBackground reads that instead of the
    // position, so the order of the items is free.
    m_background->addItem(s("Không nền"), int(InvoiceCanvas::NoBackground));
    m_background->addItem(s("Nền lưới"), int(InvoiceCanvas::GridBackground));
    m_background->addItem(s("Nền mẫu"), int(InvoiceCanvas::TemplateBackground));
    bar->addWidget(m_background);
    m_templateFrame = new QWidget(top);
    m_templateFrame->setObjectName(QStringLiteral("Frame1"));
    auto *frame = new QHBoxLayout(m_templateFrame);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QToolButton(m_templateFrame);
    picture->setObjectName(QStringLiteral("bmButton1"));
    picture->setText(QStringLiteral("..."));
    picture->setToolTip(s("Chọn hình nền cho mẫu in"));
    connect(picture, &QToolButton::clicked, this, &HP_udeInHoaDon::chooseTemplate);
    m_stretch = new QCheckBox(s("Thay đổi kích thước"), m_templateFrame);
    m_stretch->setObjectName(QStringLiteral("bmCheck1"));
    m_stretch->setToolTip(s("Thay đổi kích thước ảnh nền theo kích thước mẫu in"));
    m_stretch->setChecked(true);
    frame->addWidget(picture);
    frame->addWidget(m_stretch);
    m_templateFrame->hide();
    bar->addWidget(m_templateFrame);
    m_landscape = new QCheckBox(s("In ngang"), top);
    m_landscape->setObjectName(QStringLiteral("bmCheck3"));
    m_landscape->hide();
    bar->addWidget(m_landscape);
    bar->addStretch(1);
    formLayout()->addWidget(first);
    formLayout()->addWidget(second);

    m_tools = new QGroupBox(s("Tùy chọn"), this);
    m_tools->setObjectName(QStringLiteral("bmFrame1"));
    auto *tools = new QHBoxLayout(m_tools);
    tools->setContentsMargins(4, 2, 4, 2);
    m_cmd[5] = new QToolButton(m_tools);
    m_cmd[5]->setObjectName(QStringLiteral("Cmd5"));
    m_cmd[5]->setText(QStringLiteral("Font"));
    m_cmd[5]->setToolTip(s("Font chữ"));
    connect(m_cmd[5], &QToolButton::clicked, this, [this] { Cmd_Click(5); });
    m_notPrinted = new QCheckBox(s("Không in"), m_tools);
    m_notPrinted->setObjectName(QStringLiteral("bmCheck2"));
    m_notPrinted->setStyleSheet(QStringLiteral("QCheckBox { color: rgb(192, 0, 0); font-weight: bold; }"));
    // clicked, not toggled: onSelection ticks this box from code to show a field's state, and with
    // toggled that would write the mark back to the field.
    connect(m_notPrinted, &QCheckBox::clicked, this, [this](bool on) {
        m_designer->setNotPrinted(m_designer->selected(), on);
        m_canvas->update();
    });
    tools->addWidget(m_cmd[5]);
    tools->addWidget(m_notPrinted);
    tools->addStretch(1);
    m_tools->hide();
    formLayout()->addWidget(m_tools);

    // Made without a parent because setWidget hands it to the scroll area.
    m_canvas = new InvoiceCanvas(*m_designer);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("Picture2"));
    m_area->setWidget(m_canvas);
    m_area->setBackgroundRole(QPalette::Dark);
    formLayout()->addWidget(m_area, 1);

    connect(m_canvas, &InvoiceCanvas::selectionChanged, this, &HP_udeInHoaDon::onSelection);
    // The pop-up is the form's own menu, the same for each field, so the field and the position
    // are not used.
    connect(m_canvas, &InvoiceCanvas::popupRequested, this, [this](int, const QPoint &) { showFormPopup(); });
    // Ignored while LoadDSMau fills the list. An index of -1, nothing selected, is passed on as
    // layout id 0.
    connect(m_layouts, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            chooseLayout(index < 0 ? 0 : m_layouts->itemData(index).toLongLong());
    });
    // Adding the first item above already moved the index to 0. Connecting only here keeps that
    // from calling applyBackground before the canvas exists.
    connect(m_background, &QComboBox::currentIndexChanged, this, [this](int) { applyBackground(); });
    connect(m_stretch, &QCheckBox::toggled, m_canvas, &InvoiceCanvas::setStretchTemplate);
    // The designer decides what becomes of the typed text, and the box is then rewritten from the
    // designer, so it shows the value really held and not what was typed. The page is laid out
    // again only when the side changed.
    auto pageSide = [this](QLineEdit *box, bool width) {
        const bool changed = width ? m_designer->setPageWidthText(box->text())
                                   : m_designer->setPageHeightText(box->text());
        box->setText(width ? m_designer->widthText() : m_designer->heightText());
        if (changed)
            m_canvas->relayout();
    };
    // editingFinished comes on Enter or when the box loses the focus, so half-typed numbers are
    // not applied. pageSide is captured by value because it is local to this method.
    connect(m_width, &QLineEdit::editingFinished, this, [this, pageSide] { pageSide(m_width, true); });
    connect(m_height, &QLineEdit::editingFinished, this, [this, pageSide] { pageSide(m_height, false); });
}

void HP_udeInHoaDon::onLoad()
{
    AddFormMenu(QStringLiteral("mau in"));
    // The commands come back as vKey in DoToolBar: "font" is handled by the window, the other four
    // by the designer.
    const struct
    {
        const char *command;
        const char *caption;
        bool separator;
        bool check;
    } tools[] = {
        {"font", "Chọn font", true, false},
        {"trai", "Canh trái", false, false},
        {"giua", "Canh giữa", false, false},
        {"phai", "Canh phải", true, false},
        {"Khongin", "Không in", true, true},
    };
    for (const auto &t : tools) {
        shell::ToolSpec spec;
        spec.command = QString::fromLatin1(t.command);
        spec.caption = s(t.caption);
        spec.separatorAfter = t.separator;
        spec.checkBox = t.check;
        AddFormTool(spec);
    }
    // A failure is shown, but the window still opens with what the designer holds.
    if (core::Status settings = m_designer->loadSettings(); !settings.ok())
        core::ShowError(settings.error().message);
    m_canvas->setTemplateImage(readImage(m_designer->templateImage()));
    // Set before the signal is connected, so showing the stored setting does not write it again.
    m_landscape->setChecked(m_designer->inNgang());
    connect(m_landscape, &QCheckBox::toggled, this, [this](bool on) { m_designer->setInNgang(on); });
    // Selects no layout, and the list's signal is muted meanwhile, so refresh is called by hand to
    // set the controls.
    LoadDSMau(0);
    refresh();
}

// Refills the list and selects the layout with the given id, or none for 0. If reading fails, the
// old list stays. The caller must follow with refresh, as no layout is loaded from here.
void HP_udeInHoaDon::LoadDSMau(qint64 select)
{
    auto list = m_designer->LoadDSMau();
    if (!list.ok()) {
        core::ShowError(list.error().message);
        return;
    }
    // Clearing, adding and selecting can each change the current index; without the flag every
    // such change would load a layout.
    m_filling = true;
    m_layouts->clear();
    for (const InvoiceLayoutEntry &entry : list.value())
        m_layouts->addItem(entry.tenthe, entry.id);
    // An id that is not in the list gives -1 from findData, which also leaves nothing selected.
    m_layouts->setCurrentIndex(select > 0 ? m_layouts->findData(select) : -1);
    m_filling = false;
}

// Also used to read the current layout again after a refused save or delete. It refreshes even
// when loading failed, so the controls match whatever the designer now holds.
void HP_udeInHoaDon::chooseLayout(qint64 id)
{
    if (core::Status loaded = m_designer->LoadMau(id); !loaded.ok())
        core::ShowError(loaded.error().message);
    refresh();
}

void HP_udeInHoaDon::refresh()
{
    m_width->setText(m_designer->widthText());
    m_height->setText(m_designer->heightText());
    // Delete and save make sense only for a layout that is shown; without one both buttons are
    // disabled.
    m_cmd[1]->setEnabled(m_designer->layoutShown());
    m_cmd[2]->setEnabled(m_designer->layoutShown());
    m_canvas->setPagePicture(readImage(m_designer->pagePicture()));
    // Called directly because the selection may differ after a load without any signal from the
    // canvas.
    onSelection(m_designer->selected());
    // Comes last, when the designer's page size and the page picture are both up to date.
    m_canvas->relayout();
}

// A negative field means nothing is selected, and the options are hidden. "Not printed" is kept as
// a special text colour of the field, so the box is ticked by comparing colours.
void HP_udeInHoaDon::onSelection(int field)
{
    m_tools->setVisible(field >= 0);
    if (field >= 0)
        m_notPrinted->setChecked(m_designer->field(field).foreColor == InvoiceDesigner::kNotPrintedColour);
}

// The picture button and the stretch box concern the template picture alone, so they show only for
// that kind of background.
void HP_udeInHoaDon::applyBackground()
{
    const auto kind = InvoiceCanvas::Background(m_background->currentData().toInt());
    m_templateFrame->setVisible(kind == InvoiceCanvas::TemplateBackground);
    m_canvas->setBackground(kind);
}

void HP_udeInHoaDon::chooseTemplate()
{
    const QString file = m_prompts.picture(this, core::programFolder());
    // A cancelled choice and a file that no longer exists both leave the current picture in place.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // If the choice cannot be stored, the message is shown and the picture still appears in this
    // window.
    if (core::Status saved = m_designer->setTemplateImage(file); !saved.ok())
        core::ShowError(saved.error().message);
    m_canvas->setTemplateImage(readImage(file));
}

void HP_udeInHoaDon::ChonFont()
{
    const int field = m_designer->selected();
    if (field < 0)
        return;
    const DesignerField &f = m_designer->field(field);
    // The dialog works on a copy filled with the field's present font. Cancelling therefore leaves
    // the field untouched, and the designer gets the values only after a choice.
    QFont font(f.fontName);
    font.setPointSizeF(f.fontSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    if (!m_prompts.font(this, font))
        return;
    m_designer->ChonFont(font.family(), font.pointSizeF(), font.bold(), font.italic());
    m_canvas->update();
}

void HP_udeInHoaDon::Cmd_Click(int index)
{
    switch (index) {
    case 0: {
        const QString name = m_prompts.layoutName(this);
        // A cancelled dialog and a name of blanks alone end here alike.
        if (name.trimmed().isEmpty())
            return;
        auto id = m_designer->addLayout(name);
        if (!id.ok()) {
            core::ShowError(id.error().message);
            return;
        }
        // The new layout is selected in the list without loading it through the signal; refresh
        // then sets the controls from the designer.
        LoadDSMau(id.value());
        refresh();
        return;
    }
    case 1:
        // The order matters: with no layout shown the user is not asked at all.
        if (!m_designer->layoutShown() || !core::AskYesNo(s("Chắc chắn xóa mẫu in này")))
            return;
        if (core::Status deleted = m_designer->deleteLayout(); !deleted.ok()) {
            core::ShowError(deleted.error().message);
            // Kept, as another workstation left it: shown as read until the user reads it again.
            if (deleted.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
                chooseLayout(m_designer->currentId());
            return;
        }
        // The deleted entry disappears from the list and no other layout is chosen in its place.
        LoadDSMau(0);
        refresh();
        return;
    case 2:
        // Typing in the box changes neither the designer nor the list item, so the text is handed
        // over just before saving.
        if (m_designer->layoutShown())
            m_designer->setName(m_layouts->currentText());
        if (core::Status saved = m_designer->SaveMau(); !saved.ok()) {
            core::ShowError(saved.error().message);
            // Refused because the layout changed since it was read: the page stays as arranged unless the user
            // reads it again.
            if (saved.error().kind == core::ErrorKind::Changed && core::AskYesNo(core::reloadQuestion()))
                chooseLayout(m_designer->currentId());
        } else if (const int shown = m_layouts->findData(m_designer->currentId()); shown >= 0) {
            // The item still has the old name after a successful save; without this the list would
            // go on offering it.
            m_layouts->setItemText(shown, m_designer->name());
        }
        return;
    case 5:
        ChonFont();
        return;
    case 7:
        if (!m_designer->layoutShown())
            core::ShowError(s("Phải xác định loại in cần in"));
        return;
    case 8:
        close();
        return;
    default:
        return;
    }
}

// Errors are shown here, so the returned status is a success in every case, including after a
// failed command.
core::Status HP_udeInHoaDon::DoToolBar(const QString &vKey, bool bCheck, const QString &)
{
    if (vKey == QLatin1String("font")) {
        ChonFont();
        return {};
    }
    // The designer applies alignment and the "Khongin" mark itself. On success onSelection sets
    // the "Không in" box again, so the box and the menu's check agree on the selected field.
    core::Status done = m_designer->DoToolBar(vKey, bCheck);
    if (!done.ok())
        core::ShowError(done.error().message);
    else
        onSelection(m_designer->selected());
    m_canvas->update();
    return {};
}

} // namespace fees
