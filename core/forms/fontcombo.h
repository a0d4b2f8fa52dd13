#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QStringList>

namespace core {

// The font picker of the report font form: a sorted list of the installed font families,
// TrueType-like (smoothly scalable) fonts marked with a small "TT" picture, optionally
// only those, and optionally each name drawn in its own font.
class TFontCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool TTonly READ TTonly WRITE setTTonly)
    Q_PROPERTY(bool UseItemFont READ UseItemFont WRITE setUseItemFont)
    Q_PROPERTY(bool UpdateAllForms READ UpdateAllForms WRITE setUpdateAllForms)
public:
    explicit TFontCombo(QWidget *parent = nullptr);

    bool TTonly() const { return m_ttOnly; }
    void setTTonly(bool on); // refills the list
    bool UseItemFont() const { return m_useItemFont; }
    void setUseItemFont(bool on); // refills the list
    bool UpdateAllForms() const { return m_updateAllForms; }
    void setUpdateAllForms(bool on) { m_updateAllForms = on; } // kept only

    // Font size x 2, in pixels.
    int itemHeight() const { return m_itemHeight; }
    const QPixmap &trueTypeMark() const { return m_mark; }

    // True for a family that scales smoothly (outline fonts: TrueType, OpenType).
    static bool IsTrueTypeFont(const QString &family);
    // The installed families as listed: sorted without regard to case, "Default" left out.
    static QStringList InstalledFonts(bool trueTypeOnly);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fill();
    void updateItemHeight();

    bool m_ttOnly = false;
    bool m_useItemFont = false;
    bool m_updateAllForms = false;
    int m_itemHeight = 16;
    QPixmap m_mark;
};

} // namespace core
