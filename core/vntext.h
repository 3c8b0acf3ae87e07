#pragma once

#include <QString>

namespace core {

class Config;

// Vietnamese text: the Windows-1258 literals of the program, diacritics, the two legacy 8-bit font encodings
// (VNI-Windows and TCVN3 "ABC") and the sort key of names. None of these keeps state or reports an error.

// The 134 precomposed Vietnamese letters in the order both legacy tables follow: the 67 small letters
// (each vowel with acute, grave, hook above, tilde, dot below; the shaped vowels ă â ê ô ơ ư bare and then
// with the five tones; đ last), then the 67 capitals in the same order.
const QString &VietLetters();

// Each code unit 128-255 read as a Windows-1258 byte (a byte the code page leaves undefined keeps its value),
// units below 128 and above 255 unchanged, then every letter composed with its marks (NFC).
QString Cp1258ToUnicode(const QString &text);
// The Unicode form of a text held as Windows-1258 code units: Cp1258ToUnicode.
QString ToUnicode(const QString &text);

// The text without Vietnamese diacritics: combining marks U+0300-U+0323 dropped, the 134 letters to their
// base letter in the same case, U+00D0 and U+00F0 (unconverted Windows-1258 Đ/đ) to "D"; all else unchanged.
QString KhongDau(const QString &text);
// The older remover: the accented letters of the Latin-1 range (À-Ý, à-ý, Ã, Õ...) and Ð to plain letters.
QString KhongDauLatin1(const QString &text);

// VNI-Windows form of a Unicode text: each of the 134 letters becomes its one- or two-character VNI entry
// (characters whose Windows-1252 code is the VNI byte); every other character stays. The table is the shared
// udeConfig row vnitext (caption followed directly by value, 134 comma-separated entries) when config is given
// and the row exists, else the built-in one. A letter beyond the end of a shorter configured list stays as it is.
QString UnicodeToVNI(const QString &text, const Config *config = nullptr);
// TCVN3 form: each character found in the fixed 200-letter list becomes the character at its first position
// in the 200-character text (udeConfig abctext, value only, else the built-in TCVN3 bytes as Latin-1
// characters). A letter whose position lies beyond a shorter configured text gives nothing.
QString UnicodeToABC(const QString &text, const Config *config = nullptr);
// TCVN3 back to Unicode for the bytes of the built-in text: each byte gives its small letter, A1-A7 give
// Ă Â Ê Ô Ơ Ư Đ; every other character stays.
QString AbcToUnicode(const QString &text);

// The built-in tables (134 comma-separated VNI entries; 200 TCVN3 characters) and the fixed 200-letter list.
const QString &BuiltinVniText();
const QString &BuiltinAbcText();
const QString &AbcLetters();

// The collation key of a name: each letter of the 186-character alphabet becomes its two-character code,
// everything else stays. Keys compared code unit by code unit give Vietnamese alphabetical order. The keys
// are stored (tenViet) and compared in the database, so the alphabet and its codes never change.
QString GetSortKeyVN(const QString &text);

} // namespace core
