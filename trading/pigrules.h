#pragma once

#include "farmtables/farmrecords.h"

#include <QString>

#include <array>

// The rules of the pig stock screens without their widgets: which fields each unit type
// enters, when a record may be saved, which units may exchange pigs, and what a weight
// typed with "*" is multiplied by. Each rule is one table, so that a test reads it whole.
namespace trading {

using farmtables::TCheckPigRec;
using farmtables::TMovePigRec;
using farmtables::TPigPriceRec;
using farmtables::TRunPigRec;
using farmtables::TSendProdRec;
using farmtables::TTestP2Rec;
using farmtables::TTestWtRec;

// Unit types are the codes of farmdata::UnitType (farmdata/farmdata.h).

// The six head-count categories shared by counts and moves.
enum class Pig { Sow, Boar, Suckling, Nursery, Finisher, Gilt };
constexpr int PigKinds = 6;
// A set of categories as bits of 1 << int(Pig).
using PigSet = unsigned;
constexpr PigSet bit(Pig p)
{
    return 1u << unsigned(p);
}

// The counts of one category in the count and move records.
qint32 TCheckPigRec::*CountMember(Pig p);
qint32 TMovePigRec::*MoveMember(Pig p);

// --- Pig in/out events --------------------------------------------------------------------
// The twelve counts in the screen's tab order, then the weight.
enum class RunField {
    SowIn,
    SowOut,
    BoarIn,
    BoarOut,
    SucklingIn,
    SucklingOut,
    NurseryIn,
    NurseryOut,
    FinisherIn,
    FinisherOut,
    GiltIn,
    GiltOut,
    TotalWeight
};
constexpr int RunCounts = 12;
using RunSet = unsigned; // bits of 1 << int(RunField)
constexpr RunSet bit(RunField f)
{
    return 1u << unsigned(f);
}
qint16 TRunPigRec::*RunMember(RunField f); // one of the twelve counts

RunSet RunPigFields(int unitType);     // fields the screen enables
RunSet RunPigSaveCounts(int unitType); // counts of which one must be above 0
// Saving needs a unit, a date and one of the unit type's counts above 0.
bool RunPigCanSave(const TRunPigRec &record, int unitType);
// What "<kg>*" multiplies: the out count of gilts, nurseries or else finishers.
double RunPigWeightFactor(const TRunPigRec &record, RunSet enabled);

// --- Pig counts ------------------------------------------------------------------------
PigSet CheckPigFields(int unitType);
bool CheckPigCanSave(const TCheckPigRec &record, int unitType);

// --- Pig moves -----------------------------------------------------------------------------
PigSet MovePigFields(int fromType); // the weight goes with the nursery, finisher and gilt sets
bool MovePigHasWeight(int fromType);
bool MovePairAllowed(int fromType, int toType, bool sucklingMoved);
bool MovePigCanSave(const TMovePigRec &record, int fromType, int toType);
double MovePigWeightFactor(const TMovePigRec &record, PigSet enabled);

// --- Produce transfers ---------------------------------------------------------------------
enum class ReceiverRefusal { None, SameUnit, Office, BuysOnly };
// Why a receiving unit cannot take the transfer; the same unit is told only when both are set.
ReceiverRefusal TransferReceiver(int sendUnit, int getUnit, int getUnitType, int officeUnit);
QString ReceiverMessage(ReceiverRefusal refusal);
bool IsPigClass(int prodClass); // 617 to 625
// Saving needs both units, a product, a date, a standard quantity, and an additional quantity
// exactly for pig classes.
bool SendProdCanSave(const TSendProdRec &record, int prodClass);
// The weight warning of a head-priced product: the standard quantity below the set weight
// times the head count. Empty when there is nothing to warn about.
QString TransferWeightWarning(const TSendProdRec &record, int scaleCode, const TPigPriceRec &price);

// --- Pig prices ----------------------------------------------------------------------------
namespace PigScale {
constexpr int ByHead = 9;
constexpr int ByWeight = 10;
} // namespace PigScale
// A scale 9 price needs the set weight and its price; a scale 10 price has neither.
bool PriceCanSave(const TPigPriceRec &record, int scaleCode);

// --- Weight and carcass tests --------------------------------------------------------------
// Saving needs a unit of the list and a date besides the values.
bool TestWtCanSave(const TTestWtRec &record);
bool TestP2CanSave(const TTestP2Rec &record);

} // namespace trading
