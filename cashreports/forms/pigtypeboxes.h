#pragma once

#include <QGroupBox>
#include <QList>

#include <array>

class QCheckBox;

// The nine pig-type check boxes of the pig price and pig sales forms, in the order of the
// types 1 to 9 (each box's Tag is its type). The pop-up menu ticks or unticks them all.
namespace cashreports {

class PigTypeBoxes : public QGroupBox {
    Q_OBJECT
public:
    // `objectName`: the panel's name on its form ("Panel1", "pnPigType").
    PigTypeBoxes(const QString &objectName, QWidget *parent = nullptr);

    // The ticked types in box order.
    QList<int> TickedTypes() const;
    QCheckBox *Box(int type) const { return m_boxes[size_t(type - 1)]; }
    // "เ&ลือกทุกรายการ" and "&ยกเลิกการเลือก" of the pop-up menu.
    void N1Click() { TickAll(true); }
    void N2Click() { TickAll(false); }
    void TickAll(bool ticked);

private:
    std::array<QCheckBox *, 9> m_boxes{};
};

} // namespace cashreports
