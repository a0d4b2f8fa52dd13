/*
 * Keeps two process-wide tables that map a MainCommand to a form factory or to a routine: the
 * register calls fill them, a later entry for the same command replaces the earlier one, form,
 * routine and wired read them, and clear empties both. ExecModal hands a dialog to the current
 * modal runner when one is set, otherwise to exec; ScopedModalRunner installs a runner for its
 * lifetime and restores the one before it.
 */
#include "core/forms/maincommands.h"

#include <QDialog>

#include <map>

namespace core::MainCommands {

namespace {

struct Entries {
    std::map<MainCommand, FormFactory> forms;
    std::map<MainCommand, Routine> routines;
};

// A function-local static is built on first use, so registration from other static initializers
// meets a constructed table.
Entries &entries()
{
    static Entries e;
    return e;
}

ModalRunner &modalRunner()
{
    static ModalRunner runner;
    return runner;
}

} // namespace

int ExecModal(QDialog &dialog)
{
    if (modalRunner())
        return modalRunner()(dialog);
    return dialog.exec();
}

// The runner in force, possibly empty, is saved first so nested scopes unwind in order.
ScopedModalRunner::ScopedModalRunner(ModalRunner runner) : m_previous(std::move(modalRunner()))
{
    modalRunner() = std::move(runner);
}

ScopedModalRunner::~ScopedModalRunner()
{
    modalRunner() = std::move(m_previous);
}

void registerForm(MainCommand command, FormFactory factory)
{
    entries().forms[command] = std::move(factory);
}

void registerRoutine(MainCommand command, Routine routine)
{
    entries().routines[command] = std::move(routine);
}

FormFactory form(MainCommand command)
{
    const auto it = entries().forms.find(command);
    // A command without an entry yields an empty factory, which tests false, as wired relies on.
    return it == entries().forms.end() ? FormFactory() : it->second;
}

Routine routine(MainCommand command)
{
    const auto it = entries().routines.find(command);
    return it == entries().routines.end() ? Routine() : it->second;
}

bool wired(MainCommand command)
{
    return bool(form(command)) || bool(routine(command));
}

void clear()
{
    entries().forms.clear();
    entries().routines.clear();
}

} // namespace core::MainCommands
