// The child that holds the pig counts, registered once for the folder's test program (a
// second registration of the name would replace the first).
#include "cost/tests/busypigcounts.h"

TELLORN_CHILD(holdPigCounts)
{
    return costtest::holdPigCounts(args);
}
