#include "core/vntext.h"

#include <array>

#include <QHash>
#include <QStringList>

#include <unicode/ucnv.h>

#include "core/config.h"

namespace core {

namespace {

const QString kSmall = QStringLiteral("áàảãạăắằẳẵặâấầẩẫậéèẻẽẹêếềểễệíìỉĩịóòỏõọôốồổỗộơớờởỡợúùủũụưứừửữựýỳỷỹỵđ");
const QString kCapital = QStringLiteral("ÁÀẢÃẠĂẮẰẲẴẶÂẤẦẨẪẬÉÈẺẼẸÊẾỀỂỄỆÍÌỈĨỊÓÒỎÕỌÔỐỒỔỖỘƠỚỜỞỠỢÚÙỦŨỤƯỨỪỬỮỰÝỲỶỸỴĐ");
constexpr int kPerCase = 67;

// VNI-Windows: a base letter followed by a mark byte (small marks for small letters, capital marks for
// capitals); ơ ư đ and the i-vowels and ỵ are single bytes.
const QString kVniSmall = QStringLiteral(
    "aù,aø,aû,aõ,aï,aê,aé,aè,aú,aü,aë,aâ,aá,aà,aå,aã,aä,"
    "eù,eø,eû,eõ,eï,eâ,eá,eà,eå,eã,eä,"
    "í,ì,æ,ó,ò,"
    "où,oø,oû,oõ,oï,oâ,oá,oà,oå,oã,oä,ô,ôù,ôø,ôû,ôõ,ôï,"
    "uù,uø,uû,uõ,uï,ö,öù,öø,öû,öõ,öï,"
    "yù,yø,yû,yõ,î,"
    "ñ");
const QString kVniCapital = QStringLiteral(
    "AÙ,AØ,AÛ,AÕ,AÏ,AÊ,AÉ,AÈ,AÚ,AÜ,AË,AÂ,AÁ,AÀ,AÅ,AÃ,AÄ,"
    "EÙ,EØ,EÛ,EÕ,EÏ,EÂ,EÁ,EÀ,EÅ,EÃ,EÄ,"
    "Í,Ì,Æ,Ó,Ò,"
    "OÙ,OØ,OÛ,OÕ,OÏ,OÂ,OÁ,OÀ,OÅ,OÃ,OÄ,Ô,ÔÙ,ÔØ,ÔÛ,ÔÕ,ÔÏ,"
    "UÙ,UØ,UÛ,UÕ,UÏ,Ö,ÖÙ,ÖØ,ÖÛ,ÖÕ,ÖÏ,"
    "YÙ,YØ,YÛ,YÕ,Î,"
    "Ñ");

// TCVN3 bytes of the 67 small letters, in letter-list order.
constexpr std::array<unsigned char, kPerCase> kTcvnSmall = {
    0xB8, 0xB5, 0xB6, 0xB7, 0xB9,                           // á à ả ã ạ
    0xA8, 0xBE, 0xBB, 0xBC, 0xBD, 0xC6,                     // ă ắ ằ ẳ ẵ ặ
    0xA9, 0xCA, 0xC7, 0xC8, 0xC9, 0xCB,                     // â ấ ầ ẩ ẫ ậ
    0xD0, 0xCC, 0xCE, 0xCF, 0xD1,                           // é è ẻ ẽ ẹ
    0xAA, 0xD5, 0xD2, 0xD3, 0xD4, 0xD6,                     // ê ế ề ể ễ ệ
    0xDD, 0xD7, 0xD8, 0xDC, 0xDE,                           // í ì ỉ ĩ ị
    0xE3, 0xDF, 0xE1, 0xE2, 0xE4,                           // ó ò ỏ õ ọ
    0xAB, 0xE8, 0xE5, 0xE6, 0xE7, 0xE9,                     // ô ố ồ ổ ỗ ộ
    0xAC, 0xED, 0xEA, 0xEB, 0xEC, 0xEE,                     // ơ ớ ờ ở ỡ ợ
    0xF3, 0xEF, 0xF1, 0xF2, 0xF4,                           // ú ù ủ ũ ụ
    0xAD, 0xF8, 0xF5, 0xF6, 0xF7, 0xF9,                     // ư ứ ừ ử ữ ự
    0xFD, 0xFA, 0xFB, 0xFC, 0xFE,                           // ý ỳ ỷ ỹ ỵ
    0xAE,                                                   // đ
};
// The TCVN3 capitals: Ă Â Ê Ô Ơ Ư Đ are bytes A1 to A7.
const QString kTcvnCapitalLetters = QStringLiteral("ĂÂÊÔƠƯĐ");
const QString kShapedSmall = QStringLiteral("ăâêôơư");

// Base letter of each small letter by its position in the list.
char16_t smallBase(int index)
{
    if (index < 17)
        return u'a';
    if (index < 28)
        return u'e';
    if (index < 33)
        return u'i';
    if (index < 50)
        return u'o';
    if (index < 61)
        return u'u';
    if (index < 66)
        return u'y';
    return u'd';
}

QChar tcvnCapitalByte(QChar capital)
{
    const qsizetype i = kTcvnCapitalLetters.indexOf(capital);
    return i < 0 ? QChar() : QChar(char16_t(0xA1 + i));
}

struct Tables
{
    QString letters;                     // the 134 letters
    QString vniText;                     // 134 comma-separated entries
    QString abcLetters;                  // the 200-letter list
    QString abcText;                     // the built-in 200-character text
    QHash<char16_t, int> letterIndex;    // letter -> position in letters
    QHash<char16_t, int> abcFirst;       // letter -> first position in abcLetters
    QHash<char16_t, char16_t> base;      // letter -> base letter
    QHash<char16_t, char16_t> fromAbc;   // TCVN3 byte -> letter
    QHash<char16_t, QString> sortCode;   // alphabet character -> two-character code
    std::array<char16_t, 128> cp1258 {}; // bytes 0x80-0xFF

