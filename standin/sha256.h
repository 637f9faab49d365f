// SHA-256 as FIPS 180-4 defines it: the stand-in names a store file by it when the id itself is too
// long to be the name, so it must give the same digest on every host and with every compiler.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane::standin {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The digest as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace corvane::standin
