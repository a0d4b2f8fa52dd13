/*
 * Splits expression text into tokens for the Option, Date and Cell configurations. ScanToken reads
 * one token from a 1-based position with a state machine keyed on the kind so far and the class of
 * each character. It leaves position on the first character not taken. Afterwards it reclassifies
 * long or large integers and keyword identifiers. NextDateToken is the Date configuration with
 * blank skipping on.
 */
#include "core/scanunit.h"

#include "core/zqutilnumbers.h"

#include <array>

namespace ScanUnit {

namespace {

enum class CharClass { Letter, Digit, Operator, Comparison, Other, End };

CharClass classOf(QChar c, bool phinthuIsLetter)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_')
        return CharClass::Letter;
    // Thai consonants and vowels (code page bytes 0xA1-0xD9, with 0xDA phinthu in the
    // date and cell configurations) and the leading vowels and tone marks (0xE0-0xEC).
    if (u >= 0x0E01 && u <= (phinthuIsLetter ? 0x0E3A : 0x0E39))
        return CharClass::Letter;
    if (u >= 0x0E40 && u <= 0x0E4C)
        return CharClass::Letter;
    if (u >= u'0' && u <= u'9')
        return CharClass::Digit;
    switch (u) {
    case u'*':
    case u'+':
    case u'-':
    case u'/':
    case u'^':
        return CharClass::Operator;
    case u'<':
    case u'=':
    case u'>':
        return CharClass::Comparison;
    default:
        return CharClass::Other;
    }
}

// Matching is case-sensitive. Option accepts uppercase IF, THEN and ELSE; Date and Cell accept
// lowercase if, then and else; all accept uppercase NOT, OR and AND.
bool isKeyword(ScanConfig config, const QString &word)
{
    static const std::array<QString, 6> optionWords = {
        QStringLiteral("NOT"), QStringLiteral("OR"),   QStringLiteral("AND"),
        QStringLiteral("IF"),  QStringLiteral("THEN"), QStringLiteral("ELSE")};
    static const std::array<QString, 6> dateWords = {
        QStringLiteral("NOT"), QStringLiteral("OR"),   QStringLiteral("AND"),
        QStringLiteral("if"),  QStringLiteral("then"), QStringLiteral("else")};
    const auto &words = config == ScanConfig::Option ? optionWords : dateWords;
    for (const QString &w : words)
        if (w == word)
            return true;
    return false;
}

} // namespace

void SkipBlanks(const QString &text, int &position)
{
    // Positions are 1-based; anything below 1 starts at the first character.
    if (position < 1)
        position = 1;
    while (position <= text.size() && text[position - 1] == QLatin1Char(' '))
        ++position;
}

void ScanToken(ScanConfig config, const QString &text, int &position, QString &token,
               TokenKind &kind, bool skipBlanks)
{
    // Only the first kept characters enter token, but count keeps counting past them, which is how
    // over-long numbers are recognised.
    const int kept = config == ScanConfig::Cell ? 100 : 20;
    const bool phinthu = config != ScanConfig::Option;
    if (position < 1)
        position = 1;
    if (skipBlanks)
        SkipBlanks(text, position);
    token.clear();
    kind = TokenKind::End; // also the start state
    int count = 0;         // characters read into the token, kept or not
    QChar first;
    QChar previous;
    const int n = int(text.size());

    for (;;) {
        const bool atEnd = position > n;
        const QChar c = atEnd ? QChar() : text[position - 1];
        const CharClass cls = atEnd ? CharClass::End : classOf(c, phinthu);
        // Position advances before the decision; a character that ends the token is given back
        // below.
        if (!atEnd)
            ++position;
        bool more = false;
        bool split = false;
        switch (kind) {
        case TokenKind::End:
            switch (cls) {
            case CharClass::Letter:
                kind = TokenKind::Identifier;
                break;
            case CharClass::Digit:
                kind = TokenKind::Integer;
                break;
            case CharClass::Operator:
                kind = TokenKind::Operator;
                break;
            case CharClass::Comparison:
                kind = TokenKind::Comparison;
                break;
            case CharClass::Other:
                kind = TokenKind::Other;
                break;
            case CharClass::End:
                // Only blanks or the end of text remained: token stays empty and kind stays End.
                return;
            }
            more = true;
            first = c;
            break;
        case TokenKind::Identifier:
            more = cls == CharClass::Letter || cls == CharClass::Digit;
            break;
        case TokenKind::Integer:
            if (c == QLatin1Char('.')) {
                // A point after digits makes the number Real, unless the digits already passed
                // kept, which makes it BadNumber.
                kind = count > kept ? TokenKind::BadNumber : TokenKind::Real;
                more = true;
            } else {
                more = cls == CharClass::Digit;
            }
            break;
        case TokenKind::Real:
            // Trace of "1..5" from position 1: '1' and the first point give "1." with position at
            // 4 after the second point. Chopping and stepping back two leaves "1" at position 2.
            if (c == QLatin1Char('.') && previous == QLatin1Char('.')) {
                // "1..5": the number ends before the two points, which the next call
                // reads as "..".
                if (count <= kept)
                    token.chop(1);
                --count;
                position -= 2;
                kind = TokenKind::Integer;
                split = true;
                break;
            }
            more = cls == CharClass::Digit;
            break;
        case TokenKind::BadNumber:
            more = cls == CharClass::Digit;
            break;
        case TokenKind::Comparison:
            // Only "<=", "<>" and ">=" join into one token; "=<" or "==" end after the first sign.
            more =
                count == 1 &&
                ((first == QLatin1Char('<') && (c == QLatin1Char('=') || c == QLatin1Char('>'))) ||
                 (first == QLatin1Char('>') && c == QLatin1Char('=')));
            break;
        case TokenKind::Operator:
            more = false;
            break;
        case TokenKind::Other:
            // An Other token grows only from a leading point. ".5" becomes Real, ".." stays Other,
            // and a third point ends it.
            if (count == 1 && first == QLatin1Char('.')) {
                if (cls == CharClass::Digit) {
                    kind = TokenKind::Real;
                    more = true;
                } else {
                    more = c == QLatin1Char('.');
                }
            }
            break;
        case TokenKind::Keyword:
            break; // only set after the loop
        }
        if (split)
            break;
        if (!more) {
            // At the end of text, position already sits one past the last character, so it is not
            // stepped back.
            if (!atEnd)
                --position;
            break;
        }
        if (count < kept)
            token += c;
        ++count;
        previous = c;
    }

    // Integers longer than kept become BadNumber, and values of 2147483647 or more become Real, so
    // "3000000000" scans as Real.
    if (kind == TokenKind::Integer) {
        if (count > kept)
            kind = TokenKind::BadNumber;
        else if (StrToFloatDef0(token) >= 2147483647.0)
            kind = TokenKind::Real;
    } else if (kind == TokenKind::Identifier && isKeyword(config, token)) {
        kind = TokenKind::Keyword;
    }
}

void NextDateToken(const QString &text, int &position, QString &token, TokenKind &kind)
{
    ScanToken(ScanConfig::Date, text, position, token, kind, true);
}

double StrToFloatDef0(const QString &text)
{
    return ZqUtil::StrToFloatDef0(text);
}

} // namespace ScanUnit
