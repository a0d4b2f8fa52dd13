#pragma once

namespace core {

// The back-off between two attempts of a retry loop. The stored settings count it in
// millions of idle-loop steps; here one such unit is one millisecond of sleep, so a
// waiting workstation yields its processor instead of spinning. Bounded by the count.
void backoffSleep(int millionSteps);

// A count drawn evenly from 0 to limit - 1 (0 when limit <= 0), from a generator that
// each caller reseeds from the clock so that competing workstations do not retry in step.
int randomBackoffCount(int limit);

} // namespace core
