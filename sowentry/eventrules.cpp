/*
 * Decides whether a new event may go at a given place in a sow's or boar's event history, and
 * answers with a level and a text; an empty answer means no remark. CheckConsistency works out the
 * place, falling back to FindPlace by date. It then applies the general rules: what may come
 * first, start events only at place 1, nothing before the first event or on or after a culling.
 * After that, checkByCode sends the event to a per-code rule. Each rule looks at the nearest
 * relevant earlier event through Check::previous and, for piglet events, at litter sums from
 * PigletSums. Check::set overwrites the answer, so the last call wins. DayWindow compares day gaps
 * with herd parameters, and SetStatus recomputes an animal's status and origin.
 */
#include "sowentry/eventrules.h"

#include "core/zqdate.h"
#include "core/zqutilnumbers.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace EventRules {

namespace {

using farmdata::SowEventCode;
using C = farmdata::SowEventCode;

// Days between two events, as the texts show them: two decimals.
QString daysText(double days)
{
    QString text;
    ZqUtil::FloatToStr2(text, days);
    return text;
}

QString dateText(double date)
{
    return ZqDate::ThaiDateText(1, date);
}

// Event dates are day numbers, so the difference is positive when later falls after earlier.
double daysFrom(const PackedEvent &earlier, const PackedEvent &later)
{
    return later.EventDate - earlier.EventDate;
}

bool isBoar(const PackedSow &sow)
{
    return sow.Rectype.text().compare(QStringLiteral("B"), Qt::CaseInsensitive) == 0;
}

// One check in progress: the animal, the new event at its place, and the answer so far.
struct Check {
    // Check holds references, so it must not outlive the arguments given to CheckConsistency.
    const PackedSow &sow;
    const PackedEvent &event;
    int place;
    const HerdParams &params;
    RuleAnswer answer;

    void set(qint16 level, const QString &text)
    {
        answer.Level = level;
        answer.Text = text;
    }
    bool refused() const { return answer.Level == Level::Refusal; }

