// Fuzz target: a baked navigation mesh file for a fixed small geometry, loaded and, when it is
// accepted, queried. The first byte chooses the input's role (even: the whole file; odd: the
// tile alone, put in a file with the right geometry and checksum, so that the tile's own
// checks and Detour's queries are reached). A refusal is correct; a crash is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_cache.h"

namespace {

ft::NavMeshBuilder geometry() {
  const glm::quat none{1, 0, 0, 0};
  ft::NavMeshBuilder b;
  b.addBox({0, -0.5f, 0}, {10, 0.5f, 10}, none);
  b.addBox({0, 1, 0}, {0.5f, 1, 4}, none);
  return b;
}

const ft::NavMeshBuilder& fixed() {
  static const ft::NavMeshBuilder g = geometry();
  return g;
}

// The file's bytes before the tile: magic, counts, geometry (the tile's size patched in).
std::vector<unsigned char> prefix(std::size_t tileBytes) {
  static const std::vector<unsigned char> whole = *ft::NavMeshCache::fileContents(fixed());
  static const std::size_t tileAt = whole.size() - 8 - fixed().bake()->size();
  std::vector<unsigned char> p(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(tileAt));
  const auto size = static_cast<uint32_t>(tileBytes);
  std::memcpy(p.data() + 52, &size, 4);  // the tile's byte count, last of the header words
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ft::fuzz::silenceStreams();
  prefix(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const ft::NavMeshCache cache(ft::fuzz::scratchDir());
  std::vector<unsigned char> file;
  if (data[0] % 2 == 0) {
    file.assign(data + 1, data + size);
  } else {
    file = prefix(size - 1);
    file.insert(file.end(), data + 1, data + size);
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : file) h = (h ^ c) * 1099511628211ull;
    const auto* p = reinterpret_cast<const unsigned char*>(&h);
    file.insert(file.end(), p, p + 8);
  }
  ft::fuzz::writeFile(cache.fileFor(fixed()),
                      std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  auto loaded = cache.load(fixed());
  if (!loaded || !*loaded) return 0;
  const ft::NavMesh& mesh = **loaded;
  (void)mesh.polygonCount();
  (void)mesh.findPath({-6, 0, -6}, {6, 0, 6});
  (void)mesh.raycast({-6, 0, 0}, {6, 0, 0});
  (void)mesh.nearestPoint({3, 2, 3});
  (void)mesh.randomPointAround({-6, 0, 0}, 5, 0.25f, 0.75f);
  return 0;
}
