#pragma once

#include <QString>
#include <QtGlobal>

// The one lexical scanner behind report options, report cells, print ranges and typed
// dates. It reads one token per call from a 1-based position and advances the position;
// callers loop until the end token. Three configurations share the grammar and differ in
// keyword spelling, whether the Thai phinthu counts as a letter and how much of a token is
// kept.
namespace ScanUnit {

// The kinds callers test. The numbers are part of the contract.
enum class TokenKind : quint8 {
    Identifier = 0, // a letter followed by letters and digits
    Integer = 1,    // digits, below 2,147,483,647 in magnitude
    Real = 2,       // digits with one point (".5" too), or an integer too large for Integer
    BadNumber = 3,  // a number longer than the kept token length
    Comparison = 4, // < = > <= <> >=
    Operator = 5,   // * + - / ^
    Other = 6,      // any other single character, or ".."
    Keyword = 7,    // an identifier equal to one of the configuration's keywords
    End = 8,        // nothing left; the token is empty
};

enum class ScanConfig {
    Option, // report option texts: keywords NOT OR AND IF THEN ELSE, 20 characters kept
    Date,   // date texts: keywords NOT OR AND if then else, phinthu is a letter, 20 kept
    Cell,   // report cells and print ranges: as Date, 100 characters kept
};

// Reads the next token of `text` from `position` (1-based), leaving `position` on the
// first character after it. Leading spaces are skipped when `skipBlanks` is set (always,
// for the Option and Date configurations' own entry points). Characters of an identifier
// or number beyond the kept length are read but not kept.
void ScanToken(ScanConfig config, const QString &text, int &position, QString &token,
               TokenKind &kind, bool skipBlanks = true);

// The date configuration.
void NextDateToken(const QString &text, int &position, QString &token, TokenKind &kind);

// Advances `position` (1-based) over space characters (only " ", not tabs).
void SkipBlanks(const QString &text, int &position);

// As ZqUtil::StrToFloatDef0; the scanner tests the magnitude of integer tokens with it.
double StrToFloatDef0(const QString &text);

} // namespace ScanUnit
