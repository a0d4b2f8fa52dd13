/*
 * Fills the font combo from the installed families and paints each entry itself. fill reloads the
 * list through InstalledFonts, filtered by m_ttOnly. FontItemDelegate reads the combo's mark
 * pixmap, its item height and UseItemFont for every item it paints. changeEvent recomputes the
 * item height when the combo's font changes, so the list rows follow the font.
 */
#include "core/forms/fontcombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace core {

namespace {

// Draws the list's items: the mark and the name, in the item's own font when asked.
class FontItemDelegate : public QStyledItemDelegate {
public:
    explicit FontItemDelegate(TFontCombo *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const QString family = index.data(Qt::DisplayRole).toString();
        // The background is filled by hand, in the highlight or base colour, because the delegate
        // draws the whole item itself.
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->save();
        painter->fillRect(option.rect,
                          palette.color(selected ? QPalette::Highlight : QPalette::Base));
        if (TFontCombo::IsTrueTypeFont(family))
            painter->drawPixmap(option.rect.left() + 2, option.rect.top() + 2,
                                m_combo->trueTypeMark());
        QFont font = m_combo->font();
        if (m_combo->UseItemFont()) {
            QFont own(family);
            // pointSizeF is not positive for a font sized in pixels, so 9 points is used instead.
            own.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() : 9);
            own.setBold(font.bold());
            own.setItalic(font.italic());
            own.setUnderline(font.underline());
            own.setStrikeOut(font.strikeOut());
            font = own;
        }
        painter->setFont(font);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          family);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every row gets the combo's item height, whatever the item's own font would ask for.
        size.setHeight(m_combo->itemHeight());
        return size;
    }

private:
    TFontCombo *m_combo;
};

QPixmap makeMark(const QColor &background)
{
    QPixmap mark(12, 12);
    // The mark is filled with the list's base colour as taken at construction, so it blends with
    // unselected rows.
    mark.fill(background);
    QPainter painter(&mark);
    // Two small "T" shapes: grey behind, black in front.
    auto drawT = [&painter](int x, int y, const QColor &colour) {
        painter.fillRect(x, y, 7, 2, colour);
        painter.fillRect(x + 3, y, 2, 8, colour);
    };
    drawT(0, 0, Qt::gray);
    drawT(4, 3, Qt::black);
    return mark;
}

} // namespace

TFontCombo::TFontCombo(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new FontItemDelegate(this));
    setMaxVisibleItems(16);
    m_mark = makeMark(palette().color(QPalette::Base));
    updateItemHeight();
    fill();
}

bool TFontCombo::IsTrueTypeFont(const QString &family)
{
    return QFontDatabase::isSmoothlyScalable(family);
}

QStringList TFontCombo::InstalledFonts(bool trueTypeOnly)
{
    QStringList families = QFontDatabase::families();
    families.removeAll(QStringLiteral("Default"));
    if (trueTypeOnly)
        families.removeIf([](const QString &family) { return !IsTrueTypeFont(family); });
    // The sort ignores case; removeDuplicates then drops any exact repeats left in the list.
    std::sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    families.removeDuplicates();
    return families;
}

void TFontCombo::fill()
{
    clear();
    addItems(InstalledFonts(m_ttOnly));
    // The first family is selected; an empty list is left with no selection.
    if (count() > 0)
        setCurrentIndex(0);
}

void TFontCombo::setTTonly(bool on)
{
    m_ttOnly = on;
    fill();
}

void TFontCombo::setUseItemFont(bool on)
{
    m_useItemFont = on;
    // Refilling rebuilds the items, so they are painted again with the new setting.
    setTTonly(m_ttOnly);
}

void TFontCombo::updateItemHeight()
{
    const QFont f = font();
    // pointSize is -1 for a pixel-sized font, so pixelSize is used instead. A 9-point font gives
    // rows 18 pixels high, and max keeps the height at least 1.
    const int size = f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
    m_itemHeight = std::max(1, size * 2);
    if (view())
        view()->doItemsLayout();
}

void TFontCombo::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateItemHeight();
}

} // namespace core
