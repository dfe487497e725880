// Baked navigation meshes: a loaded mesh answers as the built one; a file is used for the exact
// geometry and settings it was baked from and no other; a damaged file is refused with its name
// and the World then builds the mesh as it would without one.
#include "platform/engine/navigation/nav_mesh_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/content/content.h"
#include "platform/engine/core/world.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/navigation.h"

namespace ft {
namespace {

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// A 20 x 20 floor with a wall across its middle and a block beside it.
NavMeshBuilder arena(bool withBlock = true) {
  NavMeshBuilder b;
  b.addBox({0, -0.5f, 0}, {10, 0.5f, 10}, kNoRotation);
  b.addBox({0, 1, 0}, {0.5f, 1, 4}, kNoRotation);
  if (withBlock) b.addBox({5, 1, -5}, {1, 1, 1}, kNoRotation);
  return b;
}

std::filesystem::path freshDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<unsigned char> readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Where the tile's first polygon lies in the file: past the tile's header and its vertices.
// A polygon is its first link (4 bytes), 6 vertex and 6 neighbour indices (2 bytes each),
// flags, then its vertex count at byte 30.
std::size_t firstPolygon(const std::vector<unsigned char>& bytes, std::size_t tileAt) {
  int vertCount = 0;
  std::memcpy(&vertCount, bytes.data() + tileAt + 7 * 4, 4);
  const std::size_t header = (100 + 3) & ~std::size_t{3};
  return tileAt + header + 12 * std::size_t(vertCount);
}

// The file's own checksum, made again after a change, so that what is tested is the check
// behind it.
void reseal(std::vector<unsigned char>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
    h = (h ^ bytes[i]) * 1099511628211ull;
  }
  std::memcpy(bytes.data() + bytes.size() - 8, &h, 8);
}

TEST(NavMeshCache, ALoadedMeshAnswersEveryQueryAsTheBuiltOne) {
  const NavMeshCache cache(freshDir("fireteam_navcache_same"));
  const NavMeshBuilder geometry = arena();
  auto built = geometry.build();
  ASSERT_TRUE(built) << built.error();
  ASSERT_TRUE(cache.store(geometry));
  auto loaded = cache.load(geometry);
  ASSERT_TRUE(loaded) << loaded.error();
  ASSERT_TRUE(*loaded);

  const NavMesh& a = **built;
  const NavMesh& b = **loaded;
  EXPECT_EQ(a.polygonCount(), b.polygonCount());
  const std::vector<std::pair<glm::vec3, glm::vec3>> queries = {
      {{-6, 0, 0}, {6, 0, 0}},   // around the wall
      {{-9, 0, -9}, {9, 0, 9}},  // corner to corner past the block
      {{5, 0, -8}, {5, 0, -2}},  // around the block
      {{-3, 0, 7}, {30, 0, 0}},  // to a point off the floor
  };
  for (const auto& [from, to] : queries) {
    EXPECT_EQ(a.findPath(from, to), b.findPath(from, to));
    EXPECT_EQ(a.raycast(from, to), b.raycast(from, to));
    EXPECT_EQ(a.nearestPoint(to), b.nearestPoint(to));
    EXPECT_EQ(a.randomPointAround(from, 4, 0.3f, 0.7f), b.randomPointAround(from, 4, 0.3f, 0.7f));
  }
}

TEST(NavMeshCache, AFileServesOnlyTheGeometryAndSettingsItWasBakedFrom) {
  const NavMeshCache cache(freshDir("fireteam_navcache_other"));
  const NavMeshBuilder baked = arena();
  ASSERT_TRUE(cache.store(baked));

  NavMeshBuilder reordered;
  reordered.addBox({5, 1, -5}, {1, 1, 1}, kNoRotation);
  reordered.addBox({0, -0.5f, 0}, {10, 0.5f, 10}, kNoRotation);
  reordered.addBox({0, 1, 0}, {0.5f, 1, 4}, kNoRotation);
  NavBuildSettings wider;
  wider.agentRadius = 0.6f;
  struct Case {
    const char* what;
    NavMeshBuilder geometry;
    NavBuildSettings settings;
  };
  const std::vector<Case> cases = {
      {"a box fewer", arena(false), {}},
      {"the same boxes in another order", reordered, {}},
      {"other agent settings", baked, wider},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(cache.fileFor(c.geometry, c.settings), cache.fileFor(baked));
    // Nothing under its own name: a miss.
    auto none = cache.load(c.geometry, c.settings);
    ASSERT_TRUE(none) << none.error();
    EXPECT_FALSE(*none);
    // The baked file under its name (as a clash of names would leave it) is not taken for it.
    std::filesystem::copy_file(cache.fileFor(baked), cache.fileFor(c.geometry, c.settings),
                               std::filesystem::copy_options::overwrite_existing);
    auto clash = cache.load(c.geometry, c.settings);
    ASSERT_TRUE(clash) << clash.error();
    EXPECT_FALSE(*clash);
    std::filesystem::remove(cache.fileFor(c.geometry, c.settings));
  }
  auto same = cache.load(baked);
  ASSERT_TRUE(same && *same);
}

TEST(NavMeshCache, ADamagedFileIsRefusedWithItsNameAndWhatIsWrong) {
  const auto dir = freshDir("fireteam_navcache_damaged");
  const NavMeshCache cache(dir);
  const NavMeshBuilder geometry = arena();
  ASSERT_TRUE(cache.store(geometry));
  const std::filesystem::path file = cache.fileFor(geometry);
  const std::vector<unsigned char> good = readAll(file);
  const std::size_t tileAt = good.size() - 8 - geometry.bake()->size();

  struct Case {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", [](auto& b) { b.clear(); }, "not a navigation mesh cache file"},
      {"another kind of file", [](auto& b) { b[0] = 'X'; }, "not a navigation mesh cache file"},
      {"cut short by a byte", [](auto& b) { b.pop_back(); }, "checksum"},
      {"a byte of the tile changed", [&](auto& b) { b[tileAt + 100] ^= 0x10; }, "checksum"},
      {"a byte of the geometry changed", [](auto& b) { b[70] ^= 0x01; }, "checksum"},
      {"a polygon naming a vertex the tile lacks, checksum made again",
       [&](auto& b) {
         // The first polygon's first vertex index.
         const std::size_t poly = firstPolygon(b, tileAt) + 4;
         b[poly] = 0xff, b[poly + 1] = 0xff;
         reseal(b);
       },
       "names a vertex it does not have"},
      // Files Detour would take and then never find a polygon in, or walk millions of tile
      // cells for each query: the tile's header words (x at 2, bmin at 18, bmax at 21).
      {"a tile placed off the grid's origin, checksum made again",
       [&](auto& b) {
         const int x = 1;
         std::memcpy(b.data() + tileAt + 2 * 4, &x, 4);
         reseal(b);
       },
       "not a tile this builder makes"},
      {"a sliver of a tile, checksum made again",
       [&](auto& b) {
         float minX = 0.0f;
         std::memcpy(&minX, b.data() + tileAt + 18 * 4, 4);
         const float maxX = minX + 1e-4f;
         std::memcpy(b.data() + tileAt + 21 * 4, &maxX, 4);
         reseal(b);
       },
       "bounds are too small"},
      // Polygons Detour's ray along the surface would circle between for ever.
      {"a polygon wound the other way, checksum made again",
       [&](auto& b) {
         const std::size_t poly = firstPolygon(b, tileAt);
         const unsigned char count = b[poly + 30];
         std::array<uint16_t, 6> verts{};
         std::memcpy(verts.data(), b.data() + poly + 4, 12);
         std::reverse(verts.begin(), verts.begin() + count);
         std::memcpy(b.data() + poly + 4, verts.data(), 12);
         reseal(b);
       },
       "not convex as Detour winds it"},
      {"a polygon naming itself as the neighbour across an edge, checksum made again",
       [&](auto& b) {
         const std::size_t poly = firstPolygon(b, tileAt);
         std::array<uint16_t, 6> neis{};
         std::memcpy(neis.data(), b.data() + poly + 16, 12);
         auto shared = std::find_if(neis.begin(), neis.end(),
                                    [](uint16_t n) { return n != 0 && !(n & 0x8000); });
         ASSERT_NE(shared, neis.end()) << "the first polygon has no neighbour";
         *shared = 1;  // itself: neighbours count from one
         std::memcpy(b.data() + poly + 16, neis.data(), 12);
         reseal(b);
       },
       "do not name each other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = good;
    c.damage(bytes);
    writeAll(file, bytes);
    auto loaded = cache.load(geometry);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.error().find(file.string()), std::string::npos) << loaded.error();
    EXPECT_NE(loaded.error().find(c.reason), std::string::npos) << loaded.error();
  }

  // Too large to be one: refused before it is read.
  writeAll(file, {});
  std::filesystem::resize_file(file, kMaxNavCacheFileBytes + 1);
  auto huge = cache.load(geometry);
  ASSERT_FALSE(huge);
  EXPECT_NE(huge.error().find("more than"), std::string::npos) << huge.error();
}

TEST(NavMeshCache, AFileThatCannotBeMadeLeavesNoTemporaryAndOneThatCannotBeReadSaysWhy) {
  const auto dir = freshDir("fireteam_navcache_blocked");
  const NavMeshCache cache(dir);
  const NavMeshBuilder geometry = arena();
  // A directory where the file goes: written through the temporary, which cannot be renamed.
  const std::filesystem::path file = cache.fileFor(geometry);
  std::filesystem::create_directories(file / "inside");
  auto stored = cache.store(geometry);
  ASSERT_FALSE(stored);
  EXPECT_NE(stored.error().find(file.string()), std::string::npos) << stored.error();
  EXPECT_NE(stored.error().find("cannot be written"), std::string::npos) << stored.error();
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
  auto loaded = cache.load(geometry);
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find(file.string() + ": cannot be read (Is a directory)"),
            std::string::npos)
      << loaded.error();
}

