// Writes a list of COUNT items, each in a category of its own, whose names the checker's hash
// (HashText, linked from checker/ as built) sends to the first sixty-fourth of its table at the
// size COUNT names grow it to: on a linear-probing table, one cluster that every new name walks.
// With `plain`, the same shape without the choice, for the figure's other half.
//
//   bench-flood-list COUNT SEED [plain]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unordered_set>

#include "checker/hash_index.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench-flood-list COUNT SEED [plain]\n");
    return 2;
  }
  const unsigned long count = std::strtoul(argv[1], nullptr, 10);
  std::mt19937_64 random(std::strtoull(argv[2], nullptr, 10));
  const bool plain = argc > 3 && std::strcmp(argv[3], "plain") == 0;
  // The index keeps itself at most half full, in a power of two of slots.
  std::size_t slots = 16;
  while (slots < 2 * (count + 1)) slots *= 2;
  const std::size_t cluster = slots / 64;
  std::unordered_set<std::string> names;
  std::string name = "Category ";
  const std::size_t stem = name.size();
  unsigned long written = 0;
  while (written < count) {
    name.resize(stem);
    for (int i = 0; i < 12; ++i) name += static_cast<char>('a' + random() % 26);
    if (!plain) {
      if ((corvane::HashText(name) & (slots - 1)) >= cluster) continue;
    }
    if (!names.insert(name).second) continue;
    std::printf("item %s,C:\\Program Files\\Contoso\\app.exe,--open,Document %07lu\n", name.c_str(),
                written);
    ++written;
  }
  return 0;
}
