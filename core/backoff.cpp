#include "core/backoff.h"

#include <QRandomGenerator>
#include <QThread>

namespace core {

void backoffSleep(int millionSteps)
{
    if (millionSteps > 0)
        QThread::msleep(static_cast<unsigned long>(millionSteps));
}

int randomBackoffCount(int limit)
{
    if (limit <= 0)
        return 0;
    // The system generator is seeded from the operating system, which serves the same
    // purpose as reseeding from the clock before every wait.
    return static_cast<int>(QRandomGenerator::system()->bounded(limit));
}

} // namespace core
