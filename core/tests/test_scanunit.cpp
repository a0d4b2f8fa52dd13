/*
 * Drives ScanUnit's tokenizer over whole strings and checks each token's text, kind and the
 * 1-based position just after it. The option, date and cell configurations differ in their
 * keywords, in whether the Thai phinthu stays inside a word and in how long a word may grow.
 * Blanks before a token are skipped unless the caller asks to keep them, and a tab never counts as
 * a blank.
 */
#include "core/scanunit.h"
#include "core/zqutilnumbers.h"

#include <gtest/gtest.h>

#include <vector>

using ScanUnit::ScanConfig;
using ScanUnit::TokenKind;

namespace {

// One scanned token; its kind is held as an int so the cases can list kinds as bare numbers.
struct Tok {
    QString text;
    int kind;
    int position; // after the token
    bool operator==(const Tok &o) const
    {
        return text == o.text && kind == o.kind && position == o.position;
    }
};

// Lets gtest print a token readably when a comparison fails.
void PrintTo(const Tok &t, std::ostream *os)
{
    *os << "{\"" << t.text.toStdString() << "\", " << t.kind << ", " << t.position << "}";
}

// Every token up to and including the end token.
std::vector<Tok> scanAll(ScanConfig config, const QString &text, bool skipBlanks = true)
{
    std::vector<Tok> out;
    // Positions are 1-based: 1 is the first character, and after "A1" in the first case the
    // position is 3.
    int position = 1;
    // The guard ends a scan that never yields the end token after 200 calls, so a fault fails the
    // case instead of hanging.
    for (int guard = 0; guard < 200; ++guard) {
        QString token;
        TokenKind kind;
        ScanUnit::ScanToken(config, text, position, token, kind, skipBlanks);
        // The position is read after the call, so each recorded position points past the token
        // just scanned.
        out.push_back({token, int(kind), position});
        if (kind == TokenKind::End)
            break;
    }
    return out;
}

struct Case {
    const char *name;
    ScanConfig config;
    QString text;
    std::vector<Tok> expected;
};

} // namespace

