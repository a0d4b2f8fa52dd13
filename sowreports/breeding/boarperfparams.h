#pragma once

// Report 32, boar performance: what its option form gives the collection.
namespace sowreports {

struct BoarPerfParams {
    double FirstDay = 0; // the period whose heats are judged
    double LastDay = 0;
};

} // namespace sowreports