// A content folder of one scene: the arena's boxes as colliders.
std::filesystem::path arenaContent(const std::string& name) {
  const auto dir = freshDir(name);
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "build.json") << R"({"scenes": ["Arena"]})";
  std::ofstream(dir / "scenes/Arena.json") << R"({"scene": "Arena", "objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Wall", "position": [0, 1, 0],
     "components": [{"type": "BoxCollider", "size": [1, 2, 8]}]}]})";
  return dir;
}

TEST(Navigation, LoadsTheBakedMeshAndBuildsWhenTheFileIsDamaged) {
  const auto dir = arenaContent("fireteam_navcache_world");
  const auto content = Content::load(dir);
  std::filesystem::path file;
  {
    World world(WorldOptions{content, nullptr, 1});
    world.loadSceneNow("Arena");
    Navigation& nav = world.service<Navigation>();
    ASSERT_EQ(nav.cacheDirectory(), dir / "navmesh");
    // No file yet: built.
    ASSERT_TRUE(nav.mesh());
    EXPECT_EQ(nav.meshesBuilt(), 1);
    auto stored = NavMeshCache(nav.cacheDirectory()).store(nav.walkableGeometry());
    ASSERT_TRUE(stored) << stored.error();
    file = *stored;
  }
  {
    World world(WorldOptions{content, nullptr, 1});
    world.loadSceneNow("Arena");
    Navigation& nav = world.service<Navigation>();
    ASSERT_TRUE(nav.mesh());
    EXPECT_EQ(nav.meshesLoaded(), 1);
    EXPECT_EQ(nav.meshesBuilt(), 0);
  }
  std::vector<unsigned char> bytes = readAll(file);
  bytes[bytes.size() / 2] ^= 0x40;
  writeAll(file, bytes);
  {
    World world(WorldOptions{content, nullptr, 1});
    world.loadSceneNow("Arena");
    Navigation& nav = world.service<Navigation>();
    const NavMesh* mesh = nav.mesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(nav.meshesLoaded(), 0);
    EXPECT_EQ(nav.meshesBuilt(), 1);
    EXPECT_FALSE(mesh->findPath({-5, 0, 0}, {5, 0, 0}).empty());
    bool reported = false;
    for (const Log::Line& line : world.log().lines())
      reported |= line.level == Log::Level::Error &&
                  line.text.find(file.string()) != std::string::npos &&
                  line.text.find("building the mesh instead") != std::string::npos;
    EXPECT_TRUE(reported);
  }
}

}  // namespace
}  // namespace ft
