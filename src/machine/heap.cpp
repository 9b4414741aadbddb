#include "machine/heap.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {
std::map<ImageBlock, std::size_t>& Blocks() {
  static std::map<ImageBlock, std::size_t> blocks;
  return blocks;
}
}  // namespace

ImageBlock GetMem(std::size_t size) {
  auto* block = new std::uint8_t[size == 0 ? 1 : size]();
  Blocks()[block] = size;
  return block;
}

void FreeMem(ImageBlock& block, std::size_t size) {
  if (block == nullptr) return;
  auto it = Blocks().find(block);
  if (it == Blocks().end() || it->second != size) {
    // Releasing with the wrong size corrupts the heap on the old machine; here
    // it is a program fault that must not pass silently.
    std::fprintf(stderr, "FreeMem: block released with size %zu, taken with %zu\n", size,
                 it == Blocks().end() ? std::size_t{0} : it->second);
    std::abort();
  }
  Blocks().erase(it);
  delete[] block;
  block = nullptr;
}

namespace platform {
std::size_t LiveBlockCount() {
  return Blocks().size();
}
void ReleaseAllBlocks() {
  for (auto& [block, size] : Blocks()) delete[] block;
  Blocks().clear();
}
}  // namespace platform
