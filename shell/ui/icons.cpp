/*
 * Turns icon numbers, command keys and captions into icons. toolIcon() answers the fixed numbers
 * with the style's own icons, taken from a cache; for other numbers it derives an icon name, from
 * the key before the caption, and has a badge drawn. The badge's colour depends on the key alone,
 * while its sign comes from the icon name or, failing that, from the caption's first letter. The
 * name tables are filled on first use and then only read, so the style icon cache is the one piece
 * of shared state that changes.
 */
#include "shell/ui/icons.h"

#include <QApplication>
#include <QHash>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>

namespace shell {

namespace {

// The style makes a new icon at every call, which a tree of thousands of nodes pays for each node: each
// standard icon is made once per style and shared (QIcon is implicitly shared). Used on the GUI thread only.
QIcon standard(QStyle::StandardPixmap pixmap)
{
    // A QPointer turns null when its style is destroyed, so a new style that happens to get the
    // same address is not mistaken for the old one.
    static QPointer<QStyle> madeBy;
    static QHash<int, QIcon> made;
    QStyle *style = QApplication::style();
    // The style is compared at each call, so a change of application style needs no notification:
    // the next request empties the cache and fills it anew, one icon at a time.
    if (madeBy != style) {
        made.clear();
        madeBy = style;
    }
    auto it = made.constFind(int(pixmap));
    if (it == made.constEnd())
        it = made.insert(int(pixmap), style->standardIcon(pixmap));
    // The icon is returned by value, so those already handed out stay valid when the cache is
    // cleared later.
    return *it;
}

// Leading spaces, ampersands and punctuation are passed over: "&Lưu" gives "L" and "(2) In" gives
// "2".
QString firstLetter(const QString &caption)
{
    for (const QChar ch : caption) {
        if (ch.isLetterOrNumber())
            return QString(ch).toUpper();
    }
    // Reached when the text is empty or holds neither a letter nor a digit, so the badge still
    // shows a mark.
    return QStringLiteral("•");
}

// Returns 0 for a name without a symbol. Both hasPictogram() and badgeIcon() depend on that value,
// so no entry may map to 0.
char32_t symbolFor(const QString &name)
{
    // Keys must be written in lower case, because the lookup lowers the name first. Several names
    // may share a symbol, as "close" and "delete" do.
    static const QHash<QString, char32_t> symbols = {
        {QStringLiteral("about"), U'\u2139'},        {QStringLiteral("account"), U'\u263A'},
        {QStringLiteral("add"), U'\u271A'},          {QStringLiteral("alignleft"), U'\u21E4'},
        {QStringLiteral("aligncentre"), U'\u2194'},  {QStringLiteral("alignright"), U'\u21E5'},
        {QStringLiteral("bold"), U'\u0042'},         {QStringLiteral("check"), U'\u2713'},
        {QStringLiteral("code"), U'\u0023'},         {QStringLiteral("colour"), U'\u25D0'},
        {QStringLiteral("down"), U'\u25BC'},         {QStringLiteral("edit"), U'\u270E'},
        {QStringLiteral("filter"), U'\u25BD'},       {QStringLiteral("font"), U'\u00B6'},
        {QStringLiteral("paste"), U'\u2398'},        {QStringLiteral("recalc"), U'\u229C'},
        {QStringLiteral("transfer"), U'\u21C4'},     {QStringLiteral("up"), U'\u25B2'},
        {QStringLiteral("view"), U'\u25C9'},
        {QStringLiteral("admission"), U'\u270D'},    {QStringLiteral("backup"), U'\u21E9'},
        {QStringLiteral("basket"), U'\u25A3'},       {QStringLiteral("basketadd"), U'\u2295'},
        {QStringLiteral("basketaddall"), U'\u229E'}, {QStringLiteral("books"), U'\u25A4'},
        {QStringLiteral("bookstats"), U'\u25A5'},    {QStringLiteral("bus"), U'\u26DF'},
        {QStringLiteral("cards"), U'\u2630'},        {QStringLiteral("cashbook"), U'\u20AB'},
        {QStringLiteral("cashin"), U'\u2B07'},       {QStringLiteral("cashout"), U'\u2B06'},
        {QStringLiteral("cashitems"), U'\u2630'},    {QStringLiteral("catalogue"), U'\u2630'},
        {QStringLiteral("chart"), U'\u25D5'},        {QStringLiteral("classes"), U'\u2691'},
        {QStringLiteral("close"), U'\u2716'},        {QStringLiteral("columns"), U'\u25A5'},
        {QStringLiteral("copy"), U'\u2750'},         {QStringLiteral("courses"), U'\u270E'},
        {QStringLiteral("curriculum"), U'\u2637'},   {QStringLiteral("debtmonth"), U'\u25F7'},
        {QStringLiteral("debtyear"), U'\u25F4'},     {QStringLiteral("delete"), U'\u2716'},
        {QStringLiteral("deleteall"), U'\u2297'},    {QStringLiteral("excel"), U'\u25A6'},
        {QStringLiteral("exit"), U'\u279C'},         {QStringLiteral("feeitems"), U'\u2630'},
        {QStringLiteral("feelevels"), U'\u2261'},    {QStringLiteral("feestats"), U'\u2211'},
        {QStringLiteral("fields"), U'\u25A4'},       {QStringLiteral("find"), U'\u2315'},
        {QStringLiteral("fitcolumns"), U'\u21D4'},   {QStringLiteral("formulas"), U'\u0192'},
        {QStringLiteral("help"), U'?'},               {QStringLiteral("hidecolumn"), U'\u25CC'},
        {QStringLiteral("hideempty"), U'\u25CC'},    {QStringLiteral("hiderows"), U'\u25CC'},
        {QStringLiteral("log"), U'\u231A'},          {QStringLiteral("mail"), U'\u2709'},
        {QStringLiteral("meals"), U'\u2615'},        {QStringLiteral("monthly"), U'\u25F7'},
        {QStringLiteral("move"), U'\u21C5'},         {QStringLiteral("notice"), U'\u2762'},
        {QStringLiteral("options"), U'\u2699'},      {QStringLiteral("panel"), U'\u25E7'},
        {QStringLiteral("partners"), U'\u260D'},     {QStringLiteral("password"), U'\u26BF'},
        {QStringLiteral("payitems"), U'\u2630'},     {QStringLiteral("payroll"), U'\u20AB'},
        {QStringLiteral("paystats"), U'\u2211'},     {QStringLiteral("print"), U'\u2399'},
        {QStringLiteral("priority"), U'\u2605'},     {QStringLiteral("receipt"), U'\u270D'},
        {QStringLiteral("receiptfields"), U'\u25A4'}, {QStringLiteral("receipts"), U'\u25A5'},
        {QStringLiteral("refresh"), U'\u21BB'},      {QStringLiteral("reportoptions"), U'\u2699'},
        {QStringLiteral("save"), U'\u2714'},         {QStringLiteral("savelayout"), U'\u2714'},
        {QStringLiteral("serverbackup"), U'\u21E9'}, {QStringLiteral("skin"), U'\u25D0'},
        {QStringLiteral("sortaz"), U'\u21E3'},       {QStringLiteral("sortza"), U'\u21E1'},
        {QStringLiteral("staff"), U'\u263A'},        {QStringLiteral("statement"), U'\u2630'},
        {QStringLiteral("stockbalance"), U'\u2696'}, {QStringLiteral("stockin"), U'\u2B07'},
        {QStringLiteral("stockout"), U'\u2B06'},     {QStringLiteral("stockitems"), U'\u2630'},
        {QStringLiteral("stockstatement"), U'\u25A4'}, {QStringLiteral("students"), U'\u263B'},
        {QStringLiteral("templates"), U'\u274F'},    {QStringLiteral("uniforms"), U'\u2702'},
        {QStringLiteral("users"), U'\u263B'},        {QStringLiteral("vertical"), U'\u21F5'},
        {QStringLiteral("web"), U'\u25CE'},          {QStringLiteral("window"), U'\u2750'},
    };
    return symbols.value(name.toLower(), 0);
}

// Tool keys the windows share, by what they do.
QString iconNameOfKey(const QString &key)
{
    // The whole key has to match, which is why "in", "inds" and "inphieu" each have an entry. The
    // right-hand side must be a name known to symbolFor(), otherwise the badge falls back to a
    // letter. A key is not itself an icon name: "edit" leads to "statement", while "mo" leads to
    // "edit".
    static const QHash<QString, QString> names = {
        {QStringLiteral("save"), QStringLiteral("save")},         {QStringLiteral("luu"), QStringLiteral("save")},
        {QStringLiteral("del"), QStringLiteral("delete")},        {QStringLiteral("del1"), QStringLiteral("delete")},
        {QStringLiteral("xoa"), QStringLiteral("delete")},        {QStringLiteral("in"), QStringLiteral("print")},
        {QStringLiteral("inds"), QStringLiteral("print")},        {QStringLiteral("inphieu"), QStringLiteral("print")},
        {QStringLiteral("inall"), QStringLiteral("print")},       {QStringLiteral("inclip"), QStringLiteral("print")},
        {QStringLiteral("print"), QStringLiteral("print")},       {QStringLiteral("excel"), QStringLiteral("excel")},
        {QStringLiteral("copy"), QStringLiteral("copy")},         {QStringLiteral("paste"), QStringLiteral("paste")},
        {QStringLiteral("refresh"), QStringLiteral("refresh")},   {QStringLiteral("open"), QStringLiteral("refresh")},
        {QStringLiteral("doc"), QStringLiteral("refresh")},       {QStringLiteral("docso"), QStringLiteral("refresh")},
        {QStringLiteral("hocphilop"), QStringLiteral("refresh")}, {QStringLiteral("new"), QStringLiteral("add")},
        {QStringLiteral("moi"), QStringLiteral("add")},           {QStringLiteral("them"), QStringLiteral("add")},
        {QStringLiteral("chen"), QStringLiteral("add")},          {QStringLiteral("loc"), QStringLiteral("filter")},
        {QStringLiteral("xem"), QStringLiteral("view")},          {QStringLiteral("doc1"), QStringLiteral("view")},
        {QStringLiteral("docct"), QStringLiteral("view")},        {QStringLiteral("up"), QStringLiteral("up")},
        {QStringLiteral("moveup"), QStringLiteral("up")},         {QStringLiteral("len"), QStringLiteral("up")},
        {QStringLiteral("down"), QStringLiteral("down")},         {QStringLiteral("movedown"), QStringLiteral("down")},
        {QStringLiteral("xuong"), QStringLiteral("down")},        {QStringLiteral("sort"), QStringLiteral("sortaz")},
        {QStringLiteral("clipsel"), QStringLiteral("basketadd")}, {QStringLiteral("clipselall"), QStringLiteral("basketaddall")},
        {QStringLiteral("clipmove"), QStringLiteral("move")},     {QStringLiteral("chitiet"), QStringLiteral("statement")},
        {QStringLiteral("edit"), QStringLiteral("statement")},    {QStringLiteral("mo"), QStringLiteral("edit")},
        {QStringLiteral("kiemtra"), QStringLiteral("check")},     {QStringLiteral("tinhlai"), QStringLiteral("recalc")},
        {QStringLiteral("xong"), QStringLiteral("close")},        {QStringLiteral("tuychon"), QStringLiteral("options")},
        {QStringLiteral("font"), QStringLiteral("font")},         {QStringLiteral("mau"), QStringLiteral("colour")},
        {QStringLiteral("dam"), QStringLiteral("bold")},          {QStringLiteral("trai"), QStringLiteral("alignleft")},
        {QStringLiteral("giua"), QStringLiteral("aligncentre")},  {QStringLiteral("phai"), QStringLiteral("alignright")},
        {QStringLiteral("chuyen"), QStringLiteral("transfer")},   {QStringLiteral("update"), QStringLiteral("transfer")},
        {QStringLiteral("chuyennhom"), QStringLiteral("transfer")}, {QStringLiteral("dinhmuc"), QStringLiteral("feelevels")},
        {QStringLiteral("dinhmucall"), QStringLiteral("feelevels")}, {QStringLiteral("masv"), QStringLiteral("code")},
        {QStringLiteral("masv1"), QStringLiteral("code")},        {QStringLiteral("reset"), QStringLiteral("savelayout")},
        {QStringLiteral("congthuc"), QStringLiteral("formulas")}, {QStringLiteral("mail"), QStringLiteral("mail")},
    };
    // An unknown key gives an empty string, which makes toolIconName() turn to the caption.
    return names.value(key.toLower());
}

// The first word of a caption that tells what a tool does; captions are Vietnamese ("Lưu bảng lương").
QString iconNameOfCaption(const QString &caption)
{
    // Words are compared exactly, accents included, so both ways of placing the tone mark are
    // listed ("xóa" and "xoá", "tùy" and "tuỳ"). Each entry must be a single lower-case word,
    // since the caption is lowered and cut at its first space before the comparison.
    static const QList<std::pair<QString, QString>> words = {
        {QStringLiteral("lưu"), QStringLiteral("save")},        {QStringLiteral("xóa"), QStringLiteral("delete")},
        {QStringLiteral("xoá"), QStringLiteral("delete")},      {QStringLiteral("in"), QStringLiteral("print")},
        {QStringLiteral("excel"), QStringLiteral("excel")},     {QStringLiteral("copy"), QStringLiteral("copy")},
        {QStringLiteral("sao"), QStringLiteral("copy")},        {QStringLiteral("dán"), QStringLiteral("paste")},
        {QStringLiteral("paste"), QStringLiteral("paste")},     {QStringLiteral("đọc"), QStringLiteral("refresh")},
        {QStringLiteral("nạp"), QStringLiteral("refresh")},     {QStringLiteral("thêm"), QStringLiteral("add")},
        {QStringLiteral("lập"), QStringLiteral("add")},         {QStringLiteral("chèn"), QStringLiteral("add")},
        {QStringLiteral("lọc"), QStringLiteral("filter")},      {QStringLiteral("tìm"), QStringLiteral("find")},
        {QStringLiteral("xem"), QStringLiteral("view")},        {QStringLiteral("thống"), QStringLiteral("feestats")},
        {QStringLiteral("thông"), QStringLiteral("feestats")},  {QStringLiteral("đóng"), QStringLiteral("close")},
        {QStringLiteral("gửi"), QStringLiteral("mail")},        {QStringLiteral("chọn"), QStringLiteral("basketadd")},
        {QStringLiteral("chuyển"), QStringLiteral("transfer")}, {QStringLiteral("kết"), QStringLiteral("transfer")},
        {QStringLiteral("tính"), QStringLiteral("recalc")},     {QStringLiteral("mở"), QStringLiteral("edit")},
        {QStringLiteral("sắp"), QStringLiteral("sortaz")},      {QStringLiteral("kiểm"), QStringLiteral("check")},
        {QStringLiteral("biểu"), QStringLiteral("chart")},      {QStringLiteral("tùy"), QStringLiteral("options")},
        {QStringLiteral("tuỳ"), QStringLiteral("options")},
    };
    // " &Lưu bảng lương" becomes "&lưu bảng lương", then "lưu bảng lương", then "lưu", which gives
    // "save". Trimming comes first because a leading space would make the first section empty.
    QString first = caption.trimmed().toLower();
    // The mnemonic mark can stand inside the word as well ("L&ưu"), so it is removed wherever it
    // occurs. Other punctuation stays, and "Lưu..." therefore matches nothing.
    first.remove(QLatin1Char('&'));
    first = first.section(QLatin1Char(' '), 0, 0);
    for (const auto &[word, name] : words)
        if (first == word)
            return name;
    return {};
}

} // namespace

// The key outranks the caption: key "open" with the caption "Xem" gives "refresh", not "view". The
// caption counts only when the key is empty or not in the table.
QString toolIconName(const QString &key, const QString &caption)
{
    QString name = iconNameOfKey(key);
    if (name.isEmpty())
        name = iconNameOfCaption(caption);
    return name;
}

// This consults the table alone. badgeIcon() also asks whether the font has the symbol, so a name
// that passes here can still be shown as a letter.
bool hasPictogram(const QString &iconName)
{
    return symbolFor(iconName) != 0;
}

// Draws one square badge of size x size pixels: a rounded plate in the key's colour, then a white
// symbol or letter centred on it. Outside the rounded corners the picture stays transparent.
QIcon badgeIcon(const QString &key, const QString &caption, int size, const QString &iconName)
{
    // Calm, saturated colours that keep white letters readable.
    static const QColor palette[] = {
        QColor(0x2b, 0x6c, 0xb0), QColor(0x2f, 0x85, 0x5a), QColor(0xc0, 0x56, 0x21), QColor(0x6b, 0x46, 0xc1),
        QColor(0xb8, 0x32, 0x80), QColor(0x2c, 0x7a, 0x7b), QColor(0x97, 0x5a, 0x16), QColor(0x4a, 0x55, 0x68),
        QColor(0xc5, 0x30, 0x30), QColor(0x27, 0x67, 0x49),
    };
    // Lowering the key gives "Save" and "save" the same colour. The remainder is always a valid
    // index, as the divisor is the palette's own length, now ten. Different keys can share a
    // colour, and adding or removing a palette entry reassigns the colours of existing keys.
    const QColor base = palette[qHash(key.toLower()) % (sizeof(palette) / sizeof(palette[0]))];

    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the outline, one pixel wide, on pixel centres: at size 16 the
    // plate runs from 0.5 to 15.5, so the line stays sharp and is not cut off at the edge.
    const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, base.lighter(125));
    fill.setColorAt(1, base);
    QPainterPath path;
    // The corner radius grows with the badge, about 3.5 pixels at size 16 and 7 at size 32, so
    // both sizes have the same shape.
    path.addRoundedRect(r, size * 0.22, size * 0.22);
    p.fillPath(path, fill);
    p.setPen(QPen(base.darker(130), 1));
    p.drawPath(path);
    // A pictogram for the icon's name when the symbol font has it, else the caption's first letter.
    QFont symbolFont(QStringLiteral("DejaVu Sans"));
    // Size 16 gives 9 pixels and size 32 gives 19, as the fraction is cut off. The lower limit of
    // 8 takes over for badges smaller than 13.
    symbolFont.setPixelSize(qMax(8, int(size * 0.62)));
    const char32_t symbol = symbolFor(iconName);
    p.setPen(Qt::white);
    // Qt may substitute another font when this family is not installed, so the symbol is looked up
    // in the font actually found. Without this check a missing symbol could appear as an empty
    // box.
    if (symbol != 0 && QFontMetrics(symbolFont).inFontUcs4(symbol)) {
        p.setFont(symbolFont);
        // The length must be given, because symbol is a single character with no terminating zero
        // after it.
        p.drawText(r, Qt::AlignCenter, QString::fromUcs4(&symbol, 1));
    } else {
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setBold(true);
        font.setPixelSize(qMax(7, int(size * 0.6)));
        p.setFont(font);
        // An empty caption lets the key supply the letter; if both are empty, firstLetter()
        // returns its bullet.
        p.drawText(r, Qt::AlignCenter, firstLetter(caption.isEmpty() ? key : caption));
    }
    return QIcon(pix);
}

