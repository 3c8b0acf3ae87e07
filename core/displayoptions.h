#pragma once

#include <QString>

#include "core/result.h"

namespace core {

class Config;
class Database;
class IniFile;

// A font as the settings keep it, so that the rules code needs no GUI module: the windows turn it into a
// QFont (core/ui/dialogs.h).
struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double size = 9;
    bool bold = false;
    bool italic = false;

    // "<name>,<size>,<bold 1|0>,<italic 1|0>"
    QString toText() const;
    friend bool operator==(const FontSpec &, const FontSpec &) = default;
};

// Applies "<name>,<size>,<bold>,<italic>" part by part: the name; the size when it reads as a positive
// number; bold (italic) when the part reads as a number, on exactly for 1. A missing part or one that is not
// a number leaves that property as it was. An empty text changes nothing and returns false.
bool SetFontFromText(FontSpec &font, const QString &text);

// The program-wide display options, loaded when the main window starts and again after the options or the
// appearance change.
struct DisplayOptions
{
    FontSpec font1 {QStringLiteral("Arial"), 9, false, false};            // list columns
    FontSpec font2 {QStringLiteral("Arial"), 9, true, false};             // bold group and heading rows
    FontSpec fontItalic {QStringLiteral("Arial"), 9, false, true};        // secondary rows
    FontSpec font3 {QStringLiteral("Times New Roman"), 9, false, false};  // organisation tree, person lists
    bool ma58 = false;              // show and search the student number masv instead of mahs
    QString masvLabel;              // caption of the student-number column (udeSysFields.TenGoi)
    int thuHocPhiTheoKy = 1;        // fee period mode, 0-255
    bool nhapDiaChiCoDinh = false;  // fixed address entry in the person lists
    bool inTachHoTen = true;        // split full names into family-and-middle names and given name
};

// Fonts from section "Option" of the settings file (font1, font2, font3 with their defaults), the switches
// from the shared udeConfig rows ma58, ThuHocPhiTheoKy, nhapdiachicodinh, intachhoten and the student-number
// label from udeSysFields. A failed read of the database, an intachhoten that is not a truth value and a
// ThuHocPhiTheoKy outside 0-255 give an error; the label alone falls back to "" when its look-up fails.
// On success the result also becomes the program-wide options.
Result<DisplayOptions> LoadOptions(const IniFile &ini, Database &db);

// The program-wide options (the defaults above until LoadOptions succeeds).
const DisplayOptions &displayOptions();
void setDisplayOptions(const DisplayOptions &options);

// ---- Saved control states -------------------------------------------------------------------------------
// A combo box or check box remembers its state in one udeConfig row keyed "<context><control name>" when
// shared, "<context><control name><staff code>" per user (the Config's staff code BEHIND the name, read
// without any fallback to the shared row).

// What the saved states need of a multi-column combo box: items carry a key and a 32-bit item number.
class ComboStateTarget
{
public:
    virtual ~ComboStateTarget() = default;
    virtual QString controlName() const = 0;
    virtual QString selectedKey() const = 0;
    virtual int selectedItemNumber() const = 0;
    // Select the item; fire says whether the combo raises its change event. False when there is no such item.
    virtual bool selectByKey(const QString &key, bool fire) = 0;
    virtual bool selectByItemNumber(int itemNumber, bool fire) = 0;
};

class CheckStateTarget
{
public:
    virtual ~CheckStateTarget() = default;
    virtual QString controlName() const = 0;
    virtual bool checked() const = 0;
    virtual void setChecked(bool checked) = 0;
};

QString SavedStateKey(const Config &config, const QString &context, const QString &controlName, bool shared);

// Stores the selected item's key with an empty caption, or, when the key is empty, "" with the item number
// as the caption. A failed write comes back as the error.
Status storeComboState(Config &config, const QString &context, const ComboStateTarget &combo, bool shared);
// Selects by the saved item number when the caption reads as a number above 0 (and gives the caption), else
// by the saved key when it is not empty (and gives the key); else gives "" and leaves the combo alone.
// A failed read comes back as the error, the combo left alone.
Result<QString> restoreComboState(const Config &config, const QString &context, ComboStateTarget &combo,
                                  bool shared, bool fire);
// Stores "1" for a checked box, else "0".
Status storeCheckState(Config &config, const QString &context, const CheckStateTarget &check, bool shared);
// Checks the box when the saved value reads as a number above 0, unchecks it otherwise (also when never saved).
// A failed read comes back as the error, the box left alone.
Status restoreCheckState(const Config &config, const QString &context, CheckStateTarget &check, bool shared);
// The windows save and restore their controls through core/ui/controlstates.h, which shows a failure.

} // namespace core
