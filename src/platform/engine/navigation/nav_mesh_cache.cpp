#include "platform/engine/navigation/nav_mesh_cache.h"

#include <fmt/format.h>
#include <recastnavigation/DetourNavMesh.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/navigation/nav_mesh.h"

namespace ft {

namespace {

// The file: magic, format, byte order, Detour's data version, the six settings, the counts of
// vertex floats, indices and tile bytes, then the vertices, indices and tile, and last a
// checksum of everything before it. Integers and floats are stored as this machine holds them;
// the byte-order word makes a file from another kind of machine a miss, not a misreading.
constexpr char kMagic[8] = {'F', 'T', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;
constexpr uint32_t kByteOrder = 0x01020304;
constexpr std::size_t kHeaderBytes = sizeof(kMagic) + 3 * 4 + 6 * 4 + 3 * 4;
constexpr std::size_t kChecksumBytes = 8;

uint64_t fnv1a(const unsigned char* p, std::size_t n, uint64_t h = 14695981039346656037ull) {
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

void append(std::vector<unsigned char>& out, const void* p, std::size_t n) {
  if (n == 0) return;
  const std::size_t at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, p, n);
}

template <typename T>
void put(std::vector<unsigned char>& out, const T& value) {
  append(out, &value, sizeof(T));
}

template <typename T>
void putAll(std::vector<unsigned char>& out, const std::vector<T>& values) {
  append(out, values.data(), values.size() * sizeof(T));
}

// Everything but the tile: what a file must match to be this geometry's.
std::vector<unsigned char> keyBytes(const NavMeshBuilder& g, const NavBuildSettings& s,
                                    uint32_t tileBytes) {
  std::vector<unsigned char> out;
  out.reserve(kHeaderBytes + g.vertexData().size() * 4 + g.indexData().size() * 4);
  append(out, kMagic, sizeof kMagic);
  put(out, kFormat);
  put(out, kByteOrder);
  put(out, static_cast<uint32_t>(DT_NAVMESH_VERSION));
  for (float f :
       {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope}) {
    put(out, f);
  }
  put(out, static_cast<uint32_t>(g.vertexData().size()));
  put(out, static_cast<uint32_t>(g.indexData().size()));
  put(out, tileBytes);
  putAll(out, g.vertexData());
  putAll(out, g.indexData());
  return out;
}

uint32_t readU32(const std::vector<unsigned char>& bytes, std::size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

}  // namespace

std::filesystem::path NavMeshCache::fileFor(const NavMeshBuilder& geometry,
                                            const NavBuildSettings& settings) const {
  // The tile's size is not known before the bake: the name hashes the rest of the key.
  const std::vector<unsigned char> key = keyBytes(geometry, settings, 0);
  return dir_ / fmt::format("{:016x}.navmesh", fnv1a(key.data(), key.size()));
}

Result<std::vector<unsigned char>> NavMeshCache::fileContents(const NavMeshBuilder& geometry,
                                                              const NavBuildSettings& settings) {
  Result<std::vector<unsigned char>> tile = geometry.bake(settings);
  if (!tile) return fail(tile.error());
  // A file the loader would refuse is not written.
  if (auto usable = NavMeshBuilder::meshFromBake(*tile, settings); !usable) {
    return fail(usable.error());
  }
  std::vector<unsigned char> out =
      keyBytes(geometry, settings, static_cast<uint32_t>(tile->size()));
  append(out, tile->data(), tile->size());
  put(out, fnv1a(out.data(), out.size()));
  return out;
}

Result<std::unique_ptr<NavMesh>> NavMeshCache::load(const NavMeshBuilder& geometry,
                                                    const NavBuildSettings& settings) const {
  const std::filesystem::path file = fileFor(geometry, settings);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    if (!std::filesystem::exists(file, ec)) return std::unique_ptr<NavMesh>();
    return fail(fmt::format("navigation mesh cache {}: cannot be read", file.string()));
  }
  const auto damaged = [&](const std::string& what) {
    return fail(fmt::format("navigation mesh cache {}: {}", file.string(), what));
  };
  if (size > kMaxNavCacheFileBytes) {
    return damaged(fmt::format("{} bytes, more than the {} a cache file may have", size,
                               kMaxNavCacheFileBytes));
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return damaged("cannot be read");
  }
  if (bytes.size() < kHeaderBytes + kChecksumBytes ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    return damaged("not a navigation mesh cache file");
  }
  uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + bytes.size() - kChecksumBytes, kChecksumBytes);
  if (fnv1a(bytes.data(), bytes.size() - kChecksumBytes) != stored) {
    return damaged("damaged (its checksum does not match its contents)");
  }
  // A file of another format, machine or Detour version, or of other geometry under the same
  // name (a hash collision), is not this geometry's mesh: a miss, and the caller builds it.
  const uint32_t tileBytes = readU32(bytes, kHeaderBytes - 4);
  const std::vector<unsigned char> key = keyBytes(geometry, settings, tileBytes);
  if (bytes.size() != key.size() + tileBytes + kChecksumBytes ||
      std::memcmp(bytes.data(), key.data(), key.size()) != 0) {
    return std::unique_ptr<NavMesh>();
  }
  std::vector<unsigned char> tile(bytes.begin() + static_cast<std::ptrdiff_t>(key.size()),
                                  bytes.end() - static_cast<std::ptrdiff_t>(kChecksumBytes));
  Result<std::unique_ptr<NavMesh>> mesh = NavMeshBuilder::meshFromBake(std::move(tile), settings);
  if (!mesh) return damaged(mesh.error());
  return mesh;
}

Result<std::filesystem::path> NavMeshCache::store(const NavMeshBuilder& geometry,
                                                  const NavBuildSettings& settings) const {
  Result<std::vector<unsigned char>> contents = fileContents(geometry, settings);
  if (!contents) return fail(contents.error());
  const std::filesystem::path file = fileFor(geometry, settings);
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  std::filesystem::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents->data()),
              static_cast<std::streamsize>(contents->size()));
    if (!out.flush()) {
      return fail(fmt::format("navigation mesh cache {}: cannot be written", temporary.string()));
    }
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    return fail(fmt::format("navigation mesh cache {}: cannot be written ({})", file.string(),
                            ec.message()));
  }
  return file;
}

}  // namespace ft
