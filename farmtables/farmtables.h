#pragma once

#include "db/schema.h"

#include <QList>
#include <QString>
#include <QStringList>

// The farm's transaction tables: products and units of measure, running stock and stock
// counts, withdrawals, returns and losses, feed formulas and mixings, purchases and sales
// with their payments, cheque data, bills and delivery notes, trading partners, pig prices,
// produce transfers, pig counts and moves, weight and carcass tests, the groups and the bank
// balances. Every name code uses is exported here: file names, field names and index names.
// The library sits below farmdata so that every reader of these tables (the stock, trading,
// group, cost and cash modules as well as farmdata and the sow reports) names them from here.
namespace farmtables {

// File names, spelled as created.
namespace File {
inline const QString Product = QStringLiteral("Product.DB");
inline const QString Scale = QStringLiteral("Scale.DB");
inline const QString Inventor = QStringLiteral("Inventor.DB");
inline const QString CheckInv = QStringLiteral("CheckInv.DB");
inline const QString TempInv = QStringLiteral("TempInv.DB");
inline const QString TranSac = QStringLiteral("TranSac.DB");
inline const QString Return = QStringLiteral("Return.DB");
inline const QString Lost = QStringLiteral("Lost.DB");
inline const QString DietName = QStringLiteral("DietName.DB");
inline const QString DietHead = QStringLiteral("DietHead.DB");
inline const QString DietBody = QStringLiteral("DietBody.DB");
inline const QString MixHead = QStringLiteral("MixHead.DB");
inline const QString MixBody = QStringLiteral("MixBody.DB");
inline const QString ShowMix = QStringLiteral("ShowMix.DB");
inline const QString Purchase = QStringLiteral("Purchase.DB");
inline const QString Sold = QStringLiteral("Sold.DB");
inline const QString Payable = QStringLiteral("Payable.DB");
inline const QString Recvable = QStringLiteral("Recvable.DB");
inline const QString PayData = QStringLiteral("PayData.DB");
inline const QString RecvData = QStringLiteral("RecvData.DB");
inline const QString PBill = QStringLiteral("PBill.DB");
inline const QString SBill = QStringLiteral("SBill.DB");
inline const QString PInvoice = QStringLiteral("PInvoice.DB");
inline const QString SInvoice = QStringLiteral("SInvoice.DB");
inline const QString Clients = QStringLiteral("Clients.DB");
inline const QString PigPrice = QStringLiteral("PigPrice.DB");
inline const QString ShowPrice = QStringLiteral("ShowPrice.DB");
inline const QString SendProd = QStringLiteral("SendProd.DB");
inline const QString RunPigInv = QStringLiteral("RunPigInv.DB");
inline const QString CheckPigInv = QStringLiteral("CheckPigInv.DB");
inline const QString ShowPigInv = QStringLiteral("ShowPigInv.DB");
inline const QString MovePig = QStringLiteral("MovePig.DB");
inline const QString TestWt = QStringLiteral("TestWt.DB");
inline const QString TestP2 = QStringLiteral("TestP2.DB");
inline const QString GrowView = QStringLiteral("GrowView.DB");
inline const QString TrackTB = QStringLiteral("TrackTB.DB");
inline const QString CreditHead = QStringLiteral("CreditHead.DB");
inline const QString CreditBody = QStringLiteral("CreditBody.DB");
inline const QString DebitHead = QStringLiteral("DebitHead.DB");
inline const QString DebitBody = QStringLiteral("DebitBody.DB");
// The site folder's unit list, which the stock sets read, and its installations.
inline const QString UnitName = QStringLiteral("UnitName.DB");
inline const QString UnitEquip = QStringLiteral("UnitEquip.DB");
// Work tables of the stock card and feed mixing reports, in the private work folder.
inline const QString StockCardHead = QStringLiteral("StockCardHead.db");
inline const QString StockCardBody = QStringLiteral("StockCardBody.db");
inline const QString FeedMix = QStringLiteral("FeedMix.DB");
// The empty template of a work table in the program folder: "Null" + its file name.
QString NullTemplate(const QString &fileName);
} // namespace File

// Field names. One name serves every table that has a field of that name.
namespace fld {
#define TELLORN_FIELD(name) inline const QString name = QStringLiteral(#name)
// Products and scales.
TELLORN_FIELD(ProdCode);
TELLORN_FIELD(ProdClass);
TELLORN_FIELD(SubClass);
TELLORN_FIELD(ProdName);
TELLORN_FIELD(UnitCall);
TELLORN_FIELD(StdUnit);
TELLORN_FIELD(PriceStd);
TELLORN_FIELD(RedLevel);
TELLORN_FIELD(StdPrice);
TELLORN_FIELD(CanBeBought);
TELLORN_FIELD(CanBeSold);
TELLORN_FIELD(StrictUnit);
TELLORN_FIELD(Deleted);
TELLORN_FIELD(Default);
TELLORN_FIELD(ScaleCode);
TELLORN_FIELD(ScaleName);
TELLORN_FIELD(IsWeight);
TELLORN_FIELD(IsPig);
TELLORN_FIELD(IsVolume);
// Stock rows and movements.
TELLORN_FIELD(InvNo);
TELLORN_FIELD(Date);
TELLORN_FIELD(ActionCode);
TELLORN_FIELD(TotalUnit);
TELLORN_FIELD(TotalStdUnit);
TELLORN_FIELD(TotalValue);
TELLORN_FIELD(ValueUnit);
TELLORN_FIELD(ValueStdUnit);
TELLORN_FIELD(StdUnitName);
TELLORN_FIELD(ItemNo);
TELLORN_FIELD(Amount);
TELLORN_FIELD(PerAmount);
TELLORN_FIELD(TargetUnit);
TELLORN_FIELD(Gref);
// Formulas and mixings.
TELLORN_FIELD(DietRef);
TELLORN_FIELD(DietName);
TELLORN_FIELD(DietNo);
TELLORN_FIELD(BodyNo);
TELLORN_FIELD(PercInDiet);
TELLORN_FIELD(HeadRef);
TELLORN_FIELD(UnitNumber);
TELLORN_FIELD(BodyRef);
TELLORN_FIELD(AmountUsed);
TELLORN_FIELD(ValueUsed);
TELLORN_FIELD(AmountLeft);
// Trading and money.
TELLORN_FIELD(PurchaseNo);
TELLORN_FIELD(Paid);
TELLORN_FIELD(GoInvt);
TELLORN_FIELD(CreditTerm);
TELLORN_FIELD(DaysToGet);
TELLORN_FIELD(GetGoody);
TELLORN_FIELD(DateGet);
TELLORN_FIELD(EndInUnit);
TELLORN_FIELD(PayNo);
TELLORN_FIELD(ProcStatus);
TELLORN_FIELD(Remark);
TELLORN_FIELD(ValueDrawn);
TELLORN_FIELD(FromRef);
TELLORN_FIELD(BillNo);
TELLORN_FIELD(GetNo);
TELLORN_FIELD(End);
TELLORN_FIELD(PayClass);
TELLORN_FIELD(PayType);
TELLORN_FIELD(PayTo);
TELLORN_FIELD(PayDataNo);
TELLORN_FIELD(CauseUnit);
TELLORN_FIELD(Banking);
TELLORN_FIELD(CheckDate);
TELLORN_FIELD(CheckNo);
TELLORN_FIELD(Cross);
TELLORN_FIELD(PayYee);
TELLORN_FIELD(BillRef);
TELLORN_FIELD(InvoiceNo);
TELLORN_FIELD(InvoiceRef);
TELLORN_FIELD(RefNo);
TELLORN_FIELD(AgencyName);
TELLORN_FIELD(ContactName);
TELLORN_FIELD(ContactLastName);
TELLORN_FIELD(Street);
TELLORN_FIELD(County);
TELLORN_FIELD(District);
TELLORN_FIELD(Province);
TELLORN_FIELD(ZipCode);
TELLORN_FIELD(Country);
TELLORN_FIELD(Telephone);
TELLORN_FIELD(TeleFax);
TELLORN_FIELD(ClientType);
// Pig prices, transfers, counts, moves and tests.
TELLORN_FIELD(PriceNo);
TELLORN_FIELD(StdAmount);
TELLORN_FIELD(AmountPrice);
TELLORN_FIELD(PerAmountPrice);
TELLORN_FIELD(PigName);
TELLORN_FIELD(SendNo);
TELLORN_FIELD(SendUnit);
TELLORN_FIELD(GetUnit);
TELLORN_FIELD(Value);
TELLORN_FIELD(SGref);
TELLORN_FIELD(RGref);
TELLORN_FIELD(PigInvNo);
TELLORN_FIELD(SowIn);
TELLORN_FIELD(SowOut);
TELLORN_FIELD(BoarIn);
TELLORN_FIELD(BoarOut);
TELLORN_FIELD(SucklingIn);
TELLORN_FIELD(SucklingOut);
TELLORN_FIELD(NurseryIn);
TELLORN_FIELD(NurseryOut);
TELLORN_FIELD(FinisherIn);
TELLORN_FIELD(FinisherOut);
TELLORN_FIELD(GiltIn);
TELLORN_FIELD(GiltOut);
TELLORN_FIELD(TotalWeight);
TELLORN_FIELD(Sow);
TELLORN_FIELD(Boar);
TELLORN_FIELD(Suckling);
TELLORN_FIELD(Nursery);
TELLORN_FIELD(Finisher);
TELLORN_FIELD(Gilt);
TELLORN_FIELD(FromUnit);
TELLORN_FIELD(ToUnit);
TELLORN_FIELD(TestRef);
TELLORN_FIELD(Number);
TELLORN_FIELD(AveAge);
TELLORN_FIELD(AveWt);
TELLORN_FIELD(Carcus);
TELLORN_FIELD(P2backFat);
// Groups.
TELLORN_FIELD(GroupNo);
TELLORN_FIELD(BeginDate);
TELLORN_FIELD(EndDate);
TELLORN_FIELD(AgeIn);
TELLORN_FIELD(PigsIn);
TELLORN_FIELD(PigsOut);
TELLORN_FIELD(AveWtIn);
TELLORN_FIELD(AveWtOut);
TELLORN_FIELD(AveDays);
TELLORN_FIELD(AvePigs);
TELLORN_FIELD(FeedIntake);
TELLORN_FIELD(Mortality);
TELLORN_FIELD(Premarket);
TELLORN_FIELD(Adg);
TELLORN_FIELD(Fcr);
TELLORN_FIELD(Fcg);
TELLORN_FIELD(PerfType);
TELLORN_FIELD(UType);
TELLORN_FIELD(Calculated);
// The audit table.
TELLORN_FIELD(Time);
TELLORN_FIELD(TabName);
TELLORN_FIELD(TrackNo);
TELLORN_FIELD(Action);
TELLORN_FIELD(UserName);
// Bank balances.
TELLORN_FIELD(CreditNo);
TELLORN_FIELD(DebitNo);
TELLORN_FIELD(Name);
TELLORN_FIELD(AccountNo);
TELLORN_FIELD(Kind);
TELLORN_FIELD(Term);
TELLORN_FIELD(ExtraInteger);
TELLORN_FIELD(ExtraReal);
// The unit's name, as the display fields of several tables show it.
TELLORN_FIELD(UnitName);
// Display fields the stock data module adds to its tables.
TELLORN_FIELD(DateThai);
TELLORN_FIELD(DateGetThai);
TELLORN_FIELD(EndThai);
TELLORN_FIELD(CheckDateThai);
TELLORN_FIELD(BegDateThai);
TELLORN_FIELD(EndDateThai);
TELLORN_FIELD(UTypeName); // the group list's unit kind, calculated
TELLORN_FIELD(PaidThai);
TELLORN_FIELD(GetGoodyThai);
TELLORN_FIELD(GoInvtThai);
TELLORN_FIELD(CrossThai);
TELLORN_FIELD(PayYeeThai);
TELLORN_FIELD(WasEdit);
TELLORN_FIELD(PerAmountX);
TELLORN_FIELD(TotalStdUnitX);
TELLORN_FIELD(ValueStdUnitX);
TELLORN_FIELD(ProClassName);
TELLORN_FIELD(SubClassName);
TELLORN_FIELD(PayClassThai);
TELLORN_FIELD(PayTypeThai);
TELLORN_FIELD(EndInUnitName);
TELLORN_FIELD(TargetUnitName);
TELLORN_FIELD(CauseUnitName);
TELLORN_FIELD(SendUnitName);
TELLORN_FIELD(GetUnitName);
TELLORN_FIELD(FromName);
TELLORN_FIELD(ToName);
TELLORN_FIELD(BillNumber);
TELLORN_FIELD(BillDate);
TELLORN_FIELD(GetNumber);
TELLORN_FIELD(GetDate);
TELLORN_FIELD(GetRef);
// The stock card and feed mixing work tables.
TELLORN_FIELD(Event);
TELLORN_FIELD(ProdType);
TELLORN_FIELD(Group);
#undef TELLORN_FIELD
} // namespace fld

// Index names.
namespace ind {
inline const QString ProdNameInd = QStringLiteral("ProdNameInd");
inline const QString ProdCodeInd = QStringLiteral("ProdCodeInd");
inline const QString ScaleNameInd = QStringLiteral("ScaleNameInd");
inline const QString DateInd = QStringLiteral("DateInd");
inline const QString ProdCodeDateInd = QStringLiteral("ProdCodeDateInd");
inline const QString ProdCodeDateGetInd = QStringLiteral("ProdCodeDateGetInd");
inline const QString TargetUnitDateInd = QStringLiteral("TargetUnitDateInd");
inline const QString DietNameInd = QStringLiteral("DietNameInd");
inline const QString DietNoInd = QStringLiteral("DietNoInd");
inline const QString HeadRefInd = QStringLiteral("HeadRefInd");
inline const QString EndInUnitDateInd = QStringLiteral("EndInUnitDateInd");
inline const QString EndInd = QStringLiteral("EndInd");
inline const QString AgencyNameInd = QStringLiteral("AgencyNameInd");
inline const QString ContactNameInd = QStringLiteral("ContactNameInd");
inline const QString ContactLastNameInd = QStringLiteral("ContactLastNameInd");
inline const QString TelephoneInd = QStringLiteral("TelephoneInd");
inline const QString SendUnitDateInd = QStringLiteral("SendUnitDateInd");
inline const QString GetUnitDateInd = QStringLiteral("GetUnitDateInd");
inline const QString UnitNumberDateInd = QStringLiteral("UnitNumberDateInd");
inline const QString FromUnitDateInd = QStringLiteral("FromUnitDateInd");
inline const QString ToUnitDateInd = QStringLiteral("ToUnitDateInd");
inline const QString StandardInd = QStringLiteral("StandardInd");
inline const QString AdgInd = QStringLiteral("AdgInd");
inline const QString FcrInd = QStringLiteral("FcrInd");
inline const QString FcgInd = QStringLiteral("FcgInd");
inline const QString BegDateInd = QStringLiteral("BegDateInd");
inline const QString EndDateInd = QStringLiteral("EndDateInd");
inline const QString UTypeInd = QStringLiteral("UTypeInd");
inline const QString PerfTypeInd = QStringLiteral("PerfTypeInd");
inline const QString NameInd = QStringLiteral("NameInd");
inline const QString CreditNoDateInd = QStringLiteral("CreditNoDateInd");
inline const QString DebitNoDateInd = QStringLiteral("DebitNoDateInd");
// "UnitName.DB" of the site folder and the code book.
inline const QString UnitNameInd = QStringLiteral("UnitNameInd");
inline const QString CodeGroupInd = QStringLiteral("CodeGroupInd");
inline const QString UnitNo = QStringLiteral("UnitNo"); // "UnitEquip.DB" by UnitNumber
// The stock card's movement lines.
inline const QString ProdCodeDateEventInd = QStringLiteral("ProdCodeDateEventInd");
} // namespace ind

// Product classes (code-book group 5), 601 to 627.
namespace ProductClass {
constexpr int First = 601;
constexpr int Last = 627;
constexpr int ReadyFeed = 610; // bought ready-made
constexpr int MixedFeed = 615; // mixed on the farm
constexpr int Semen = 616;
constexpr int FirstPig = 617;
constexpr int Gilt = 617;
constexpr int CulledSow = 618;
constexpr int Boar = 619;
constexpr int CulledBoar = 620;
constexpr int Weaner = 621;
constexpr int NurseryPig = 622;
constexpr int Finisher = 623;
constexpr int Premarket = 624;
constexpr int DeadPigs = 625;
constexpr int LastPig = 625;
constexpr int ByProduct = 627;
} // namespace ProductClass

// Whether products of a class go into stock: 601 to 612, 614, 615 and 626. A class outside
// 601 to 627 has no entry and is false.
bool KeepInStock(int prodClass);
// The feed type name of SubClass 0 to 10; empty outside.
QString FeedTypeName(int subClass);

// The day a purchase or sale line moves stock: the day it was received or sent, never before
// the line's own date (the screens take no receipt before it), which a line not received
// keeps. StockDaySql is the same of a row of "Purchase.DB" or "Sold.DB", in SQL; it is never
// before the row's key of its date, so the product-and-date index bounds it from above.
double StockDay(double date, double dateGet);
QString StockDaySql();
// The rows of "Purchase.DB" or "Sold.DB" whose stock day lies in a range, as two conditions
// that share no row, each a range of one index:
// the product-and-date index (`byDate`), and the product-and-receipt index for the lines
// received or sent after their own date (`byReceipt`). The range starts after `lower` (or at
// it, `lowerIncluded`) and ends at `upper`; an empty `upper` bounds nothing above. Both are
// SQL expressions (bound values); the range ends before `upper` unless `upperIncluded`. A
// range that starts at day 0 or before holds only lines on their own date: a line has a date.
struct StockDayRanges {
    QString byDate;
    QString byReceipt;
};
StockDayRanges StockDayRange(const QString &lower, bool lowerIncluded, const QString &upper = {},
                             bool upperIncluded = true);
// Whether a loss recorded at a unit of this type leaves stock: the office's losses do, whatever
// the unit's status now; elsewhere a loss is a record only.
constexpr int OfficeUnitType = 51;
constexpr bool LossLeavesStock(int unitType)
{
    return unitType == OfficeUnitType;
}

// Status codes of the stock tables.
namespace ActionCode {
constexpr qint16 Movement = 1001; // running row created by a movement
constexpr qint16 Count = 1002;    // row set by a stock count
} // namespace ActionCode
namespace ProcStatus {
constexpr qint16 Posted = 1;   // posted to the running stock
constexpr qint16 NotYetIn = 2; // for stock, not yet received (delivered)
constexpr qint16 NotForStock = 3;
} // namespace ProcStatus

// The definitions. Layouts that several files share take the file name.
db::TableDef productTableDef();
db::TableDef scaleTableDef();
db::TableDef inventorTableDef();
db::TableDef checkInvTableDef();
db::TableDef tempInvTableDef();
db::TableDef transacTableDef(const QString &fileName); // TranSac, Return, Lost
db::TableDef dietNameTableDef();
db::TableDef dietHeadTableDef();
db::TableDef dietBodyTableDef();
db::TableDef mixHeadTableDef();
db::TableDef mixBodyTableDef();
db::TableDef showMixTableDef();
db::TableDef purchaseTableDef(const QString &fileName); // Purchase, Sold
db::TableDef payTableDef(const QString &fileName);      // Payable, Recvable
db::TableDef payDataTableDef(const QString &fileName);  // PayData, RecvData
db::TableDef billTableDef(const QString &fileName);     // PBill, SBill
db::TableDef invoiceTableDef(const QString &fileName);  // PInvoice, SInvoice
db::TableDef clientsTableDef();
db::TableDef pigPriceTableDef();
db::TableDef showPriceTableDef();
db::TableDef sendProdTableDef();
db::TableDef runPigInvTableDef();
db::TableDef pigCountTableDef(const QString &fileName); // CheckPigInv, ShowPigInv
db::TableDef movePigTableDef();
db::TableDef testWtTableDef();
db::TableDef testP2TableDef();
db::TableDef growViewTableDef();
db::TableDef trackTableDef();
db::TableDef bankHeadTableDef(const QString &fileName); // CreditHead, DebitHead
db::TableDef bankBodyTableDef(const QString &fileName); // CreditBody, DebitBody
// Work tables of the reports: registered under their own names and, as the empty templates
// the reports copy, under NullTemplate(name).
db::TableDef stockCardHeadTableDef(const QString &fileName = File::StockCardHead);
db::TableDef stockCardBodyTableDef(const QString &fileName = File::StockCardBody);
db::TableDef feedMixTableDef(const QString &fileName = File::FeedMix);

// Kinds of stock card lines ("Event" of "StockCardBody.db").
namespace StockCardEvent {
constexpr int Purchase = 11;
constexpr int Return = 12;
constexpr int MixMade = 13;
constexpr int Sale = 21;
constexpr int Withdrawal = 22;
constexpr int Loss = 23;
constexpr int MixUsed = 24;
constexpr int RuleValue = 98; // a value the stock rule set that no stored row carries
constexpr int Count = 99;
} // namespace StockCardEvent
// Kinds of feed mixing rows ("ProdType" of "FeedMix.DB").
namespace FeedMixType {
constexpr int Made = 1;
constexpr int Used = 2;
} // namespace FeedMixType

// Every definition above is registered with the schema registry (templates in the program
// folder) when this library is loaded.

// The shipped units of measure. Codes reserved for pigs: 9 a pig at a set weight plus a
// price per kg beyond it, 10 a price per kg alone.
namespace ScaleCode {
constexpr int Kilogram = 1;
constexpr int Piece = 2;
constexpr int Litre = 3;
constexpr int Bag = 4;
constexpr int Gram = 5;
constexpr int CubicCentimetre = 6;
constexpr int Dose = 7;
constexpr int Ton = 8;
constexpr int PigByHead = 9;
constexpr int PigByWeight = 10;
} // namespace ScaleCode

} // namespace farmtables
