/*
 * Defines the layouts of the stock rows and the pig counts, each pairing a table field with the
 * record member it is copied to and from. Each layout is a function-local static, built once on
 * first use and returned by reference, so every caller shares the same layout.
 */
#include "stock/recordlayout.h"

#include "farmtables/farmtables.h"

namespace stock {

namespace fld = farmtables::fld;

const Layout<TCheckInvRec> &stockRowLayout()
{
    using R = TCheckInvRec;
    static const Layout<R> layout{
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

const Layout<TCheckPigRec> &checkPigLayout()
{
    using R = TCheckPigRec;
    // PigInvNo leads the list because the record layer looks rows up, and on add reads back the
    // new key, by a layout's first field name.
    static const Layout<R> layout{
        {fld::PigInvNo, &R::PigInvNo}, {fld::UnitNumber, &R::UnitNumber},
        {fld::Date, &R::Date},         {fld::Sow, &R::Sow},
        {fld::Boar, &R::Boar},         {fld::Suckling, &R::Suckling},
        {fld::Nursery, &R::Nursery},   {fld::Finisher, &R::Finisher},
        {fld::Gilt, &R::Gilt},
    };
    return layout;
}

} // namespace stock
