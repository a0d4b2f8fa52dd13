/*
 * Gathers a dam's litter sums from her events in order, and the boars of her latest heat.
 * DamAverager keeps the latest farrowing's date, parity and litter counts, so a later farrowing
 * can add an interval and a later weaning an adjusted litter weight. Finish turns the sums into
 * averages. HeatBoars empties its list whenever StartsNewHeat says a service begins a new heat.
 */
#include "sowreports/dailylists/damaverages.h"

#include "farmdata/herdrules.h"
#include "core/numformat.h"
#include "sowreports/dailylists/listcells.h"
#include "sowreports/performance/sowperfrecord.h"

#include <cmath>

namespace sowreports {

using farmdata::SowEventCode;

namespace {
using farmdata::herdrules::SameHeatDays;
using farmdata::herdrules::GestationDays;
constexpr int BoarChars = 8;
constexpr int MaxBoars = 4;
} // namespace

void DamAverager::Add(const farmdata::PackedEvent &event)
{
    switch (event.EventNum) {
    case SowEventCode::Farrowing:
        m_sums.BornAliveSum += event.count();
        ++m_sums.FarrowCount;
        // An interval counts only when the parity is exactly one above the previous farrowing's,
        // so a skipped or repeated parity adds none.
        if (m_farrowed && event.Parity == m_parity + 1) {
            m_sums.IntervalSum += int(core::Round(event.EventDate - m_date));
            ++m_sums.IntervalCount;
        }
        m_farrowed = true;
        m_date = event.EventDate;
        m_parity = event.Parity;
        m_bornAlive = event.count();
        // Fostering and deaths belong to one litter, so they restart at each farrowing and add up
        // until its weaning.
        m_fostered = 0;
        m_deaths = 0;
        break;
    case SowEventCode::Fostering:
        m_fostered += event.count();
        break;
    case SowEventCode::PigletDeaths:
        m_deaths += event.count();
        break;
    case SowEventCode::Weaning: {
        m_sums.WeanedSum += event.count();
        ++m_sums.WeanCount;
        // A weight is adjusted only for a weaning of the latest farrowed parity, and a result of
        // exactly 0 is left out of both sum and count.
        if (m_farrowed && event.Parity == m_parity) {
            const double weight =
                AdjustedLitterWeight(m_parity, m_bornAlive, m_fostered, event.doubleAt(2),
                                     event.count(), m_deaths, event.EventDate, m_date, m_pounds);
            if (weight != 0) {
                m_sums.WeightSum += int(core::Round(weight));
                ++m_sums.WeightCount;
            }
        }
        break;
    }
    default:
        break;
    }
}

DamAverages DamAverager::Finish() const
{
    // The averages are worked out on a copy, so Finish changes no state and may be called at any
    // time.
    DamAverages a = m_sums;
    a.BornAliveAvg10 = cells::AverageTimesTen(a.BornAliveSum, a.FarrowCount);
    a.WeanedAvg10 = cells::AverageTimesTen(a.WeanedSum, a.WeanCount);
    a.WeightAvg = cells::RoundedRatio(a.WeightSum, a.WeightCount);
    return a;
}

void HeatBoars::Service(const farmdata::PackedEvent &service)
{
    // m_noted moves only when a new heat starts, so each service is tested against the heat's
    // first service, not the previous one.
    if (farmdata::herdrules::StartsNewHeat(m_noted, service.EventDate)) {
        m_noted = service.EventDate;
        m_boars.clear();
    }
    const QString boar = service.textAt(0, 12).left(BoarChars);
    // An empty boar number names no boar.
    if (boar.trimmed().isEmpty() || m_boars.size() >= MaxBoars || m_boars.contains(boar))
        return;
    m_boars << boar;
}

QString HeatBoars::Joined(int limit) const
{
    if (m_boars.isEmpty())
        return QString();
    QString text = m_boars.first();
    for (qsizetype i = 1; i < m_boars.size(); ++i) {
        // Joining stops at the first boar that does not fit; shorter boars after it are not tried.
        if (text.size() + 1 + m_boars[i].size() > limit)
            break;
        text += QStringLiteral("  ") + m_boars[i];
    }
    // The first boar alone is never checked against limit, so this cut is what bounds it.
    return text.left(limit);
}

} // namespace sowreports
