/*
 * A table of the 109 herd performance indicators, held in the order of their numbers, with the
 * lookups that read it. Each entry gives the row caption, whether the caption is a feed prefix,
 * the base member that must be non-zero for the value to print, the decimals, and whether the
 * member is a raw total, a derived ratio or a block's constant head. Indicator() indexes the table
 * by the member's number. IndicatorCaption() builds the printed caption from an entry, using
 * FeedOf() to pick the feed name for the ten feed rows.
 */
#include "sowreports/performance/sumindex.h"

namespace sowreports {

namespace {

// clang-format off
const std::array<IndicatorInfo, IndicatorCount> Indicators = {{
    {u"", false, sneverzero, 0, IndicatorKind::Constant}, // sneverzero
    {u"# ผสมครั้งที่ 1", false, allservs, 0, IndicatorKind::Raw}, // n1stservs
    {u"# ผสมมากกว่าครั้งที่1", false, allservs, 0, IndicatorKind::Raw}, // nrepservs
    {u"  % ผสมซ้ำ", false, allservs, 1, IndicatorKind::Derived}, // percrepeats
    {u"# ผสมทั้งสิ้น", false, allservs, 0, IndicatorKind::Raw}, // allservs
    {u"", false, allservs, 0, IndicatorKind::Raw}, // nmultmating
    {u"% ทับ > 1 ครั้ง/สัด", false, allservs, 1, IndicatorKind::Derived}, // percmult
    {u"", false, nentserv, 0, IndicatorKind::Raw}, // daysto1serv
    {u"ช่วงสัมผัสพ่อถึงผสมครั้งแรก", false, nentserv, 0, IndicatorKind::Derived}, // aveto1serv
    {u"หมูสาวมีบันทึกวันสัมผัสพ่อ", false, allservs, 0, IndicatorKind::Raw}, // nentserv
    {u"# หมูนางผสมครั้งแรกหลังหย่า", false, allservs, 0, IndicatorKind::Raw}, // nsow1stserv
    {u"# หมูนางผสมภายใน 7 วันหลังหย่า", false, allservs, 0, IndicatorKind::Raw}, // nserv7days
    // Printed over the sows served after a weaning: without one, no share (not 0 %).
    {u"% หมูนางผสมภายใน 7 วันหลังหย่า", false, nsow1stserv, 1, IndicatorKind::Derived}, // pserv7days
    {u"", false, nsow1stserv, 0, IndicatorKind::Raw}, // totwean1st
    {u"ช่วงหย่านม-ผสมครั้งแรก", false, nsow1stserv, 1, IndicatorKind::Derived}, // wean1stserv
    {u"จำนวนแม่เข้าคลอดจริง", false, sneverzero, 0, IndicatorKind::Raw}, // nfarrowed
    {u"", false, nfarrowed, 0, IndicatorKind::Raw}, // sumfarparity
    {u"ลำดับท้องเฉลี่ยแม่เข้าคลอด", false, nfarrowed, 1, IndicatorKind::Derived}, // avefarparity
    {u"", false, nfarrowed, 0, IndicatorKind::Raw}, // ngeslen
    {u"", false, ngeslen, 0, IndicatorKind::Raw}, // totgeslen
    {u"ระยะอุ้มท้องเฉลี่ย", false, ngeslen, 0, IndicatorKind::Derived}, // avegeslen
    {u"# แม่นางที่เข้าคลอด", false, sneverzero, 0, IndicatorKind::Raw}, // nfartofar
    {u"", false, nfartofar, 0, IndicatorKind::Raw}, // totfartofar
    {u"เฉลี่ยช่วงคลอด-คลอด", false, nfartofar, 0, IndicatorKind::Derived}, // fartofar
    {u"", false, farsowdays, 0, IndicatorKind::Raw}, // farsowdays
    {u"# แม่ใช้คิด ครอก/แม่/ปี", false, farsowdays, 1, IndicatorKind::Derived}, // farsowinv
    {u"ครอก/แม่ทับ/ปี", false, farsowdays, 2, IndicatorKind::Derived}, // litpmated
    {u"กลุ่มแม่ที่ผสมก่อนหน้า", false, sneverzero, 0, IndicatorKind::Raw}, // nservbefore
    {u"อัตราเข้าคลอด", false, nfarrowed, 1, IndicatorKind::Derived}, // farrowrate
    {u"# ลูกทั้งหมด", false, nfarrowed, 0, IndicatorKind::Raw}, // totalborn
    {u"เฉลี่ยลูกทั้งหมด/ครอก", false, nfarrowed, 1, IndicatorKind::Derived}, // avetotal
    {u"# ลูกคลอดมีชีวิตทั้งหมด", false, nfarrowed, 0, IndicatorKind::Raw}, // totalalive
    {u"เฉลี่ยลูกคลอดมีชีวิต/ครอก", false, nfarrowed, 1, IndicatorKind::Derived}, // avealive
    {u"# ลูกตายแรกคลอด", false, nfarrowed, 0, IndicatorKind::Raw}, // totaldead
    {u"เฉลี่ยลูกตายแรกคลอด/ครอก", false, nfarrowed, 1, IndicatorKind::Derived}, // avedead
    {u"  % ตายคลอด", false, nfarrowed, 1, IndicatorKind::Derived}, // percdead
    {u"# ลูกกรอกทั้งหมด", false, nfarrowed, 0, IndicatorKind::Raw}, // totalmum
    {u"เฉลี่ยลูกรอก/ครอก", false, nfarrowed, 1, IndicatorKind::Derived}, // avemum
    {u"  % ลูกกรอก", false, nfarrowed, 1, IndicatorKind::Derived}, // percmum
    {u"# ครอกลูกมีชีวิต < 7 ตัว", false, nfarrowed, 0, IndicatorKind::Raw}, // less7live
    {u"  % ครอกลูกมีชีวิต < 7 ตัว", false, nfarrowed, 1, IndicatorKind::Derived}, // percless7
    {u"", false, nfarrowed, 0, IndicatorKind::Raw}, // nbirthwt
    {u"", false, nbirthwt, 0, IndicatorKind::Raw}, // totalbirwt
    {u"เฉลี่ยน้ำหนักแรกคลอด", false, nbirthwt, 1, IndicatorKind::Derived}, // avebirwt
    {u"# ครอกหย่านมทั้งหมด", false, sneverzero, 0, IndicatorKind::Raw}, // nweaned
    {u"# ลูกหย่านมทั้งหมด", false, nweaned, 0, IndicatorKind::Raw}, // totalweaned
    {u"เฉลี่ยลูกหย่านม/ครอกแม่หย่า", false, nweaned, 1, IndicatorKind::Derived}, // avepigswean
    {u"เฉลี่ยลูกหย่านม/ครอกแม่คลอด", false, nfarrowed, 1, IndicatorKind::Derived}, // perlitfar
    {u"แม่หย่าจากการคลอด", false, nweaned, 0, IndicatorKind::Raw}, // nweanfar
    {u"No. pigs born of lits weaned", false, nweaned, 0, IndicatorKind::Raw}, // pigstart
    {u"Net foster", false, nweaned, 0, IndicatorKind::Raw}, // nfoster
    {u"Weaned with farrow info", false, nweaned, 0, IndicatorKind::Raw}, // nfwean
    {u"# ลูกหมูเป็นฐานอัตราการตาย", false, nweaned, 0, IndicatorKind::Raw}, // mortstart
    {u"% ลูกตายก่อนหย่านม", false, nweaned, 1, IndicatorKind::Derived}, // preweanmort
    {u"", false, weansowdays, 0, IndicatorKind::Raw}, // weansowdays
    {u"ลูกหย่านม/แม่ทับ/ปี", false, weansowdays, 1, IndicatorKind::Derived}, // pigspmated
    {u"", false, nweaned, 0, IndicatorKind::Raw}, // nweanwt
    {u"", false, nweanwt, 0, IndicatorKind::Raw}, // totweanwt
    {u"เฉลี่ยน้ำหนักหย่านม", false, nweanwt, 1, IndicatorKind::Derived}, // aveweanwt
    {u"", false, nweanfar, 0, IndicatorKind::Raw}, // totalage
    {u"เฉลี่ยระยะเลี้ยงลูก", false, nweanfar, 1, IndicatorKind::Derived}, // aveagewean
    {u"", false, nweaned, 0, IndicatorKind::Raw}, // nspi
    {u"", false, nspi, 0, IndicatorKind::Raw}, // totalspi
    {u"เฉลี่ยดัชนีการผลิต (SPI)", false, nspi, 0, IndicatorKind::Derived}, // avespi
    {u"นน.ครอกเพิ่ม", false, nweaned, 1, IndicatorKind::Raw}, // TotalLitWtGain
    {u"เฉลี่ยนน.ครอกเพิ่ม/วัน", false, nweaned, 2, IndicatorKind::Derived}, // aveLitWtGain
    {u"", false, ineverzero, 0, IndicatorKind::Constant}, // ineverzero
    {u"# แม่ในวันสุดท้ายของช่วงเวลา", false, ineverzero, 0, IndicatorKind::Raw}, // totalinv
    {u"# พ่อในวันสุดท้ายของช่วงเวลา", false, ineverzero, 0, IndicatorKind::Raw}, // boarinv
    {u"วันรวม (Total sow days)", false, ineverzero, 0, IndicatorKind::Raw}, // sowdays
    {u"เฉลี่ยจำนวนแม่ในช่วงเวลา", false, ineverzero, 1, IndicatorKind::Derived}, // aveinv
    {u"", false, totalinv, 0, IndicatorKind::Raw}, // sumparity
    {u"  เฉลี่ยลำดับท้องของแม่", false, totalinv, 1, IndicatorKind::Derived}, // aveparity
    {u"# สุกรสาวเริ่มสัมผัสพ่อสุกร", false, ineverzero, 0, IndicatorKind::Raw}, // nentered
    {u"  % ทดแทน", false, aveinv, 1, IndicatorKind::Derived}, // reprate
    {u"# แม่นางและสาวคัดทิ้ง", false, ineverzero, 0, IndicatorKind::Raw}, // nculled
    {u"  % คัดทิ้ง", false, aveinv, 1, IndicatorKind::Derived}, // cullrate
    {u"# แม่นางและสาวตาย", false, ineverzero, 0, IndicatorKind::Raw}, // ndied
    {u"  % ตาย", false, aveinv, 1, IndicatorKind::Derived}, // deathrate
    {u"", false, nculled, 0, IndicatorKind::Raw}, // sumreparity
    {u"  เฉลี่ยลำดับท้องแม่คัดทิ้ง", false, nculled, 1, IndicatorKind::Derived}, // avereparity
    {u"วันให้ผลผลิตรวม (PD)", false, ineverzero, 0, IndicatorKind::Raw}, // pd
    {u"วันไม่ให้ผลผลิตรวม (NPD)", false, ineverzero, 0, IndicatorKind::Raw}, // npd
    {u"เฉลี่ยวันไม่ให้ผลผลิต/แม่/ปี", false, ineverzero, 1, IndicatorKind::Derived}, // avenpd
    {u"แตกต่าง (Sowdays-PD-NPD)", false, ineverzero, 0, IndicatorKind::Derived}, // diffsowdays
    {u"", false, eceverzero, 0, IndicatorKind::Constant}, // eceverzero
    {u"", false, eceverzero, 0, IndicatorKind::Raw}, // usainvt
    {u"", false, eceverzero, 0, IndicatorKind::Raw}, // euinvt
    {u"นน. ", true, feed1weight, 1, IndicatorKind::Raw}, // feed1weight
    {u"  มูลค่า ", true, feed1value, 1, IndicatorKind::Raw}, // feed1value
    {u"นน. ", true, feed2weight, 1, IndicatorKind::Raw}, // feed2weight
    {u"  มูลค่า ", true, feed2value, 1, IndicatorKind::Raw}, // feed2value
    {u"นน. ", true, feed3weight, 1, IndicatorKind::Raw}, // feed3weight
    {u"  มูลค่า ", true, feed3value, 1, IndicatorKind::Raw}, // feed3value
    {u"นน. ", true, feed4weight, 1, IndicatorKind::Raw}, // feed4weight
    {u"  มูลค่า ", true, feed4value, 1, IndicatorKind::Raw}, // feed4value
    {u"นน. ", true, feed5weight, 1, IndicatorKind::Raw}, // feed5weight
    {u"  มูลค่า ", true, feed5value, 1, IndicatorKind::Raw}, // feed5value
    {u"มูลค่ายาผสมอาหาร", false, feedmedicate, 1, IndicatorKind::Raw}, // feedmedicate
    {u"มูลค่าวิตตามินตักเสริม", false, toppremix, 1, IndicatorKind::Raw}, // toppremix
    {u"มูลค่าวัตถุดิบตักเสริม", false, ingredient, 1, IndicatorKind::Raw}, // ingredient
    {u"มูลค่าเวชภัณฑ์", false, injectdrug, 1, IndicatorKind::Raw}, // injectdrug
    {u"มูลค่าวัคซีน", false, vaccineused, 1, IndicatorKind::Raw}, // vaccineused
    {u"มูลค่ายาฆ่าเชื้อ", false, disinfect, 1, IndicatorKind::Raw}, // disinfect
    {u"มูลค่าอาหารเสริม", false, additive, 1, IndicatorKind::Raw}, // additive
    {u"มูลค่าอื่นๆ", false, otherthing, 1, IndicatorKind::Raw}, // otherthing
    {u"ลูกหย่านม/แม่ทับ/ปี", false, usainvt, 1, IndicatorKind::Derived}, // thaiwpsy
    {u"ลูกหย่านม/แม่/ปี(พิกแชมป์)", false, usainvt, 1, IndicatorKind::Derived}, // usawpsy
    {u"ลูกหย่านม/แม่/ปี(ยุโรป)", false, euinvt, 1, IndicatorKind::Derived}, // euwpsy
}};
// clang-format on

} // namespace

// Returns the member's entry by using its number as the index, so the table must stay in exactly
// the enum's order. A member added or moved in the enum needs its entry at the same place, or
// every later member would get its neighbour's caption, base and decimals. The member must be in 0
// to IndicatorCount - 1. In the table the three constant heads (0, 66, 85) are their own base.
// Members such as farsowdays, weansowdays and every input value are also their own base, so each
// prints only while its own total is non-zero.
const IndicatorInfo &Indicator(sumindex member)
{
    // std::array's operator[] does no range check, so the member's range is the caller's to keep.
    return Indicators[size_t(member)];
}

// Maps the feed rows 88 to 97 to feeds 1 to 5, each feed owning a weight row followed by a value
// row. For example, feed3value (93) gives (93 - 88) / 2 + 1 = 3, and feed1weight (88) gives 1.
// Every member outside the range gives 0.
int FeedOf(sumindex member)
{
    // Integer division folds each weight/value pair onto one feed: 88 and 89 both give 0, then + 1
    // makes feed 1.
    return member >= feed1weight && member <= feed5value ? (member - feed1weight) / 2 + 1 : 0;
}

// Non-feed captions are cut to 30 UTF-16 units. An entry with an empty caption yields an empty
// string, and such a row is not printed.
QString IndicatorCaption(sumindex member, const QStringList &feedNames)
{
    const IndicatorInfo &info = Indicator(member);
    // The table keeps captions as char16_t literals, so they are read as UTF-16 to keep the Thai
    // text intact.
    QString caption = QString::fromUtf16(info.caption);
    // Only the ten feed rows have feedCaption set; every other caption is complete as it stands.
    if (!info.feedCaption)
        return caption.left(30);
    // QStringList::value returns an empty string for an index past the list's end. With fewer than
    // five feed names, the prefix is left alone for the missing feeds, for example "นน. " alone.
    caption += feedNames.value(FeedOf(member) - 1);
    // An even offset from feed1weight is a weight row, cut to 24, and an odd one is a value row,
    // cut to 29. For example, feed2value (91) has offset 3, which is odd, giving "  มูลค่า " plus
    // the feed-2 name, cut to 29.
    return caption.left((member - feed1weight) % 2 == 0 ? 24 : 29);
}

} // namespace sowreports
