/*
 * Holds the retry loop, a per-thread count of busy waits, and the process-wide LockWaiter.
 * retryWhileBusy and waitWhileBusy both go through whileBusy. It turns a raising action into the
 * bool attempt these loops expect and keeps the last busy error. When the loop gives up, it raises
 * that error.
 */
#include "db/retry.h"

#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace db {

namespace {
quint64 &waitsOnThread()
{
    // Each thread counts only its own waits, so no locking is needed.
    thread_local quint64 waits = 0;
    return waits;
}
} // namespace

quint64 busyWaitCount()
{
    return waitsOnThread();
}

void noteBusyWait()
{
    ++waitsOnThread();
}

bool retry(int attempts, int maxPauseMs, const std::function<bool(int)> &attempt)
{
    // A count of zero or less still gives one call.
    const int total = std::max(attempts, 1);
    for (int n = 1;; ++n) {
        if (attempt(n))
            return true;
        if (n >= total)
            return false;
        // A wait is counted only between calls. Three failing attempts count two waits, and there
        // is no pause after the last one.
        noteBusyWait();
        if (maxPauseMs > 0)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(QRandomGenerator::global()->bounded(maxPauseMs)));
    }
}

bool isBusy(const DbError &error)
{
    switch (error.code()) {
    case ErrorCode::FileLocked:
    case ErrorCode::FileBusy:
    case ErrorCode::RecordLocked:
    case ErrorCode::DirectoryBusy:
    case ErrorCode::DirectoryLocked:
        return true;
    default:
        return false;
    }
}

namespace {

LockWaiter &lockWaiter()
{
    static LockWaiter waiter;
    return waiter;
}

// Runs `action` through `loop`, trying again while it is refused as busy.
void whileBusy(const std::function<bool(const std::function<bool(int)> &)> &loop,
               const std::function<void()> &action)
{
    std::optional<DbError> last;
    const bool done = loop([&](int) {
        try {
            action();
            return true;
        } catch (const DbError &e) {
            if (!isBusy(e))
                throw;
            // Only the most recent busy error is kept; any other error left the loop at once.
            last = e;
            return false;
        }
    });
    // A waiter that gives up without ever calling the attempt leaves `last` empty, so nothing is
    // raised.
    if (!done && last)
        throw *last;
}

} // namespace

void retryWhileBusy(int attempts, int maxPauseMs, const std::function<void()> &action)
{
    whileBusy(
        [&](const std::function<bool(int)> &attempt) {
            return retry(attempts, maxPauseMs, attempt);
        },
        action);
}

void setLockWaiter(LockWaiter waiter)
{
    lockWaiter() = std::move(waiter);
}

bool waitForLock(const std::function<bool(int)> &attempt)
{
    const LockWaiter &waiter = lockWaiter();
    // With no waiter installed, the attempt runs once, numbered 1.
    return waiter ? waiter(attempt) : attempt(1);
}

void waitWhileBusy(const std::function<void()> &action)
{
    whileBusy(waitForLock, action);
}

} // namespace db
