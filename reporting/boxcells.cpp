/*
 * Builds framed-table rows as report cells, each a width, an optional alignment mark, the text and
 * a closing "|", which the report text view draws as boxes. Every row is made from the piece and
 * line cells. lineRow strings together a first piece, each column's horizontal line, an inner
 * piece between columns and a last piece. The column and text rows put a vertical piece before the
 * first column and after each column. The functions keep no state, so rows can be built in any
 * order.
 */
#include "reporting/boxcells.h"

#include "reporting/reportfile.h"

namespace reporting::jxBoxUtils {

namespace {

// A cell one position wide, left-marked, whose only text is the piece's character.
QString pieceCell(LinePiece piece)
{
    return QStringLiteral("1<") + LinePieceChar(piece) + QLatin1Char('|');
}

// A row of horizontal lines: `first`, each column's line, `inner` between columns, `last`.
QString lineRow(const std::vector<int> &widths, LinePiece first, LinePiece inner, LinePiece last)
{
    // No columns gives no row at all, rather than two corners with nothing between them.
    if (widths.empty())
        return {};
    QString row = pieceCell(first);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i > 0)
            row += pieceCell(inner);
        row += MakeLineCell(widths[i]);
    }
    return row + pieceCell(last);
}

QString cellText(const QString &text)
{
    QString safe = text;
    safe.replace(QLatin1Char('|'), QChar(0x00A6));
    safe.replace(QLatin1Char('\r'), QLatin1Char(' '));
    safe.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Only the first character counts as a mark: "<Total" keeps its left mark, "Total" becomes
    // "^Total", and "" becomes "^", an empty centred cell.
    const bool marked =
        !safe.isEmpty() && (safe.at(0) == QLatin1Char('<') || safe.at(0) == QLatin1Char('>') ||
                            safe.at(0) == QLatin1Char('^'));
    return marked ? safe : QLatin1Char('^') + safe;
}

} // namespace

QString MakeEmptyCell(int width)
{
    // The mark is followed at once by "|", so the cell covers `width` positions and draws nothing.
    return QString::number(width) + QStringLiteral("<|");
}

QString MakeLineCell(int width)
{
    return QString::number(width) + QLatin1Char('<') + LinePieceChar(LinePiece::Horizontal) +
           QLatin1Char('|');
}

QString MakeTopLeftCell()
{
    return pieceCell(LinePiece::TopLeft);
}
QString MakeTopRightCell()
{
    return pieceCell(LinePiece::TopRight);
}
QString MakeBottomLeftCell()
{
    return pieceCell(LinePiece::BottomLeft);
}
QString MakeBottomRightCell()
{
    return pieceCell(LinePiece::BottomRight);
}
QString MakeVerticalCell()
{
    return pieceCell(LinePiece::Vertical);
}
QString MakeDownTeeCell()
{
    return pieceCell(LinePiece::DownTee);
}
QString MakeCrossCell()
{
    return pieceCell(LinePiece::Cross);
}
QString MakeUpTeeCell()
{
    return pieceCell(LinePiece::UpTee);
}
QString MakeLeftTeeCell()
{
    return pieceCell(LinePiece::LeftTee);
}
QString MakeRightTeeCell()
{
    return pieceCell(LinePiece::RightTee);
}

QString MakeBoxTopRow(const std::vector<int> &widths)
{
    return lineRow(widths, LinePiece::TopLeft, LinePiece::DownTee, LinePiece::TopRight);
}

QString MakeBoxRuleRow(const std::vector<int> &widths)
{
    return lineRow(widths, LinePiece::LeftTee, LinePiece::Cross, LinePiece::RightTee);
}

QString MakeBoxSplitRow(const std::vector<int> &widths)
{
    return lineRow(widths, LinePiece::LeftTee, LinePiece::DownTee, LinePiece::RightTee);
}

QString MakeBoxBottomRow(const std::vector<int> &widths)
{
    return lineRow(widths, LinePiece::BottomLeft, LinePiece::UpTee, LinePiece::BottomRight);
}

QString MakeBoxColumnFormat(const std::vector<int> &widths)
{
    if (widths.empty())
        return {};
    QString row = MakeVerticalCell();
    for (const int width : widths)
        row += QString::number(width) + QLatin1Char('|') + MakeVerticalCell();
    return row;
}

QString MakeBoxTextRow(const std::vector<int> &widths, const QStringList &texts)
{
    if (widths.empty())
        return {};
    QString row = MakeVerticalCell();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Texts past the last width are dropped; a column with no text gets an empty, centred
        // cell.
        const QString text = qsizetype(i) < texts.size() ? texts.at(qsizetype(i)) : QString();
        row += QString::number(widths[i]) + cellText(text) + QLatin1Char('|') + MakeVerticalCell();
    }
    return row;
}

} // namespace reporting::jxBoxUtils
