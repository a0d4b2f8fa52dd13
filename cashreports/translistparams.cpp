/*
 * Holds the lookups that report 255 keys on its transaction kind: the kind names in enum order,
 * indexed by int(kind), and each kind's line width.
 */
#include "cashreports/translistparams.h"

namespace cashreports {

const QStringList &TransactionKindNames()
{
    static const QStringList names = {QStringLiteral("ซื้อ"), QStringLiteral("ขาย"),
                                      QStringLiteral("เสียหาย"), QStringLiteral("เบิก"),
                                      QStringLiteral("คืน")};
    return names;
}

int TransListLineWidth(TransactionKind kind)
{
    switch (kind) {
    case TransactionKind::Purchase:
        return 178;
    case TransactionKind::Sale:
        return 192;
    default:
        return 110;
    }
}

} // namespace cashreports
