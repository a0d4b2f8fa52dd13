#pragma once

// A file layer over the engine's default one that stops a child process at one point of a
// commit: it tells the parent "paused" and waits for the parent's line, so the parent kills
// it exactly there (never a moment too late, after the child went on and committed).
namespace testsupport::pausevfs {

// Makes the pausing layer this process's default. Call before any table is opened.
void install();
// Stop at this (1-based) sync of a table file, counted from now; 0 never.
void stopAtDatabaseSync(int sync);
// Stop once a super-journal is deleted (the commit point of a change over several files).
void stopAfterSuperJournal(bool stop);
// Tells the parent and waits for its line; then ends the process at once.
[[noreturn]] void stopHere();

} // namespace testsupport::pausevfs
