/*
 * Builds the report options dialog in code and moves a report's layout settings between its
 * controls, a shared options record, a layout file and two per-user settings. The constructor
 * creates the controls; set_maBaocao() then reads the file into the record and the record into the
 * controls, and save() goes the opposite way. The database and the default title are used during
 * that load, so setDatabase() and set_tenBaocao() have to be called before set_maBaocao(). The
 * three fonts are kept in m_fonts, and the sample labels and bold boxes are views of it that
 * setSampleFont() keeps in step.
 */
#include "grid/ui/udeRptOption.h"

#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>
#include <QVBoxLayout>

#include "core/config.h"
#include "core/database.h"
#include "core/messages.h"

namespace grid {

namespace {

// The help of the text boxes, stored with "~" for line breaks and no-break spaces before the list marks.
QString textHelp()
{
    return QStringLiteral("1. Các dòng cách nhau dấu (|).~2. Ví dụ: [12,BEIU] Thông tin dòng1 | Thông tin dòng 2.~"
                          "\u00a0\u00a0\u00a0Dòng 1 sẽ thay đổi font theo thông tin trong []~"
                          "\u00a0\u00a0\u00a0-\u00a012: font size~\u00a0\u00a0\u00a0-\u00a0B: In đậm~"
                          "\u00a0\u00a0\u00a0-\u00a0E: In thường~\u00a0\u00a0\u00a0-\u00a0I: In nghiên~"
                          "\u00a0\u00a0\u00a0-\u00a0U: Gạch chân.")
        .replace(QLatin1Char('~'), QLatin1Char('\n'));
}

// The box limits and rounds what is put into it: with the default range, 12.34 becomes 12.3 and
// 1500 becomes 1000. Since save() reads the value back from the box, a loaded number outside the
// range or with more decimals is stored in its changed form.
QDoubleSpinBox *numberBox(QWidget *parent, const QString &name, double max = 1000)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(0, max);
    box->setDecimals(1);
    return box;
}

// Accepts what the report engine reads as a number (layoutNumber), whatever the desktop's locale.
class LayoutNumberValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse a keystroke, so the beginnings of a number have to pass
    // as Intermediate. Without that, a user could not empty the box to retype it, nor start with a
    // minus sign.
    State validate(QString &input, int &) const override
    {
        const QString t = input.trimmed();
        if (t.isEmpty() || t == QLatin1String("-"))
            return Intermediate;
        return layoutNumber(t) ? Acceptable : Invalid;
    }
};

// An empty text or a lone "-" can stay in the box, because the validator lets both stand as
// unfinished input. save() therefore reads these boxes through layoutNumberText() or
// layoutNumber() and not as ready numbers.
QLineEdit *numberText(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setValidator(new LayoutNumberValidator(box));
    box->setMaximumWidth(70);
    return box;
}

QLineEdit *textBox(QWidget *parent, const QString &name, const QString &tip)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setToolTip(tip);
    return box;
}

// Qt does not accept a point size of zero or less, so such a size is shown as 10. The spec itself
// is not altered: a stored size of 0 stays 0 in m_fonts until a font is picked in the dialog.
QFont toQFont(const FontSpec &f)
{
    QFont font(f.name);
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// pointSizeF() is -1 for a font whose size was set in pixels, and 10 takes its place. The values
// are given by position, so their order must follow the fields of FontSpec: name, size, bold,
// italic, underline.
FontSpec toFontSpec(const QFont &f)
{
    return FontSpec {f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 10, f.bold(), f.italic(), f.underline()};
}


} // namespace

udeRptOption::udeRptOption(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("udeRptOption"));
    setWindowTitle(QStringLiteral("Tùy chọn báo cáo"));
    buildForm();
}

udeRptOption::~udeRptOption() = default;

