// Test names from a table: each case of a parameterised suite carries its own `Name`.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& tested) {
  return tested.param.Name;
}