    Tables();
};

void addSortGroup(QHash<char16_t, QString> &codes, const QString &chars, char16_t first)
{
    for (qsizetype i = 0; i < chars.size(); ++i)
        codes.insert(chars.at(i).unicode(), QString(QChar(first)) + QChar(char16_t(0x30 + i)));
}

Tables::Tables()
{
    letters = kSmall + kCapital;
    vniText = kVniSmall + QLatin1Char(',') + kVniCapital;
    for (int i = 0; i < letters.size(); ++i)
        letterIndex.insert(letters.at(i).unicode(), i);

    // The 200-letter list: the small letters; the small letters without đ with the shaped vowels written as
    // capitals; the capitals. Small letters and shaped capitals keep their byte; a capital with a tone mark
    // takes the byte of its small letter.
    QString block2;
    QString text1;
    QString text2;
    QString text3;
    for (int i = 0; i < kPerCase; ++i) {
        const QChar byte{char16_t(kTcvnSmall[size_t(i)])};
        text1 += byte;
        if (i < kPerCase - 1) {
            const QChar s = kSmall.at(i);
            const bool shaped = kShapedSmall.contains(s);
            block2 += shaped ? s.toUpper() : s;
            text2 += shaped ? tcvnCapitalByte(s.toUpper()) : byte;
        }
        const QChar cap = kCapital.at(i);
        const QChar capByte = tcvnCapitalByte(cap);
        text3 += capByte.isNull() ? byte : capByte;
    }
    abcLetters = kSmall + block2 + kCapital;
    abcText = text1 + text2 + text3;
    for (int i = int(abcLetters.size()) - 1; i >= 0; --i)
        abcFirst.insert(abcLetters.at(i).unicode(), i);
    for (int i = 0; i < kPerCase; ++i) {
        fromAbc.insert(kTcvnSmall[size_t(i)], kSmall.at(i).unicode());
        base.insert(kSmall.at(i).unicode(), smallBase(i));
        base.insert(kCapital.at(i).unicode(), QChar(smallBase(i)).toUpper().unicode());
    }
    for (int i = 0; i < kTcvnCapitalLetters.size(); ++i)
        fromAbc.insert(char16_t(0xA1 + i), kTcvnCapitalLetters.at(i).unicode());

    // The collation alphabet: vowels with their shaped variants and tones (no tone, grave, hook above,
    // tilde, acute, dot below), each capital directly before its small letter; D before Đ; the other
    // consonants without a case difference. The code's second character counts up from "0".
    addSortGroup(sortCode, QStringLiteral("AaÀàẢảÃãÁáẠạĂăẰằẲẳẴẵẮắẶặÂâẦầẨẩẪẫẤấẬậ"), u'a');
    addSortGroup(sortCode, QStringLiteral("DdĐđ"), u'd');
    addSortGroup(sortCode, QStringLiteral("EeÈèẺẻẼẽÉéẸẹÊêỀềỂểỄễẾếỆệ"), u'e');
    addSortGroup(sortCode, QStringLiteral("IiÌìỈỉĨĩÍíỊị"), u'i');
    addSortGroup(sortCode, QStringLiteral("OoÒòỎỏÕõÓóỌọÔôỒồỔổỖỗỐốỘộƠơỜờỞởỠỡỚớỢợ"), u'o');
    addSortGroup(sortCode, QStringLiteral("UuÙùỦủŨũÚúỤụƯưỪừỬửỮữỨứỰự"), u'u');
    addSortGroup(sortCode, QStringLiteral("YyỲỳỶỷỸỹÝýỴỵ"), u'y');
    for (const QChar c : QStringLiteral("BCFGHJKLMNPQRSTVWXZ")) {
        const QChar small = c.toLower();
        const QString code = QString(small) + QLatin1Char('a');
        sortCode.insert(c.unicode(), code);
        sortCode.insert(small.unicode(), code);
    }

    // Windows-1258 bytes through ICU; a byte the code page leaves undefined keeps its value.
    for (int b = 0; b < 128; ++b)
        cp1258[size_t(b)] = char16_t(0x80 + b);
    UErrorCode status = U_ZERO_ERROR;
    UConverter *conv = ucnv_open("windows-1258", &status);
    if (U_SUCCESS(status)) {
        ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        for (int b = 0; b < 128; ++b) {
            const char byte = char(0x80 + b);
            UChar out[4];
            UErrorCode e = U_ZERO_ERROR;
            ucnv_reset(conv);
            const int32_t n = ucnv_toUChars(conv, out, 4, &byte, 1, &e);
            if (U_SUCCESS(e) && n == 1)
                cp1258[size_t(b)] = out[0];
        }
        ucnv_close(conv);
    }
}

const Tables &tables()
{
    static const Tables t;
    return t;
}

} // namespace

const QString &VietLetters()
{
    return tables().letters;
}

const QString &BuiltinVniText()
{
    return tables().vniText;
}

const QString &BuiltinAbcText()
{
    return tables().abcText;
}

const QString &AbcLetters()
{
    return tables().abcLetters;
}

QString Cp1258ToUnicode(const QString &text)
{
    const Tables &t = tables();
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && u <= 0xFF)
            c = QChar(t.cp1258[u - 0x80]);
    }
    // Letters and tone marks that came as separate bytes compose into precomposed letters.
    return out.normalized(QString::NormalizationForm_C);
}

