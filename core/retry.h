#pragma once

#include <functional>

namespace core {

struct GlobalContext;

// What is tried again: a table write lock makes TimeOutRound attempts (none when it is
// below 1); opening a shared file makes one attempt and TimeOutRound more.
enum class RetryKind { TableLock, FileOpen };

// The retry loop of every lock and shared file, with the program's settings: calls `attempt`
// (numbered from 1) until it returns true, with a random pause below `zqTimeOut` idle steps
// between two attempts (a million steps to the millisecond, slept: a waiting workstation
// yields its processor). True when an attempt succeeded. Built on db::retry.
bool retryWithSettings(int timeOutRound, int zqTimeOut, RetryKind kind,
                       const std::function<bool(int attempt)> &attempt);
bool retryWithSettings(const GlobalContext &ctx, RetryKind kind,
                       const std::function<bool(int attempt)> &attempt);

} // namespace core
