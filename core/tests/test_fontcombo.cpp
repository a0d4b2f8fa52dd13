/*
 * Tests TFontCombo, a combo box filled with the installed font families: its case-insensitively
 * sorted list without "Default", the TrueType-only filter, and the sizes of its rows and mark.
 */
#include "core/forms/fontcombo.h"

#include "testsupport/testsupport.h"

#include <QAbstractItemView>
#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace core;

namespace {

// Item texts in list order.
QStringList items(const TFontCombo &combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i)
        list << combo.itemText(i);
    return list;
}

TEST(FontCombo, ListsTheInstalledFontsSorted)
{
    TFontCombo combo;
    const QStringList list = items(combo);
    EXPECT_FALSE(list.contains(QStringLiteral("Default")));
    QStringList sorted = list;
    // The expected order ignores letter case.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(list, sorted);
    // Every family the font database reports, except "Default", must be in the list.
    for (const QString &family : QFontDatabase::families()) {
        if (family != QStringLiteral("Default")) {
            EXPECT_TRUE(list.contains(family)) << family.toStdString();
        }
    }
    if (!list.isEmpty()) {
        EXPECT_EQ(combo.currentIndex(), 0);
    }
    EXPECT_EQ(combo.maxVisibleItems(), 16);
}

TEST(FontCombo, TrueTypeOnlyKeepsTheScalableFonts)
{
    TFontCombo combo;
    combo.setTTonly(true);
    const QStringList list = items(combo);
    for (const QString &family : list)
        EXPECT_TRUE(TFontCombo::IsTrueTypeFont(family)) << family.toStdString();
    EXPECT_EQ(list, TFontCombo::InstalledFonts(true));
    combo.setUseItemFont(true); // applies the filter again
    EXPECT_EQ(items(combo), list);
    combo.setTTonly(false);
    // Turning the filter off gives the full list again.
    EXPECT_EQ(items(combo), TFontCombo::InstalledFonts(false));
}

TEST(FontCombo, ItemHeightIsTwiceTheFontSize)
{
    TFontCombo combo;
    QFont font = combo.font();
    font.setPointSize(11);
    combo.setFont(font);
    // Row height is twice the point size, so 11 points give 22, both for the combo and for its
    // view's delegate.
    EXPECT_EQ(combo.itemHeight(), 22);
    if (combo.count() > 0) {
        QStyleOptionViewItem option;
        EXPECT_EQ(
            combo.view()->itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(),
            22);
    }
    EXPECT_EQ(combo.trueTypeMark().size(), QSize(12, 12));
}

} // namespace
