#pragma once

// Which unit may take a product in or give it out: a fixed table of unit types (51 to 59)
// against the semen and pig classes (616 to 625), with a rule of its own for feed houses
// (60) and for the other classes.
namespace stock {

enum class MovementVerdict {
    Allowed,
    FeedHouseRefused, // "ชนิดปัจจัยการผลิต ไม่สมเหตุผลสำหรับโรงอาหารครับ !"
    UnitRefused, // "ชนิดของยูนิตและสินค้า ไม่สมเหตุผลครับ !"
    CannotSend, // the unit name followed by " ไม่น่าจะส่งผลผลิตลักษณะนี้ได้"
};

// direction 1: the unit takes the product in; 0: it gives it out (a sale or a transfer).
MovementVerdict MovementRule(int unitType, int prodClass, int direction);

bool FeedHouseCanSend(int prodClass);
bool FeedHouseCanReceive(int prodClass);
// False outside unit types 51 to 59 and classes 616 to 625.
bool UnitCanSend(int unitType, int prodClass);
bool UnitCanReceive(int unitType, int prodClass);

} // namespace stock
