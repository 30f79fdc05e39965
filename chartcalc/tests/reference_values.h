#pragma once

// Bars and the values R's TTR package computes for them (reference/chartcalc_reference.R).

#include <string>
#include <vector>

namespace chartcalc::testing {

struct ReferenceSeries {
    std::string name;  // "MA", "CCI", "ATR", "BOLL.upper", "BOLL.middle", "BOLL.lower", "OBV"
    int period;
    int upper;  // BOLL's multipliers
    int lower;
    int begin;  // the input element of the first value
    std::vector<double> values;
};

#include "chartcalc/tests/reference_values.inc"

}  // namespace chartcalc::testing
