// Names a parameterised case after its `name` field, as GoogleTest wants it: letters and digits.
#pragma once

#include <cctype>
#include <string>

namespace corvane::testing {

struct NameOfCase {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.name;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};

}  // namespace corvane::testing
