#pragma once

#include "db/errors.h"

#include <QtGlobal>

#include <functional>

namespace db {

// The one retry loop of the system: calls `attempt` (numbered from 1) until it returns
// true, at most `attempts` times (at least once), with a random pause below `maxPauseMs`
// milliseconds between two calls, slept and never spun, so that workstations competing for
// one lock do not try again in step. True when an attempt succeeded; exceptions pass.
// The program's callers take the counts from its settings (see core::retryWithSettings).
bool retry(int attempts, int maxPauseMs, const std::function<bool(int attempt)> &attempt);

// How many times this thread has waited for a file or lock that another held: the engine's
// busy handler's sleeps and every attempt of retry() after the first. What a test of work
// that must wait on no one counts.
quint64 busyWaitCount();
void noteBusyWait();

// Whether an error says that another holds what was wanted (busy or locked), so that
// trying again later may succeed.
bool isBusy(const DbError &error);

// retry() over an action that raises: a busy or locked DbError tries again and the last
// one is raised; any other error passes at once.
void retryWhileBusy(int attempts, int maxPauseMs, const std::function<void()> &action);

// How the table layer waits for a lock or a file that another holds: given the attempt,
// calls it until it succeeds or the wait is over; true when an attempt succeeded. The
// program sets it from its retry settings (core installs core::retryWithSettings); until
// then, and in tools without settings, one attempt is made and a refusal stands.
using LockWaiter = std::function<bool(const std::function<bool(int attempt)> &attempt)>;
void setLockWaiter(LockWaiter waiter); // an empty one restores the single attempt
bool waitForLock(const std::function<bool(int attempt)> &attempt);

// waitForLock() over an action that raises, as retryWhileBusy.
void waitWhileBusy(const std::function<void()> &action);

} // namespace db