// Runs once, from the constructor, and must fill every control pointer, since the load and save
// methods use them without a null check. The widgets belong to their Qt parents, so the destructor
// has nothing to delete. The positions in m_margins, m_signers and m_samples are a contract with
// LoadLayoutControls() and save(), which address them by index.
void udeRptOption::buildForm()
{
    const QString help = textHelp();

    auto *paperGroup = new QGroupBox(QStringLiteral("Qui cách giấy"), this);
    auto *paper = new QGridLayout(paperGroup);
    m_paper = new QComboBox(paperGroup);
    m_paper->setObjectName(QStringLiteral("cboGiay"));
    // The code is stored as the item's data, and it is the code, not the position, that goes into
    // the record. Entries can be reordered, but changing a code would keep stored layouts from
    // finding their paper again.
    const std::pair<const char *, const char *> papers[] = {
        {"A4 đứng", "90"}, {"A4 ngang", "91"}, {"A3 đứng", "80"}, {"A3 ngang", "81"}};
    for (const auto &[caption, code] : papers)
        m_paper->addItem(QString::fromUtf8(caption), QString::fromLatin1(code));
    // Adding the first item to an empty combo box selects it. Going back to -1 keeps "no paper
    // chosen" visible, a state that save() refuses.
    m_paper->setCurrentIndex(-1);
    paper->addWidget(new QLabel(QStringLiteral("Loại giấy"), paperGroup), 0, 0);
    paper->addWidget(m_paper, 0, 1);
    const char *marginNames[] = {"txtTrai", "txtPhai", "txtTren", "txtDuoi"};
    const char *marginCaptions[] = {"Lề trái (mm):", "Lề phải (mm):", "Lề trên (mm):", "Lề dưới (mm):"};
    for (int i = 0; i < 4; ++i) {
        m_margins[size_t(i)] = numberBox(paperGroup, QLatin1String(marginNames[i]), 200);
        // Two margins share a grid row, each taking a label column and a box column. For i = 3 the
        // row is 1 + 3 / 2 = 2, the label is in column 2 and the box in column 3.
        paper->addWidget(new QLabel(QString::fromUtf8(marginCaptions[i]), paperGroup), 1 + i / 2, (i % 2) * 2);
        paper->addWidget(m_margins[size_t(i)], 1 + i / 2, (i % 2) * 2 + 1);
    }
    m_fit = new QCheckBox(QStringLiteral("Vừa trang"), paperGroup);
    m_fit->setObjectName(QStringLiteral("chkVuaTrang"));
    paper->addWidget(m_fit, 0, 2, 1, 2);
    m_rowHeight = numberText(paperGroup, QStringLiteral("txtRowHight"));
    m_headerHeight = numberText(paperGroup, QStringLiteral("txtTDeHight"));
    m_nameWidth = numberText(paperGroup, QStringLiteral("txtRowTen"));
    m_scale = numberText(paperGroup, QStringLiteral("txtTyle"));
    paper->addWidget(new QLabel(QStringLiteral("Độ cao dòng (mm)"), paperGroup), 3, 0);
    paper->addWidget(m_rowHeight, 3, 1);
    paper->addWidget(new QLabel(QStringLiteral("Độ cao tiêu đề(mm)"), paperGroup), 3, 2);
    paper->addWidget(m_headerHeight, 3, 3);
    paper->addWidget(new QLabel(QStringLiteral("Độ rộng tên (px)"), paperGroup), 4, 0);
    paper->addWidget(m_nameWidth, 4, 1);
    paper->addWidget(new QLabel(QStringLiteral("Tỷ lệ:"), paperGroup), 4, 2);
    paper->addWidget(m_scale, 4, 3);

    auto *textGroup = new QGroupBox(QStringLiteral("Thông tin báo cáo"), this);
    auto *texts = new QGridLayout(textGroup);
    m_titleLabel = new QLabel(QStringLiteral("Tên báo cáo:"), textGroup);
    m_title = textBox(textGroup, QStringLiteral("txtTenBC"), help);
    m_afterTitle = textBox(textGroup, QStringLiteral("txtSautenBC"), help);
    m_beforeTable = textBox(textGroup, QStringLiteral("txtTruocBC"), help);
    m_afterTable = textBox(textGroup, QStringLiteral("txtSauBC"), help);
    m_statistics = textBox(textGroup, QStringLiteral("txtThongKe"),
                           QStringLiteral("[A]: Số dòng ẩn\n[H]: Số dòng hiện\n") + help);
    texts->addWidget(m_titleLabel, 0, 0);
    texts->addWidget(m_title, 0, 1, 1, 5);
    const std::pair<const char *, QLineEdit *> rows[] = {{"Ghi chú sau tiêu để:", m_afterTitle},
                                                         {"Ghi chú trước lưới:", m_beforeTable},
                                                         {"Ghi chú cuối:", m_afterTable},
                                                         {"Thống kê sau lưới:", m_statistics}};
    // The counter runs on through the three blocks below: the notes take rows 1 to 4, the signers
    // 5 to 8 and the on-behalf text row 9. A new note line moves the rest down by itself.
    int row = 1;
    for (const auto &[caption, box] : rows) {
        texts->addWidget(new QLabel(QString::fromUtf8(caption), textGroup), row, 0);
        texts->addWidget(box, row++, 1, 1, 5);
    }
    // The order of these keys must match the signers tables in LoadLayoutControls() and save(), or
    // one signer's texts would land in another's fields. The key also forms the object names:
    // "NguoiLap" gives chkNguoiLap, txtNguoiLap1, txtNguoiLap2, txtNguoiLapCao and
    // txtNguoiLapCaoT.
    const char *signerKeys[] = {"NguoiLap", "TruongPhong", "TruongKhoa", "Giamdoc"};
    for (int k = 0; k < 4; ++k) {
        Signer &s = m_signers[size_t(k)];
        const QString key = QLatin1String(signerKeys[k]);
        s.print = new QCheckBox(textGroup);
        s.print->setObjectName(QStringLiteral("chk") + key);
        s.title = textBox(textGroup, QStringLiteral("txt") + key + QStringLiteral("1"), QStringLiteral("Chức vụ người ký"));
        s.name = textBox(textGroup, QStringLiteral("txt") + key + QStringLiteral("2"),
                         QStringLiteral("Họ và tên người ký theo chức vụ phía trước"));
        s.space = numberBox(textGroup, QStringLiteral("txt") + key + QStringLiteral("Cao"));
        s.space->setToolTip(QStringLiteral("Khoảch cách từ chức vụ đến họ tên (mm)"));
        s.raise = numberBox(textGroup, QStringLiteral("txt") + key + QStringLiteral("CaoT"));
        s.raise->setToolTip(QStringLiteral("Chuyển chức vụ người ký lên trên (mm)"));
        texts->addWidget(s.print, row, 0, Qt::AlignRight);
        texts->addWidget(s.title, row, 1);
        texts->addWidget(s.name, row, 2, 1, 2);
        texts->addWidget(s.space, row, 4);
        texts->addWidget(s.raise, row++, 5);
    }
    m_onBehalf = textBox(textGroup, QStringLiteral("txtKythay"), QStringLiteral("Chức vụ người ký thay"));
    texts->addWidget(m_onBehalf, row++, 1, 1, 5);

    auto *switches = new QGridLayout;
    const auto check = [this](const char *caption, const char *name) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    m_pageNumbers = check("In số trang", "chkInSoTrang");
    m_date = check("In ngày tháng", "chkInngayThang");
    m_centre = check("In báo cáo cân giữa trang", "chkInGiua");
    m_vni = check("Chuyển tiêu đề sang font VNI", "chkTieuDeVNI");
    m_facultyName = check("In TÊN KHOA thay cho TÊN TRƯỜNG", "chkInTenKhoa");
    m_signHint = check("In (Ký, ghi rõ họ tên)", "chkKyHoTen");
    m_note = check("Thêm cột cuối, Tên:", "chkGhiChu");
    m_noteText = textBox(this, QStringLiteral("txtGhiChuText"), {});
    m_noteWidth = numberBox(this, QStringLiteral("txtGhiChuRong"));
    switches->addWidget(m_pageNumbers, 0, 0);
    switches->addWidget(m_date, 0, 1);
    switches->addWidget(m_centre, 1, 0);
    switches->addWidget(m_vni, 1, 1);
    switches->addWidget(m_facultyName, 2, 0);
    switches->addWidget(m_signHint, 2, 1);
    auto *noteLine = new QHBoxLayout;
    noteLine->addWidget(m_note);
    noteLine->addWidget(m_noteText);
    noteLine->addWidget(new QLabel(QStringLiteral("rộng"), this));
    noteLine->addWidget(m_noteWidth);
    noteLine->addWidget(new QLabel(QStringLiteral("mm"), this));
    switches->addLayout(noteLine, 3, 0, 1, 2);
    // toggled is emitted only when the tick changes, so this link does not set the starting state.
    // LoadLayoutControls() sets the enabled state itself for that reason.
    connect(m_note, &QCheckBox::toggled, m_noteText, &QWidget::setEnabled);

    auto *fontGroup = new QGroupBox(QStringLiteral("Font chữ - màu nền"), this);
    auto *fonts = new QGridLayout(fontGroup);
    const char *samples[] = {"Tên báo cáo", "Tiêu đề cột", "Cuối báo cáo"};
    for (int i = 0; i < 3; ++i) {
        FontSample &f = m_samples[size_t(i)];
        f.sample = new QLabel(QString::fromUtf8(samples[i]), fontGroup);
        f.sample->setObjectName(QStringLiteral("lblFont%1").arg(i));
        // A click on the sample opens its font dialog, as the button does.
        f.sample->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the dialog watches the label's mouse events in
        // eventFilter().
        f.sample->installEventFilter(this);
        auto *button = new QPushButton(QStringLiteral("..."), fontGroup);
        button->setObjectName(QStringLiteral("cmdFont%1").arg(i));
        button->setMaximumWidth(30);
        f.bold = new QCheckBox(fontGroup);
        f.bold->setObjectName(QStringLiteral("chkBold%1").arg(i));
        f.bold->setToolTip(QStringLiteral("In đậm"));
        fonts->addWidget(f.sample, i, 0);
        fonts->addWidget(button, i, 1);
        fonts->addWidget(f.bold, i, 2);
        // The index is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, i] { chooseFont(i); });
        // Works on a copy of the stored font with just the weight changed, so name, size, italic
        // and underline are kept. Passing it through setSampleFont() updates m_fonts and the label
        // together.
        connect(f.bold, &QCheckBox::toggled, this, [this, i](bool on) {
            FontSpec font = m_fonts[size_t(i)];
            font.bold = on;
            setSampleFont(i, font);
        });
    }
    // The captions are negative and the ticks are stored as they stand: a true layRep_mauTieuDe or
    // layRep_maunoidung goes with leaving the background colour out, and a true layRep_InlapTieuDe
    // with not repeating the header.
    m_plainHeader = check("Không in màu nền TIÊU ĐỀ", "chkMauTieuDe");
    m_plainBody = check("Không in màu nền NỘI DUNG", "chkMauNoiDung");
    m_noRepeat = check("Không lặp lại TIÊU ĐỀ mỗi trang", "chkInlapTieuDe");
    fonts->addWidget(m_plainHeader, 3, 0, 1, 3);
    fonts->addWidget(m_plainBody, 4, 0, 1, 3);
    fonts->addWidget(m_noRepeat, 5, 0, 1, 3);

    auto *saveButton = new QPushButton(QStringLiteral("&Lưu"), this);
    saveButton->setObjectName(QStringLiteral("cmdLuu"));
    saveButton->setToolTip(QStringLiteral("Lưu định dạng"));
    auto *closeButton = new QPushButton(QStringLiteral("&Xong"), this);
    closeButton->setObjectName(QStringLiteral("cmdXong"));
    closeButton->setToolTip(QStringLiteral("Đóng cửa sổ"));
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addWidget(paperGroup);
    left->addWidget(fontGroup);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(textGroup);
    right->addLayout(switches);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

// Stores the pointer without reading anything, so the connection must outlive its use by this
// dialog. Calling it after set_maBaocao() does not refresh the controls, though save() would then
// write through the new connection.
void udeRptOption::setDatabase(core::Database *db, const QString &staffCode)
{
    m_db = db;
    m_staffCode = staffCode;
}

// A custom report hides the title row and turns save() into a plain close that writes nothing. The
// flag can be set before or after loading, as the load does not look at it.
void udeRptOption::set_CustomReport(bool on)
{
    m_customReport = on;
    m_titleLabel->setVisible(!on);
    m_title->setVisible(!on);
}

// The fallback covers both a missing connection and a failed read, so a caller always gets a text
// to show and no error is reported from here.
QString udeRptOption::config(const QString &name, const QString &fallback) const
{
    if (!m_db)
        return fallback;
    const core::Config cfg(*m_db, m_staffCode);
    return cfg.GetConfig(name, fallback, true).valueOr(fallback);
}

// Loads at once, even when the path is the same as before, and so replaces edits in the controls
// that were not saved. The path is kept because save() writes back to it.
void udeRptOption::set_maBaocao(const QString &path)
{
    m_maBaocao = path;
    LoadLayoutControls();
}

void udeRptOption::LoadLayoutControls()
{
    // Config needs a database reference, so it is built only when there is a connection. Otherwise
    // the optional stays empty and LoadLayoutFile() is given a null pointer.
    std::optional<core::Config> cfg;
    if (m_db)
        cfg.emplace(*m_db, m_staffCode);
    // This is a reference to the shared record, so the assignment replaces the options for other
    // users of currentLayoutOptions() too, not just for this form.
    ReportLayoutOptions &o = currentLayoutOptions();
    o = LoadLayoutFile(m_maBaocao, cfg ? &*cfg : nullptr);

    setSampleFont(0, o.Font_tenBC);
    setSampleFont(1, o.Font_Tieude);
    setSampleFont(2, o.Font_CuoiBC);
    // A title stored in the layout wins. The one from set_tenBaocao() fills in when the stored
    // title is empty, and save() then stores whatever the box shows.
    m_title->setText(o.Rep_tenBC.isEmpty() ? m_tenBaocao : o.Rep_tenBC);
    m_afterTitle->setText(o.layRep_SautenBC);
    m_beforeTable->setText(o.Rep_TruocBC);
    m_afterTable->setText(o.Rep_SauBC);
    m_statistics->setText(o.layRep_ThongKe);
    // Lines the record's separately named signer fields up with m_signers so that one loop can
    // fill the rows. The texts are references into the record, which outlives this local table.
    const struct
    {
        bool print;
        const QString &title, &name;
        double space, raise;
    } signers[] = {
        {o.Rep_NguoiLap, o.Rep_NguoiLap1, o.Rep_NguoiLap2, o.Rep_NguoiLapCao, o.Rep_NguoiLapCaoT},
        {o.Rep_TruongPhong, o.Rep_TruongPhong1, o.Rep_TruongPhong2, o.Rep_TruongPhongCao, o.Rep_TruongPhongCaoT},
        {o.Rep_TruongKhoa, o.Rep_TruongKhoa1, o.Rep_TruongKhoa2, o.Rep_TruongKhoaCao, o.Rep_TruongKhoaCaoT},
        {o.Rep_Giamdoc, o.Rep_Giamdoc1, o.Rep_Giamdoc2, o.Rep_GiamdocCao, o.Rep_GiamdocCaoT},
    };
    for (size_t k = 0; k < 4; ++k) {
        m_signers[k].print->setChecked(signers[k].print);
        m_signers[k].title->setText(signers[k].title);
        m_signers[k].name->setText(signers[k].name);
        m_signers[k].space->setValue(signers[k].space);
        m_signers[k].raise->setValue(signers[k].raise);
    }
    m_onBehalf->setText(o.Rep_Kythay);
    m_fit->setChecked(o.layRep_VuaTrang);
    m_pageNumbers->setChecked(o.Rep_InSoTrang);
    m_date->setChecked(o.Rep_InngayThang);
    m_centre->setChecked(o.Rep_InGiua);
    m_vni->setChecked(o.Rep_TieuDeVNI);
    m_facultyName->setChecked(o.layRep_InTenKhoa);
    m_signHint->setChecked(o.layRep_KyHoTen);
    m_note->setChecked(o.Rep_GhiChu);
    m_noteText->setText(o.Rep_GhiChuText);
    // Needed besides the toggled link: if the box was already unticked and the record says false,
    // setChecked() emits nothing and the text box would stay enabled.
    m_noteText->setEnabled(o.Rep_GhiChu);
    m_noteWidth->setValue(o.Rep_GhiChuRong);
    m_plainHeader->setChecked(o.layRep_mauTieuDe);
    m_plainBody->setChecked(o.layRep_maunoidung);
    m_noRepeat->setChecked(o.layRep_InlapTieuDe);
    // findData() gives -1 for a code that is not in the list, which leaves the combo without a
    // choice. With "91" it gives 1, the second entry.
    m_paper->setCurrentIndex(m_paper->findData(o.Giay_loai));
    // Left, right, top, bottom: the same order as the boxes made in buildForm() and the indexes 0
    // to 3 read in save().
    const double margins[] = {o.Giay_Trai, o.Giay_Phai, o.Giay_Tren, o.Giay_Duoi};
    for (size_t i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_rowHeight->setText(o.Rep_RowHight);
    m_headerHeight->setText(o.Rep_TDeHight);
    // These two values come from the user's settings and not from the layout record, so they are
    // the same whichever report is opened. Without a connection the boxes show 700 and 7.
    m_nameWidth->setText(config(QStringLiteral("OptionsTen"), QStringLiteral("700")));
    m_scale->setText(config(QStringLiteral("Optionstylein"), QStringLiteral("7")));
}

// The one place that changes m_fonts, used by loading, the bold boxes and the font dialog, so
// label, tick and stored font cannot drift apart.
void udeRptOption::setSampleFont(int index, const FontSpec &font)
{
    m_fonts[size_t(index)] = font;
    FontSample &f = m_samples[size_t(index)];
    f.sample->setFont(toQFont(font));
    // Without the blocker, a changed tick would emit toggled, and the handler from buildForm()
    // would call this method again from within itself.
    const QSignalBlocker block(f.bold);
    f.bold->setChecked(font.bold);
}

FontSpec udeRptOption::sampleFont(int index) const
{
    return m_fonts[size_t(index)];
}

// The event type is tested before the cast, since only a mouse event may be read as QMouseEvent. A
// left release on a sample opens the font choice and is consumed by returning true; other buttons,
// events and objects go on to QDialog.
bool udeRptOption::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < int(m_samples.size()); ++i) {
            if (watched == m_samples[size_t(i)].sample) {
                chooseFont(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A chooser set from outside replaces the modal font dialog, which allows the form to be driven
// without user input. Both ways leave chosen empty on cancel, and the sample then keeps its font.
void udeRptOption::chooseFont(int index)
{
    const QFont current = toQFont(m_fonts[size_t(index)]);
    std::optional<QFont> chosen;
    if (m_fontChooser) {
        chosen = m_fontChooser(current);
    } else {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, current, this);
        if (ok)
            chosen = font;
    }
    if (chosen)
        setSampleFont(index, toFontSpec(*chosen));
}

// Works in a fixed order: controls into the record, the paper check, the per-user settings, then
// the layout file. Each failure shows its message and returns false with the form still open, and
// the form is accepted only after the file is written.
bool udeRptOption::save()
{
    // Returns false although the form closes, because the result tells whether options were
    // written, not whether the form went away.
    if (m_customReport) {
        close();
        return false;
    }
    ReportLayoutOptions &o = currentLayoutOptions();
    // The fonts are taken from m_fonts and not from the labels, so a size that toQFont() replaced
    // for display is not written back by mistake.
    o.Font_tenBC = sampleFont(0);
    o.Font_Tieude = sampleFont(1);
    o.Font_CuoiBC = sampleFont(2);
    o.Rep_tenBC = m_title->text();
    o.layRep_SautenBC = m_afterTitle->text();
    o.Rep_TruocBC = m_beforeTable->text();
    o.Rep_SauBC = m_afterTable->text();
    o.layRep_ThongKe = m_statistics->text();
    // Unlike the table used for loading, the members here are non-const references, so the
    // assignments in the loop write straight into the record. The rows must keep the order of
    // m_signers.
    struct
    {
        bool &print;
        QString &title, &name;
        double &space, &raise;
    } signers[] = {
        {o.Rep_NguoiLap, o.Rep_NguoiLap1, o.Rep_NguoiLap2, o.Rep_NguoiLapCao, o.Rep_NguoiLapCaoT},
        {o.Rep_TruongPhong, o.Rep_TruongPhong1, o.Rep_TruongPhong2, o.Rep_TruongPhongCao, o.Rep_TruongPhongCaoT},
        {o.Rep_TruongKhoa, o.Rep_TruongKhoa1, o.Rep_TruongKhoa2, o.Rep_TruongKhoaCao, o.Rep_TruongKhoaCaoT},
        {o.Rep_Giamdoc, o.Rep_Giamdoc1, o.Rep_Giamdoc2, o.Rep_GiamdocCao, o.Rep_GiamdocCaoT},
    };
    for (size_t k = 0; k < 4; ++k) {
        signers[k].print = m_signers[k].print->isChecked();
        signers[k].title = m_signers[k].title->text();
        signers[k].name = m_signers[k].name->text();
        signers[k].space = m_signers[k].space->value();
        signers[k].raise = m_signers[k].raise->value();
    }
    o.Rep_Kythay = m_onBehalf->text();
    o.layRep_VuaTrang = m_fit->isChecked();
    o.Rep_InSoTrang = m_pageNumbers->isChecked();
    o.Rep_InngayThang = m_date->isChecked();
    o.Rep_InGiua = m_centre->isChecked();
    o.Rep_TieuDeVNI = m_vni->isChecked();
    o.layRep_InTenKhoa = m_facultyName->isChecked();
    o.layRep_KyHoTen = m_signHint->isChecked();
    o.Rep_GhiChu = m_note->isChecked();
    // The text and width of the extra column are stored even when its box is unticked, so they are
    // there again when the user turns the column back on.
    o.Rep_GhiChuText = m_noteText->text();
    o.Rep_GhiChuRong = m_noteWidth->value();
    o.layRep_mauTieuDe = m_plainHeader->isChecked();
    o.layRep_maunoidung = m_plainBody->isChecked();
    o.layRep_InlapTieuDe = m_noRepeat->isChecked();

    // Checked ahead of the database and file writes, so neither is touched while no paper is
    // chosen. This happens when the loaded code was not in the list and the user picked nothing.
    if (m_paper->currentIndex() < 0) {
        core::ShowError(QStringLiteral("Phải chọn loại giấy in"));
        return false;
    }
    // Stores the item's code, such as "90", which is what findData() looks for on the next load.
    o.Giay_loai = m_paper->currentData().toString();
    o.Giay_Trai = m_margins[0]->value();
    o.Giay_Phai = m_margins[1]->value();
    o.Giay_Tren = m_margins[2]->value();
    o.Giay_Duoi = m_margins[3]->value();
    o.Rep_RowHight = layoutNumberText(m_rowHeight->text());
    o.nameColumnWidth = layoutNumberText(m_nameWidth->text());
    o.Rep_TDeHight = layoutNumberText(m_headerHeight->text());

    // Both settings are attempted before either result is looked at. The scale is kept in the
    // user's settings alone, while the name width also goes into the record as nameColumnWidth.
    if (m_db) {
        core::Config cfg(*m_db, m_staffCode);
        const core::Status width = cfg.SaveConfig(QStringLiteral("OptionsTen"), o.nameColumnWidth, {}, true);
        const core::Status scale
            = cfg.SaveConfig(QStringLiteral("Optionstylein"), layoutNumber(m_scale->text(), 7), {}, true);
        if (!width || !scale) {
            // Picks the status that failed, the width first: if both failed its message is shown,
            // and if the width was saved the scale's message is. Returning here leaves the layout
            // file unwritten.
            core::ShowError((width ? scale : width).error().message);
            return false;
        }
    }
    const core::Status saved = SaveLayoutFile(m_maBaocao, o, LayoutWriter::Dialog);
    if (!saved) {
        core::ShowError(saved.error().message);
        return false;
    }
    // Ends the dialog with the Accepted result, while the close button ends it with Rejected, so a
    // caller using exec() can tell a saved form from a dismissed one.
    accept();
    return true;
}

} // namespace grid
