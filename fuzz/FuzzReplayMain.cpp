// Stands in for libFuzzer's driver in the test tree: runs the target on every
// file of the corpus folders given, then on seeded mutations of them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kMutationsPerSeed = 500;

// xorshift32: the same mutations on every run.
std::uint32_t Next(std::uint32_t& state) {
  // The state must not be 0, which these shifts would map to 0 for ever.
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Works on its own copy, so the seed stays intact for the next mutation. Each call makes one to
// four edits; on empty input only the insertion has an effect.
std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, std::uint32_t& rng) {
  const int edits = 1 + static_cast<int>(Next(rng) % 4);
  for (int e = 0; e < edits; ++e) {
    const std::uint32_t r = Next(rng);
    const std::size_t at = bytes.empty() ? 0 : Next(rng) % bytes.size();
    switch (r % 4) {
      // The low two bits of r pick the edit and higher bits supply its value: r = 0x0500 picks
      // case 0 and flips bit 5, mask 0x20.
      case 0: if (!bytes.empty()) bytes[at] ^= static_cast<std::uint8_t>(1u << (r >> 8) % 8); break;
      case 1: if (!bytes.empty()) bytes[at] = static_cast<std::uint8_t>(r >> 8); break;
      case 2: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(r >> 16)); break;
      case 3: if (!bytes.empty()) bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at)); break;
    }
  }
  return bytes;
}

// The target's result is ignored; a failure shows as a crash of the process.
void Run(const std::vector<std::uint8_t>& bytes) { LLVMFuzzerTestOneInput(bytes.data(), bytes.size()); }

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<std::vector<std::uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // An empty corpus fails instead of passing with nothing run.
  if (seeds.empty()) {
    std::fprintf(stderr, "no seed inputs found\n");
    return 1;
  }
  std::uint32_t rng = 0x9E3779B9u;
  for (const auto& seed : seeds) {
    Run(seed);
    for (int m = 0; m < kMutationsPerSeed; ++m) Run(Mutate(seed, rng));
  }
  // Each seed counts 501 runs, itself and 500 mutations, so 3 seeds give 1503.
  std::printf("%zu seeds, %zu runs\n", seeds.size(), seeds.size() * (1 + kMutationsPerSeed));
  return 0;
}