// Draws the badge separately at 16 and 32 pixels, so that outline, corners and sign are laid out
// for each size. QIcon does not enlarge pixmaps, so with the small one alone a request for 32
// would still yield 16.
QIcon namedIcon(const QString &name, const QString &key, const QString &caption)
{
    QIcon icon = badgeIcon(key, caption, 16, name);
    // badgeIcon() wraps its pixmap in an icon; asking that icon for 32 x 32 takes the drawing out
    // again to add it here.
    icon.addPixmap(badgeIcon(key, caption, 32, name).pixmap(32, 32));
    return icon;
}

// The numbers listed in the switch win over key and caption, which are then ignored. For any other
// number the picture depends on key and caption only, so two tools with the same texts look alike
// whatever their numbers.
QIcon toolIcon(int number, const QString &key, const QString &caption)
{
    switch (number) {
    case Icon::TreeRoot:
        return standard(QStyle::SP_DriveNetIcon);
    case Icon::TreeMajor:
        return standard(QStyle::SP_DirClosedIcon);
    case Icon::TreeOpen:
        return standard(QStyle::SP_DirOpenIcon);
    case Icon::TreeClass:
    // Both class numbers give one picture, so a class node looks the same in either state.
    case Icon::TreeClassOpen:
        return standard(QStyle::SP_FileDialogDetailedView);
    case Icon::TreePartner:
        return standard(QStyle::SP_DirLinkIcon);
    case Icon::CloseForm:
        return standard(QStyle::SP_DialogCloseButton);
    case Icon::Panel:
        return standard(QStyle::SP_FileDialogListView);
    case Icon::Clip:
        return standard(QStyle::SP_FileDialogContentsView);
    case Icon::User:
        return standard(QStyle::SP_DirHomeIcon);
    case Icon::Window:
        return standard(QStyle::SP_TitleBarNormalButton);
    default:
        break;
    }
    // A negative number, or a tool with neither key nor caption, gets a null icon and so no
    // picture at all. Zero is not excluded.
    if (number < 0 || (key.isEmpty() && caption.isEmpty()))
        return {};
    // Key "xoa" gives "delete" and thus the symbol U+2716. An unknown key with the caption "Báo
    // cáo" gives an empty name, for which symbolFor() returns 0, and the badge shows "B".
    return namedIcon(toolIconName(key, caption), key, caption);
}

} // namespace shell