TEST(ScanUnit, TokensKindsAndPositions)
{
    // 25 letters and 21 digits, both longer than the 20 characters the option scanner keeps; the
    // position still moves past the whole run, to 26, and with ".5" after the digits to 24.
    const QString letters25 = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    const QString digits21 = QStringLiteral("123456789012345678901");
    const ScanConfig O = ScanConfig::Option;
    const ScanConfig D = ScanConfig::Date;
    const ScanConfig C = ScanConfig::Cell;
    // Each case lists the tokens through the end token, kind 8, whose position stays past any
    // trailing blanks, as "spaces only" ends at 4; 2147483647 gets the kind that 12.5 gets, while
    // one less gets the kind of 5.
    const std::vector<Case> cases = {
        {"option example",
         O,
         QStringLiteral("A1 >= 12.5 OR x_2"),
         {{"A1", 0, 3}, {">=", 4, 6}, {"12.5", 2, 11}, {"OR", 7, 14}, {"x_2", 0, 18}, {"", 8, 18}}},
        {"range", O, QStringLiteral("1..5"), {{"1", 1, 2}, {"..", 6, 4}, {"5", 1, 5}, {"", 8, 5}}},
        {"two comparisons", O, QStringLiteral("<=>"), {{"<=", 4, 3}, {">", 4, 4}, {"", 8, 4}}},
        {"not equal",
         O,
         QStringLiteral("a<>b"),
         {{"a", 0, 2}, {"<>", 4, 4}, {"b", 0, 5}, {"", 8, 5}}},
        {"equals never pairs", O, QStringLiteral("=="), {{"=", 4, 2}, {"=", 4, 3}, {"", 8, 3}}},
        {"relative date", O, QStringLiteral("-7"), {{"-", 5, 2}, {"7", 1, 3}, {"", 8, 3}}},
        {"two points", O, QStringLiteral("1.2.3"), {{"1.2", 2, 4}, {".3", 2, 6}, {"", 8, 6}}},
        {"leading point", O, QStringLiteral(".5 ."), {{".5", 2, 3}, {".", 6, 5}, {"", 8, 5}}},
        {"point at the end", O, QStringLiteral("5."), {{"5.", 2, 3}, {"", 8, 3}}},
        {"empty", O, QString(), {{"", 8, 1}}},
        {"spaces only", O, QStringLiteral("   "), {{"", 8, 4}}},
        {"long identifier", O, letters25, {{letters25.left(20), 0, 26}, {"", 8, 26}}},
        {"long number", O, digits21, {{digits21.left(20), 3, 22}, {"", 8, 22}}},
        {"long number with point",
         O,
         digits21 + QStringLiteral(".5"),
         {{digits21.left(20), 3, 24}, {"", 8, 24}}},
        {"int limit",
         O,
         QStringLiteral("2147483647 2147483646"),
         {{"2147483647", 2, 11}, {"2147483646", 1, 22}, {"", 8, 22}}},
        {"keywords are exact",
         O,
         QStringLiteral("NOT Not not"),
         {{"NOT", 7, 4}, {"Not", 0, 8}, {"not", 0, 12}, {"", 8, 12}}},
        {"option keywords", O, QStringLiteral("IF if"), {{"IF", 7, 3}, {"if", 0, 6}, {"", 8, 6}}},
        {"date keywords",
         D,
         QStringLiteral("IF if then"),
         {{"IF", 0, 3}, {"if", 7, 6}, {"then", 7, 11}, {"", 8, 11}}},
        {"thai word", O, QStringLiteral("ฟาร์ม1 ก"), {{"ฟาร์ม1", 0, 7}, {"ก", 0, 9}, {"", 8, 9}}},
        {"phinthu in options",
         O,
         QStringLiteral("ก\u0E3Aข"),
         {{"ก", 0, 2}, {"\u0E3A", 6, 3}, {"ข", 0, 4}, {"", 8, 4}}},
        {"phinthu in dates", D, QStringLiteral("ก\u0E3Aข"), {{"ก\u0E3Aข", 0, 4}, {"", 8, 4}}},
        {"tab is no blank", O, QStringLiteral("\tA"), {{"\t", 6, 2}, {"A", 0, 3}, {"", 8, 3}}},
        {"operators",
         O,
         QStringLiteral("3*4^2"),
         {{"3", 1, 2}, {"*", 5, 3}, {"4", 1, 4}, {"^", 5, 5}, {"2", 1, 6}, {"", 8, 6}}},
        {"date text",
         D,
         QStringLiteral("5/มค./2567"),
         {{"5", 1, 2},
          {"/", 5, 3},
          {"มค", 0, 5},
          {".", 6, 6},
          {"/", 5, 7},
          {"2567", 1, 11},
          {"", 8, 11}}},
        {"cell keeps 100", C, letters25 + letters25, {{letters25 + letters25, 0, 51}, {"", 8, 51}}},
    };
    for (const Case &c : cases) {
        std::vector<Tok> expected = c.expected;
        // The case's name is printed beside any mismatch, with the whole token run on both sides.
        EXPECT_EQ(scanAll(c.config, c.text), expected) << c.name;
    }
}

TEST(ScanUnit, CellTokensKeepBlanksWhenAsked)
{
    // With blanks kept, each space is its own token, of the kind ".." also gets, one position at a
    // time.
    const std::vector<Tok> expected = {{" ", 6, 2}, {" ", 6, 3}, {"a", 0, 4}, {"", 8, 4}};
    EXPECT_EQ(scanAll(ScanConfig::Cell, QStringLiteral("  a"), false), expected);
}

TEST(ScanUnit, EntryPointsUseTheirConfiguration)
{
    int position = 1;
    QString token;
    TokenKind kind;
    // The option entry point skips the two blanks and reads "then" as a plain identifier, ending
    // at 7.
    ZqUtil::NextOptionToken(QStringLiteral("  then"), position, token, kind);
    EXPECT_EQ(kind, TokenKind::Identifier);
    EXPECT_EQ(position, 7);
    position = 1;
    // The date entry point reads the same word as a keyword.
    ScanUnit::NextDateToken(QStringLiteral("  then"), position, token, kind);
    EXPECT_EQ(kind, TokenKind::Keyword);
    EXPECT_EQ(token, QStringLiteral("then"));

    position = 1;
    // A tab is no blank, so skipping stops on it at 3.
    ScanUnit::SkipBlanks(QStringLiteral("  \tx"), position);
    EXPECT_EQ(position, 3);
    position = 5;
    // A position already past the end of "ab" is left as it is.
    ZqUtil::SkipBlanks(QStringLiteral("ab"), position);
    EXPECT_EQ(position, 5);
}
