#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The 109 herd performance indicators of the herd performance reports (1 to 6): their
// numbers, the accumulator block each lives in, and how each is printed. About half are
// raw totals the collector adds up sow by sow; the others are ratios derived from them.
namespace sowreports {

// clang-format off
enum sumindex : int {
    sneverzero = 0,
    n1stservs = 1,
    nrepservs = 2,
    percrepeats = 3,
    allservs = 4,
    nmultmating = 5,
    percmult = 6,
    daysto1serv = 7,
    aveto1serv = 8,
    nentserv = 9,
    nsow1stserv = 10,
    nserv7days = 11,
    pserv7days = 12,
    totwean1st = 13,
    wean1stserv = 14,
    nfarrowed = 15,
    sumfarparity = 16,
    avefarparity = 17,
    ngeslen = 18,
    totgeslen = 19,
    avegeslen = 20,
    nfartofar = 21,
    totfartofar = 22,
    fartofar = 23,
    farsowdays = 24,
    farsowinv = 25,
    litpmated = 26,
    nservbefore = 27,
    farrowrate = 28,
    totalborn = 29,
    avetotal = 30,
    totalalive = 31,
    avealive = 32,
    totaldead = 33,
    avedead = 34,
    percdead = 35,
    totalmum = 36,
    avemum = 37,
    percmum = 38,
    less7live = 39,
    percless7 = 40,
    nbirthwt = 41,
    totalbirwt = 42,
    avebirwt = 43,
    nweaned = 44,
    totalweaned = 45,
    avepigswean = 46,
    perlitfar = 47,
    nweanfar = 48,
    pigstart = 49,
    nfoster = 50,
    nfwean = 51,
    mortstart = 52,
    preweanmort = 53,
    weansowdays = 54,
    pigspmated = 55,
    nweanwt = 56,
    totweanwt = 57,
    aveweanwt = 58,
    totalage = 59,
    aveagewean = 60,
    nspi = 61,
    totalspi = 62,
    avespi = 63,
    TotalLitWtGain = 64,
    aveLitWtGain = 65,
    ineverzero = 66,
    totalinv = 67,
    boarinv = 68,
    sowdays = 69,
    aveinv = 70,
    sumparity = 71,
    aveparity = 72,
    nentered = 73,
    reprate = 74,
    nculled = 75,
    cullrate = 76,
    ndied = 77,
    deathrate = 78,
    sumreparity = 79,
    avereparity = 80,
    pd = 81,
    npd = 82,
    avenpd = 83,
    diffsowdays = 84,
    eceverzero = 85,
    usainvt = 86,
    euinvt = 87,
    feed1weight = 88,
    feed1value = 89,
    feed2weight = 90,
    feed2value = 91,
    feed3weight = 92,
    feed3value = 93,
    feed4weight = 94,
    feed4value = 95,
    feed5weight = 96,
    feed5value = 97,
    feedmedicate = 98,
    toppremix = 99,
    ingredient = 100,
    injectdrug = 101,
    vaccineused = 102,
    disinfect = 103,
    additive = 104,
    otherthing = 105,
    thaiwpsy = 106,
    usawpsy = 107,
    euwpsy = 108,
};
// clang-format on

constexpr int IndicatorCount = 109;

// The three accumulator blocks and the first indicator of each; the first member of each
// block is a constant 1 that counts which are always shown are based on.
enum class IndicatorBlock { Breeding, Inventory, Input };
constexpr int BreedingFirst = sneverzero;  // 0 .. 65
constexpr int InventoryFirst = ineverzero; // 66 .. 84
constexpr int InputFirst = eceverzero;     // 85 .. 108
constexpr int BreedingCount = InventoryFirst - BreedingFirst;
constexpr int InventoryCount = InputFirst - InventoryFirst;
constexpr int InputCount = IndicatorCount - InputFirst;
static_assert(BreedingCount == 66 && InventoryCount == 19 && InputCount == 24);

constexpr IndicatorBlock BlockOf(sumindex member)
{
    return member < InventoryFirst ? IndicatorBlock::Breeding
           : member < InputFirst   ? IndicatorBlock::Inventory
                                   : IndicatorBlock::Input;
}
// The member's place within its block.
constexpr int BlockIndexOf(sumindex member)
{
    return member < InventoryFirst ? member - BreedingFirst
           : member < InputFirst   ? member - InventoryFirst
                                   : member - InputFirst;
}

// Raw: a total, added over cells when columns are combined. Derived: recomputed from the
// raw members after combining. Constant: the 1 at the head of each block.
enum class IndicatorKind { Raw, Derived, Constant };

struct IndicatorInfo {
    const char16_t *caption; // row caption; empty: never printed
    bool feedCaption;        // the caption is a prefix to be followed by a feed caption
    sumindex base;           // printed only while this member of the cell is not 0
    int decimals;
    IndicatorKind kind;
};

const IndicatorInfo &Indicator(sumindex member);

// The row caption of a member (at most 30 characters); the ten feed rows join their prefix
// with the caption of their feed (feed 1 to 5 from `feedNames`, as the input usage sets it),
// cut to 24 characters for a weight and 29 for a value.
QString IndicatorCaption(sumindex member, const QStringList &feedNames);

// The feed (1 to 5) of the feed rows 88 to 97, 0 for every other member.
int FeedOf(sumindex member);

} // namespace sowreports
