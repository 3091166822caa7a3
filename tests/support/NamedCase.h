#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace brivon {

// A row of a parameterised suite's table that carries its own name, given
// as the row's first value: StopCase{"Gap", 3, false} for
// struct StopCase : NamedCase { int pause; bool closingFlip; }. A failure
// prints the row by its name.
struct NamedCase {
    const char* name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& row) { return out << row.name; }

// The last argument of INSTANTIATE_TEST_SUITE_P over NamedCase rows: each
// test is named after its row.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace brivon