    // The nearest event of `kinds` before the place; nullopt when there is none.
    std::optional<PackedEvent> previous(EventKinds kinds) const
    {
        PackedEvent found{};
        // A zero return from FindEventOfKinds is taken to mean no event was found.
        if (farmdata::FindEventOfKinds(sow, -1, place - 1, kinds, found) == 0)
            return std::nullopt;
        return found;
    }
    // The nearest event of `kinds` from the place on (the events that will follow).
    std::optional<PackedEvent> next(EventKinds kinds) const
    {
        PackedEvent found{};
        // The search starts at place itself because the new event is not stored yet; the event now
        // at place is the one that would follow it.
        if (farmdata::FindEventOfKinds(sow, 1, place, kinds, found) == 0)
            return std::nullopt;
        return found;
    }
    // The litter on the sow just before the place, counted from its start event.
    PigletCounts sumsFrom(SowEventCode start) const
    {
        // The sums run from the latest start event up to the event just before the place.
        return PigletSums(sow, EventKinds{start}, place - 1);
    }
    int value() const { return event.count(); }
};

// Services (1, 17, 23): what came before the heat.
void serviceRule(Check &c)
{
    const auto prev =
        c.previous({C::Entry, C::Service, C::PregnancyCheck, C::Abortion, C::Farrowing, C::Weaning,
                    C::NurseChange, C::ParityStart, C::HeatNotServed});
    if (!prev)
        return;
    const double d = daysFrom(*prev, c.event);
    switch (prev->EventNum) {
    case C::Entry:
        c.set(Level::Note, Text::GiltFirstService);
        break;
    case C::ParityStart:
        c.set(Level::Note, Text::RestartService);
        break;
    case C::PregnancyCheck:
        // A previous check with count 0 refuses the service; any other check result lets it pass
        // with no remark.
        if (prev->count() == 0)
            c.set(Level::Refusal, Text::ServiceWhilePregnant);
        break;
    case C::Abortion:
        c.set(Level::Note, Text::AbortedOn + dateText(prev->EventDate));
        break;
    case C::Farrowing:
        c.set(Level::Refusal, Text::WeanFirst);
        break;
    case C::Weaning:
        c.set(Level::Note, Text::HeatAfterWeaning + daysText(d) + Text::Days);
        break;
    case C::NurseChange:
        // A negative nurse-change count ends nursing, so heat after it is only noted; a count of 0
        // or more means the sow is still nursing.
        if (prev->count() < 0)
            c.set(Level::Note, Text::HeatAfterNursing + daysText(d) + Text::Days);
        else
            c.set(Level::Refusal, Text::StillNursing);
        break;
    default: // another service or an unserved heat
        break;
    }
}

void pregnancyCheckRule(Check &c)
{
    const auto prev = c.previous({C::Entry, C::Service, C::PregnancyCheck, C::Farrowing, C::Weaning,
                                  C::ParityStart, C::OtherService});
    if (!prev)
        return;
    const HerdParams &p = c.params;
    const double d = daysFrom(*prev, c.event);
    switch (prev->EventNum) {
    case C::Entry:
    case C::ParityStart:
        c.set(Level::Note, Text::CheckNoService);
        break;
    case C::Service:
    case C::OtherService:
        // With EstLen 20 and GestLen 110, a check 30 days after service passes silently, while one
        // 10 days after gets the note with "10.00".
        if (!DayWindow(*prev, c.event, p.EstLen, p.GestLen))
            c.set(Level::Note, Text::CheckAfterService + daysText(d) + Text::CheckAfterServiceEnd);
        break;
    case C::PregnancyCheck:
        c.set(Level::Refusal, Text::CheckTwice);
        break;
    case C::Farrowing:
        c.set(Level::Refusal, Text::WeanFirst);
        break;
    case C::Weaning:
        // Example: EstLen 21 and EstVar 3 put the limit at 21 days; a check at 21 days or later
        // gets a note, and an earlier one gets a question.
        if (d >= p.EstLen - p.EstVar + 3)
            c.set(Level::Note, Text::CheckNoServiceAfterWeaning);
        else
            c.set(Level::Question,
                  Text::CheckSoonAfterWeaning + daysText(d) + Text::CheckSoonAfterWeaningEnd);
        break;
    default:
        break;
    }
}

constexpr EventKinds PregnancyKinds{C::Entry,       C::Service,         C::PregnancyCheck,
                                    C::Abortion,    C::Farrowing,       C::Weaning,
                                    C::ParityStart, C::PseudoPregnancy, C::OtherService};

void falsePregnancyRule(Check &c)
{
    const auto prev = c.previous(PregnancyKinds);
    if (!prev)
        return;
    switch (prev->EventNum) {
    case C::Entry:
    case C::ParityStart:
        c.set(Level::Question, Text::FalseNoServiceNoCheck);
        break;
    case C::Service:
    case C::OtherService:
        c.set(Level::Question, Text::FalseNeverChecked);
        break;
    case C::PregnancyCheck:
        // A check counted 1 or 2 already said not pregnant, so a false pregnancy after it is
        // refused.
        if (prev->count() == 1 || prev->count() == 2)
            c.set(Level::Refusal, Text::FalseAlreadyNotPregnant);
        break;
    case C::Abortion:
        c.set(Level::Refusal, Text::FalseAfterAbortion);
        break;
    case C::Farrowing:
    case C::Weaning:
        c.set(Level::Refusal, Text::FalseNoService);
        break;
    case C::PseudoPregnancy:
        c.set(Level::Refusal, Text::FalseTwice);
        break;
    default:
        break;
    }
}

void abortionRule(Check &c)
{
    const auto prev = c.previous(PregnancyKinds);
    if (!prev)
        return;
    const HerdParams &p = c.params;
    const double d = daysFrom(*prev, c.event);
    switch (prev->EventNum) {
    case C::Entry:
        c.set(Level::Question, Text::AbortGiltNoService);
        break;
    case C::ParityStart:
        c.set(Level::Question, Text::AbortRestartNoService);
        break;
    case C::Service:
    case C::OtherService:
        // The 21-day limit here is fixed and does not come from the herd parameters.
        if (d >= 21)
            c.set(Level::Note, Text::AbortNotConfirmed);
        else
            c.set(Level::Question,
                  Text::AbortSoonAfterService + daysText(d) + Text::AbortSoonAfterServiceEnd);
        break;
    case C::PregnancyCheck:
        if (prev->count() == 1)
            c.set(Level::Question, Text::AbortAfterNegativeCheck);
        break;
    case C::Abortion:
        c.set(Level::Refusal, Text::AbortTwice);
        break;
    case C::Farrowing:
        // Example: NurseLen 28, NurseVar 4 and EstLen 21 give 45; an abortion 45 or more days
        // after farrowing is a question, and an earlier one is refused.
        if (d >= p.NurseLen - p.NurseVar + p.EstLen)
            c.set(Level::Question, Text::AbortAfterFarrowing);
        else
            c.set(Level::Refusal, Text::AbortTooSoonAfterFarrowing);
        break;
    case C::Weaning:
        if (d >= p.EstLen + 5)
            c.set(Level::Question, Text::AbortAfterWeaning);
        else
            c.set(Level::Refusal, Text::AbortTooSoonAfterWeaning);
        break;
    case C::PseudoPregnancy:
        c.set(Level::Refusal, Text::AbortAfterFalse);
        break;
    default:
        break;
    }
}

void farrowingRule(Check &c)
{
    const int service = farmdata::FindConceivingService(c.sow, c.place - 1, c.event.EventDate);
    // A service that conceived this litter settles the answer, and no other earlier event is
    // looked at.
    if (service > 0) {
        c.set(Level::Note, Text::ConceivedOn + dateText(c.sow.event(service).EventDate));
        return;
    }
    const auto prev = c.previous(
        {C::Entry, C::Service, C::Farrowing, C::Weaning, C::ParityStart, C::OtherService});
    if (!prev)
        return;
    const HerdParams &p = c.params;
    const double d = daysFrom(*prev, c.event);
    switch (prev->EventNum) {
    case C::Entry:
    case C::ParityStart:
        c.set(Level::Note, Text::FarrowNoService);
        break;
    case C::Service:
    case C::OtherService: {
        // A farrowing outside GestLen ± GestVar days from service is refused; the text shows the
        // day gap in both cases.
        const bool usual = DayWindow(*prev, c.event, p.GestLen - p.GestVar, p.GestLen + p.GestVar);
        c.set(usual ? Level::Note : Level::Refusal,
              Text::FarrowAfterService + daysText(d) + Text::FarrowAfterServiceEnd);
        break;
    }
    case C::Farrowing:
        // The limit allows a full nursing and a full gestation in between; anything shorter means
        // the sow farrowed too recently.
        if (d >= p.NurseLen - p.NurseVar + p.GestLen - p.GestVar)
            c.set(Level::Note, Text::FarrowNoServiceNoWeaning);
        else
            c.set(Level::Refusal, Text::FarrowedBefore + daysText(d) + Text::FarrowedBeforeEnd);
        break;
    case C::Weaning:
        if (d >= p.GestLen - p.GestVar)
            c.set(Level::Note, Text::FarrowNoService);
        else
            c.set(Level::Refusal, Text::FarrowTooSoonAfterWeaning);
        break;
    default:
        break;
    }
}

// The events that start, end or hand over a litter, for the piglet rules.
constexpr EventKinds LitterKinds{C::Entry, C::Farrowing, C::Weaning, C::NurseChange,
                                 C::ParityStart};

void pigletDeathsRule(Check &c)
{
    const auto prev = c.previous(LitterKinds);
    if (!prev)
        return;
    // sums is set only where a litter is still on the sow; each refusal leaves it empty, so the
    // count check below is skipped.
    std::optional<PigletCounts> sums;
    switch (prev->EventNum) {
    case C::Entry:
    case C::ParityStart:
        c.set(Level::Refusal, Text::NeverFarrowed);
        break;
    case C::Farrowing:
        sums = c.sumsFrom(C::Farrowing);
        break;
    case C::Weaning:
        c.set(Level::Refusal, Text::DeathsAfterWeaning);
        break;
    case C::NurseChange:
        if (prev->count() < 0)
            c.set(Level::Refusal, Text::DeathsAfterNursingEnd);
        else
            sums = c.sumsFrom(C::NurseChange);
        break;
    default:
        break;
    }
    if (!sums)
        return;
    const int onSow = sums->onSow();
    // Example: 9 piglets on the sow and 10 deaths is refused; exactly 9 is noted as all dead.
    if (c.value() > onSow)
        c.set(Level::Refusal, Text::TooManyDeaths);
    else if (c.value() == onSow)
        c.set(Level::Note, Text::AllDead);
}

// The part the partial weaning, fostering and weaning rules share: the litter on the sow,
// or nullopt after a refusal (or a note, for a weaning at an odd age).
std::optional<PigletCounts> currentLitter(Check &c, const PackedEvent &prev)
{
    switch (prev.EventNum) {
    case C::Entry:
    case C::ParityStart:
        c.set(Level::Refusal, Text::NoLitter);
        return std::nullopt;
    case C::Farrowing:
        // Only a weaning checks the suckling age of 12 to 40 days; outside that range the note is
        // returned and no litter is given back, so the weaning count is not compared.
        if (c.event.EventNum == C::Weaning && !DayWindow(prev, c.event, 12, 40)) {
            c.set(Level::Note, Text::OddSucklingPeriod);
            return std::nullopt;
        }
        return c.sumsFrom(C::Farrowing);
    case C::Weaning:
        c.set(Level::Refusal, Text::AlreadyWeaned);
        return std::nullopt;
    case C::NurseChange:
        // A positive nurse-change count means a nursed litter is still on the sow.
        if (prev.count() > 0)
            return c.sumsFrom(C::NurseChange);
        c.set(Level::Refusal, Text::AlreadyWeaned);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void partWeaningRule(Check &c)
{
    const auto prev = c.previous(LitterKinds);
    if (!prev)
        return;
    const auto sums = currentLitter(c, *prev);
    // Part weaning as many piglets as are on the sow, or more, must be recorded as a full weaning.
    if (sums && c.value() >= sums->onSow())
        c.set(Level::Refusal, Text::UseWeaningNotPartWeaning);
}

void fosteringRule(Check &c)
{
    const auto prev = c.previous(LitterKinds);
    if (!prev)
        return;
    const auto sums = currentLitter(c, *prev);
    if (!sums)
        return;
    // The fostering count is signed; with 8 on the sow, -8 leaves 0 and is refused, while -10
    // leaves -2 and gets a question.
    const int after = sums->onSow() + c.value();
    if (after == 0)
        c.set(Level::Refusal, Text::UseWeaningNotFostering);
    else if (after < 0)
        c.set(Level::Question, Text::FosteredTooMany);
}

void weaningRule(Check &c)
{
    const auto prev = c.previous(LitterKinds);
    if (!prev)
        return;
    const auto sums = currentLitter(c, *prev);
    // A weaning count that differs from the recorded litter is kept, with a note giving the
    // recorded number.
    if (sums && sums->onSow() != c.value())
        c.set(Level::Note, Text::RecordedPiglets + QString::number(sums->onSow()) + Text::Head);
}

void nursingRule(Check &c)
{
    const auto prev = c.previous(LitterKinds);
    if (!prev)
        return;
    const int v = c.value();
    std::optional<PigletCounts> sums;
    switch (prev->EventNum) {
    case C::Entry:
    case C::ParityStart:
        c.set(Level::Refusal, Text::NoLitter);
        break;
    case C::Farrowing:
        // After a farrowing only a nonpositive value is accepted, and its size is compared with
        // the litter below.
        if (v > 0)
            c.set(Level::Refusal, Text::UseFosteringNotNursing);
        else
            sums = c.sumsFrom(C::Farrowing);
        break;
    case C::Weaning:
        if (v <= 0)
            c.set(Level::Refusal, Text::AlreadyWeaned);
        break;
    case C::NurseChange:
        if (prev->count() <= 0)
            c.set(Level::Refusal, Text::NursingEnded);
        else if (v < 0)
            sums = c.sumsFrom(C::NurseChange);
        else
            c.set(Level::Refusal, Text::RecordFosteringNotNursing);
        break;
    default:
        break;
    }
    // The size of v is compared, so -8 on a sow with 8 piglets passes with no remark.
    if (sums && sums->onSow() != std::abs(v))
        c.set(Level::Question, Text::NursedPiglets + QString::number(sums->onSow()) + Text::Head);
}

void litterNameRule(Check &c)
{
    const auto prev = c.previous({C::Farrowing, C::Weaning, C::NurseChange});
    if (!prev)
        return;
    // A litter name is refused once the litter is weaned or its nursing has ended.
    if (prev->EventNum == C::Weaning || (prev->EventNum == C::NurseChange && prev->count() <= 0))
        c.set(Level::Refusal, Text::LitterNameAfterWeaning);
}

void checkByCode(Check &c)
{
    switch (c.event.EventNum) {
    case C::Farrowing:
        farrowingRule(c);
        // The later-farrowing test runs only if farrowingRule did not already refuse, so the
        // earlier refusal text is kept.
        if (!c.refused()) {
            // A litter needs a full gestation before the next one already on record.
            if (const auto later = c.next({C::Farrowing})) {
                const double d = daysFrom(c.event, *later);
                if (d < 114)
                    c.set(Level::Refusal,
                          Text::FarrowedLater + daysText(d) + Text::FarrowedLaterEnd);
            }
        }
        break;
    case C::Weaning:
        weaningRule(c);
        if (!c.refused()) {
            const auto later = c.next({C::Service, C::Farrowing, C::Weaning});
            // Only the first following service, farrowing or weaning counts; a weaning there with
            // no farrowing in between means two weanings.
            if (later && later->EventNum == C::Weaning)
                c.set(Level::Refusal, Text::DoubleWeaning);
        }
        break;
    case C::Culling:
        // A culling must go at place eventCount() + 1, after every stored event.
        if (c.place != c.sow.eventCount() + 1)
            c.set(Level::Refusal, Text::CullMustBeLast);
        else if (c.sow.Status == farmdata::SowStatus::Farrowed)
            c.set(Level::Refusal, Text::CullWhileSuckling);
        break;
    case C::Service:
    case C::HeatNotServed:
    case C::OtherService:
        serviceRule(c);
        break;
    case C::PregnancyCheck:
        pregnancyCheckRule(c);
        break;
    case C::Abortion:
        abortionRule(c);
        break;
    case C::Fostering:
        fosteringRule(c);
        break;
    case C::NurseChange:
        nursingRule(c);
        break;
    case C::PigletDeaths:
        pigletDeathsRule(c);
        break;
    case C::LitterName:
        litterNameRule(c);
        break;
    case C::PseudoPregnancy:
        falsePregnancyRule(c);
        break;
    case C::PartWeaning:
        partWeaningRule(c);
        break;
    default: // locations, group names and the rest carry no cycle
        break;
    }
}

} // namespace

RuleAnswer CheckConsistency(const PackedSow &HeldSow, const PackedEvent &NewEvent, int Place,
                            const HerdParams &Params)
{
    const int count = HeldSow.eventCount();
    // A place that cannot be is the caller's slip: the event goes where its date puts it.
    const int place =
        Place >= 1 && Place <= count + 1 ? Place : FindPlace(HeldSow, NewEvent.EventDate);
    Check c{HeldSow, NewEvent, place, Params, {}};
    const SowEventCode code = NewEvent.EventNum;

    // With no history, a boar may only start with BoarEntry and a sow only with Entry or
    // ParityStart.
    if (count == 0) {
        if (isBoar(HeldSow)) {
            if (code != C::BoarEntry)
                c.set(Level::Refusal, Text::StartBoar);
        } else if (code != C::Entry && code != C::ParityStart) {
            c.set(Level::Refusal, Text::StartSow);
        }
        return c.answer;
    }
    if ((code == C::Entry || code == C::ParityStart || code == C::BoarEntry) && c.place != 1) {
        c.set(Level::Refusal, Text::MustBeFirst);
        return c.answer;
    }
    // Events are numbered from 1, and event 1 is the earliest date on record.
    if (NewEvent.EventDate < HeldSow.event(1).EventDate) {
        c.set(Level::Refusal, Text::BeforeEntry);
        return c.answer;
    }
    const PackedEvent &last = HeldSow.event(count);
    // Once an animal is culled, no event on or after the culling date is accepted.
    if (last.EventNum == C::Culling && NewEvent.EventDate >= last.EventDate) {
        c.set(Level::Refusal, Text::CulledOn + dateText(last.EventDate));
        return c.answer;
    }
    checkByCode(c);
    return c.answer;
}

void CheckConsistency(const PackedSow &HeldSow, const PackedEvent &NewEvent, qint16 &Level,
                      QString &Text, int Place, const HerdParams &Params)
{
    const RuleAnswer answer = CheckConsistency(HeldSow, NewEvent, Place, Params);
    Level = answer.Level;
    Text = answer.Text;
}

int FindPlace(const PackedSow &HeldSow, double Date)
{
    const int count = HeldSow.eventCount();
    // Example with dates 10, 20 and 30: date 20 gets place 3, so an equal date goes after the
    // existing event; date 5 gets place 1.
    if (count == 0 || Date >= HeldSow.event(count).EventDate)
        return count + 1;
    for (int i = 1; i <= count; ++i) {
        if (HeldSow.event(i).EventDate > Date)
            return i;
    }
    return count + 1;
}

bool DayWindow(const PackedEvent &Earlier, const PackedEvent &Later, int a, int b)
{
    const double d = daysFrom(Earlier, Later);
    // A bound below 1 turns that side off; DayWindow(e, l, 0, 40) checks only that the gap is at
    // most 40 days.
    if (a >= 1 && d < a)
        return false;
    if (b >= 1 && d > b)
        return false;
    return true;
}

PigletCounts PigletSums(const PackedSow &HeldSow, EventKinds StartKinds, int EndIndex)
{
    PigletCounts sums;
    // EndIndex is capped at the event count; with no start event found, all sums stay at their
    // defaults.
    const int end = std::min(EndIndex, HeldSow.eventCount());
    PackedEvent startEvent{};
    const int start = farmdata::FindEventOfKinds(HeldSow, -1, end, StartKinds, startEvent);
    if (start == 0)
        return sums;
    for (int i = start; i <= end; ++i) {
        const PackedEvent &event = HeldSow.event(i);
        switch (event.EventNum) {
        case C::Farrowing:
        case C::NurseChange:
            // Farrowing and nurse-change counts both add to Born, so a nursed litter counts as
            // piglets received.
            sums.Born += event.count();
            break;
        case C::Fostering:
            sums.Fostered += event.count();
            break;
        case C::PigletDeaths:
            sums.Dead += event.count();
            break;
        case C::PartWeaning:
            sums.PartWeaned += event.count();
            break;
        default:
            break;
        }
    }
    return sums;
}

void SetStatus(PackedSow &HeldSow)
{
    farmdata::applyStatusRule(HeldSow);
    // When the history starts with an entry, the origin is set from that event's textAt(0, 12).
    if (HeldSow.eventCount() > 0 && HeldSow.event(1).EventNum == C::Entry)
        HeldSow.Origin.setText(HeldSow.event(1).textAt(0, 12));
}

} // namespace EventRules
