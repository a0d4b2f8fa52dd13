#pragma once

namespace programs {

// Registers the definition of every table the system keeps, so that the template writer
// and the rebuild tool know the same tables. Safe to call more than once.
void registerEverySchema();

} // namespace programs
