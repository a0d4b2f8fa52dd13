#pragma once

// The farm tables moved to farmtables/farmtables.h (namespace farmtables). This header only
// keeps the old names of namespace stock working for code not yet changed over; include
// farmtables/farmtables.h (and stock/referencetables.h for the shipped rows) instead.
#include "farmtables/farmtables.h"
#include "stock/referencetables.h"

namespace stock {

namespace File = farmtables::File;
namespace fld = farmtables::fld;
namespace ind = farmtables::ind;
namespace ProductClass = farmtables::ProductClass;
namespace ActionCode = farmtables::ActionCode;
namespace ProcStatus = farmtables::ProcStatus;
namespace StockCardEvent = farmtables::StockCardEvent;
namespace FeedMixType = farmtables::FeedMixType;
namespace ScaleCode = farmtables::ScaleCode;

using farmtables::FeedTypeName;
using farmtables::KeepInStock;

using farmtables::bankBodyTableDef;
using farmtables::bankHeadTableDef;
using farmtables::billTableDef;
using farmtables::checkInvTableDef;
using farmtables::clientsTableDef;
using farmtables::dietBodyTableDef;
using farmtables::dietHeadTableDef;
using farmtables::dietNameTableDef;
using farmtables::feedMixTableDef;
using farmtables::growViewTableDef;
using farmtables::inventorTableDef;
using farmtables::invoiceTableDef;
using farmtables::mixBodyTableDef;
using farmtables::mixHeadTableDef;
using farmtables::movePigTableDef;
using farmtables::payDataTableDef;
using farmtables::payTableDef;
using farmtables::pigCountTableDef;
using farmtables::pigPriceTableDef;
using farmtables::productTableDef;
using farmtables::purchaseTableDef;
using farmtables::runPigInvTableDef;
using farmtables::scaleTableDef;
using farmtables::sendProdTableDef;
using farmtables::showMixTableDef;
using farmtables::showPriceTableDef;
using farmtables::stockCardBodyTableDef;
using farmtables::stockCardHeadTableDef;
using farmtables::tempInvTableDef;
using farmtables::testP2TableDef;
using farmtables::testWtTableDef;
using farmtables::trackTableDef;
using farmtables::transacTableDef;

} // namespace stock
