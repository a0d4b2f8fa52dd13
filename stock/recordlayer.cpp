/*
 * Describes the running stock and count rows as field name and member pairs, built once on the
 * first call and reused; InvNo comes first because the record layer finds rows by the first field.
 */
#include "stock/recordlayer.h"

#include "farmtables/farmtables.h"

namespace stock {

namespace fld = farmtables::fld;

const farmtables::Layout<TCheckInvRec> &stockRowLayout()
{
    using R = TCheckInvRec;
    static const farmtables::Layout<R> layout{
        {fld::InvNo, &R::InvNo},
        {fld::ProdCode, &R::ProdCode},
        {fld::Date, &R::Date},
        {fld::ActionCode, &R::ActionCode},
        {fld::TotalUnit, &R::TotalUnit},
        {fld::TotalStdUnit, &R::TotalStdUnit},
        {fld::TotalValue, &R::TotalValue},
        {fld::ValueUnit, &R::ValueUnit},
        {fld::ValueStdUnit, &R::ValueStdUnit},
    };
    return layout;
}

} // namespace stock