QString ToUnicode(const QString &text)
{
    return Cp1258ToUnicode(text);
}

QString KhongDau(const QString &text)
{
    const Tables &t = tables();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0300 && u <= 0x0323)
            continue;
        if (u == 0x00D0 || u == 0x00F0) {
            out += QLatin1Char('D');
            continue;
        }
        const auto it = t.base.constFind(u);
        out += it == t.base.constEnd() ? c : QChar(*it);
    }
    return out;
}

QString KhongDauLatin1(const QString &text)
{
    static const QString accented = QStringLiteral("ÂâÊêÔôÀàÈèÌìÒòÙùÁáÉéÍíÓóÚúÝýÃãÕõÐ");
    static const QString plain = QStringLiteral("AaEeOoAaEeIiOoUuAaEeIiOoUuYyAaOoD");
    QString out = text;
    for (QChar &c : out) {
        const qsizetype i = accented.indexOf(c);
        if (i >= 0)
            c = plain.at(i);
    }
    return out;
}

namespace {

// Reads a shared udeConfig row; false when there is no config, no row or the read failed.
bool storedSetting(const Config *config, const QString &key, QString &value, QString &caption)
{
    if (!config)
        return false;
    // A caption that no stored row can hold tells a missing row from an empty one.
    const QString missing(QChar(0xFFFF));
    caption = missing;
    const auto read = config->GetConfig(key, QString(), false, &caption);
    if (!read.ok() || caption == missing)
        return false;
    value = read.value();
    return true;
}

} // namespace

QString UnicodeToVNI(const QString &text, const Config *config)
{
    const Tables &t = tables();
    QString list = t.vniText;
    QString value;
    QString caption;
    if (storedSetting(config, QStringLiteral("vnitext"), value, caption))
        list = caption + value;
    const QStringList entries = list.split(QLatin1Char(','));
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const auto it = t.letterIndex.constFind(c.unicode());
        if (it != t.letterIndex.constEnd() && *it < entries.size())
            out += entries.at(*it);
        else
            out += c;
    }
    return out;
}

QString UnicodeToABC(const QString &text, const Config *config)
{
    const Tables &t = tables();
    QString abc = t.abcText;
    QString value;
    QString caption;
    if (storedSetting(config, QStringLiteral("abctext"), value, caption))
        abc = value;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto it = t.abcFirst.constFind(c.unicode());
        if (it == t.abcFirst.constEnd())
            out += c;
        else if (*it < abc.size())
            out += abc.at(*it);
    }
    return out;
}

QString AbcToUnicode(const QString &text)
{
    const Tables &t = tables();
    QString out = text;
    for (QChar &c : out) {
        const auto it = t.fromAbc.constFind(c.unicode());
        if (it != t.fromAbc.constEnd())
            c = QChar(*it);
    }
    return out;
}

QString GetSortKeyVN(const QString &text)
{
    const Tables &t = tables();
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        const auto it = t.sortCode.constFind(c.unicode());
        if (it == t.sortCode.constEnd())
            out += c;
        else
            out += *it;
    }
    return out;
}

} // namespace core
