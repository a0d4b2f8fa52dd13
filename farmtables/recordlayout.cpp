/*
 * Builds the one layout of "CheckPigInv.DB" that the data modules share, so readRow, writeRow and
 * readColumns fill TCheckPigRec through the same field list.
 */
#include "farmtables/recordlayout.h"

#include "farmtables/farmtables.h"

namespace farmtables {

const Layout<TCheckPigRec> &checkPigLayout()
{
    using R = TCheckPigRec;
    // PigInvNo must stay first: keyOf reads that entry and writeRow skips it unless withKey.
    static const Layout<R> layout{
        {fld::PigInvNo, &R::PigInvNo}, {fld::UnitNumber, &R::UnitNumber},
        {fld::Date, &R::Date},         {fld::Sow, &R::Sow},
        {fld::Boar, &R::Boar},         {fld::Suckling, &R::Suckling},
        {fld::Nursery, &R::Nursery},   {fld::Finisher, &R::Finisher},
        {fld::Gilt, &R::Gilt},
    };
    return layout;
}

} // namespace farmtables
