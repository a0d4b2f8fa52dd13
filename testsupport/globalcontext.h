#pragma once

#include "core/global.h"

namespace testsupport {

// The program's selection (core::globalContext()) holds a test's context while the object
// lives, as when a window of the program works on it; the old selection comes back after.
class ScopedGlobalContext {
public:
    explicit ScopedGlobalContext(const core::GlobalContext &ctx) : m_saved(core::globalContext())
    {
        core::globalContext() = ctx;
    }
    ~ScopedGlobalContext() { core::globalContext() = m_saved; }
    ScopedGlobalContext(const ScopedGlobalContext &) = delete;
    ScopedGlobalContext &operator=(const ScopedGlobalContext &) = delete;

    core::GlobalContext &context() { return core::globalContext(); }

private:
    const core::GlobalContext m_saved;
};

} // namespace testsupport
