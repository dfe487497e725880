// Runs in a program of its own: counted_new.cpp replaces the global operator new, which would
// otherwise take new/delete mismatch reports away from the sanitizers in every other test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "counted_new.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_cache.h"

namespace ft {
namespace {

using test::newBytesOf;

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

std::filesystem::path freshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(NavMeshCache, ALoadCopiesNeitherTheGeometryNorTheTileAgain) {
  // Enough boxes that a copy of the geometry (what the file is matched against) or of the
  // tile would stand out against the file itself.
  NavMeshBuilder geometry;
  geometry.addBox({0, -0.5f, 0}, {30, 0.5f, 30}, kNoRotation);
  for (int i = 0; i < 120; ++i) {
    geometry.addBox({-27.0f + 5.0f * float(i % 12), 0.5f, -27.0f + 5.0f * float(i / 12)},
                    {0.6f, 0.5f, 0.6f}, kNoRotation);
  }
  const NavMeshCache cache(freshDir("fireteam_navcache_copies"));
  auto stored = cache.store(geometry);
  ASSERT_TRUE(stored) << stored.error();
  const auto tile = geometry.bake();
  ASSERT_TRUE(tile);
  const std::size_t fileBytes = std::filesystem::file_size(*stored);
  ASSERT_GT(geometry.vertexData().size() * 4, 8u << 10);
  // The mesh's own buffers, beside the file read whole: all a load may allocate.
  const std::size_t meshBytes =
      newBytesOf([&] { ASSERT_TRUE(NavMeshBuilder::meshFromBake(*tile)); });
  const std::size_t loadBytes = newBytesOf([&] {
    auto loaded = cache.load(geometry);
    ASSERT_TRUE(loaded && *loaded);
  });
  EXPECT_LE(loadBytes, fileBytes + meshBytes + 2048)
      << "file " << fileBytes << ", mesh " << meshBytes << ", tile " << tile->size();
}

}  // namespace
}  // namespace ft
