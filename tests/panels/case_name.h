#pragma once
#include <gtest/gtest.h>

#include <string>

namespace kivro::test {

// Names table rows by their `name` field in test names and failures.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
    return row.param.name;
  }
};

}  // namespace kivro::test
