/*
 * Stores baked navmeshes as single binary files and reads them back. A file is a FileHeader, then
 * for each tile a 32-bit size and the raw Detour data, then a checksum of all that comes before.
 * Load goes from cheap checks to detailed ones and builds the mesh only from data that passed,
 * giving null at the first failure. Save writes the same layout from a live mesh, so a change to
 * one side needs the same change in the other.
 */
#include "engine/navigation/NavMeshCache.h"

#include <DetourAlloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/detail/NavMeshImpl.h"
#include "engine/navigation/detail/NavTileCheck.h"

namespace kx {

namespace {

constexpr char kMagic[4] = {'K', 'X', 'N', 'M'};
// Raise this when the file layout changes, so that Load turns older files away.
constexpr uint32_t kFormatVersion = 1;

// Written and read byte for byte. The order of the fields leaves no padding: 16 bytes up to the
// end of key, then eight 4 byte values, 48 in all.
struct FileHeader {
  char magic[4];
  uint32_t version;
  uint64_t key;
  float orig[3];
  float tileWidth;
  float tileHeight;
  int32_t maxTiles;
  int32_t maxPolys;
  int32_t tileCount;
};

// Xors in each byte and then multiplies, so the position of a byte counts as well as its value.
uint64_t Checksum(const unsigned char* data, size_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    h = (h ^ data[i]) * 0x100000001b3ull;
  }
  return h;
}

// Copies the object's bytes as they are, so T must be a plain type without pointers.
template <class T>
void Append(std::vector<unsigned char>& out, const T& value) {
  const auto* p = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

void ReportCorrupt(const std::filesystem::path& file, const char* why) {
  Log::Error("NavMeshCache: " + file.filename().string() + " is unusable (" + why + "); baking again.");
}

}  // namespace

std::filesystem::path NavMeshCache::FileFor(uint64_t key) {
  char name[40];
  std::snprintf(name, sizeof(name), "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  // A bake is no player data: a shared cache folder, where one is set, serves every data
  // folder (the test runs, each with a fresh data folder, bake once between them).
  if (const char* shared = std::getenv("KORVEX_CACHE_DIR"); shared && *shared) {
    // An error here is not reported; Save then fails to open its file in the folder and logs that.
    std::error_code ec;
    std::filesystem::create_directories(shared, ec);
    return std::filesystem::path(shared) / name;
  }
  return DataFolder::File(name);
}

std::unique_ptr<NavMesh> NavMeshCache::Load(uint64_t key) {
  const std::filesystem::path file = FileFor(key);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // A failed status query also counts as not existing, so it leads to a bake without an error
  // line.
  if (!std::filesystem::exists(status)) {
    return nullptr;
  }
  // A folder (or a pipe, which would block the read) cannot be a cache; it is left alone.
  if (!std::filesystem::is_regular_file(status)) {
    Log::Error("NavMeshCache: " + file.filename().string() +
               " is not a regular file; the navmesh is baked and kept in memory.");
    return nullptr;
  }
  // A stream read turns a read error into a flag; an iterator over the buffer would throw.
  const uintmax_t length = std::filesystem::file_size(file, ec);
  std::vector<unsigned char> bytes(ec ? 0 : static_cast<size_t>(length));
  std::ifstream in(file, std::ios::binary);
  if (ec || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    ReportCorrupt(file, "cannot be read");
    return nullptr;
  }
  if (bytes.size() < sizeof(FileHeader) + sizeof(uint64_t)) {
    ReportCorrupt(file, "truncated");
    return nullptr;
  }
  const size_t bodySize = bytes.size() - sizeof(uint64_t);
  uint64_t stored;
  // Copied out because the checksum may sit at an unaligned offset, depending on the tile sizes.
  std::memcpy(&stored, bytes.data() + bodySize, sizeof(stored));
  FileHeader header;
  std::memcpy(&header, bytes.data(), sizeof(header));
  if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 || header.version != kFormatVersion) {
    ReportCorrupt(file, "not a navmesh cache of this version");
    return nullptr;
  }
  // The key is also in the file name; this catches a file that was renamed or copied.
  if (header.key != key) {
    ReportCorrupt(file, "written for other geometry");
    return nullptr;
  }
  if (stored != Checksum(bytes.data(), bodySize)) {
    ReportCorrupt(file, "checksum mismatch");
    return nullptr;
  }

  // A right checksum proves only that the file is as written: every count and size is
  // still checked against the file before Detour, which trusts them, sees any of it.
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  std::memcpy(params.orig, header.orig, sizeof(params.orig));
  params.tileWidth = header.tileWidth;
  params.tileHeight = header.tileHeight;
  params.maxTiles = header.maxTiles;
  params.maxPolys = header.maxPolys;
  if (const std::string why = detail::CheckMeshParams(params); !why.empty()) {
    ReportCorrupt(file, why.c_str());
    return nullptr;
  }
  const size_t tileBytes = bodySize - sizeof(FileHeader);
  // Each tile needs at least its size field and a Detour header, so the bytes present limit the
  // count. Dividing avoids an overflow that multiplying the count could cause.
  if (header.tileCount < 0 || header.tileCount > header.maxTiles ||
      static_cast<size_t>(header.tileCount) > tileBytes / (sizeof(int32_t) + sizeof(dtMeshHeader))) {
    ReportCorrupt(file, "bad tile count");
    return nullptr;
  }
  auto mesh = std::make_unique<NavMesh>();
  if (!mesh->Impl().Init(params)) {
    ReportCorrupt(file, "bad mesh parameters");
    return nullptr;
  }
  size_t at = sizeof(FileHeader);
  for (int32_t i = 0; i < header.tileCount; ++i) {
    int32_t size = 0;
    if (at + sizeof(size) > bodySize) {
      ReportCorrupt(file, "truncated");
      return nullptr;
    }
    std::memcpy(&size, bytes.data() + at, sizeof(size));
    at += sizeof(size);
    // The check above keeps at within bodySize, so the subtraction cannot wrap around.
    if (size <= 0 || static_cast<size_t>(size) > bodySize - at) {
      ReportCorrupt(file, "tile size beyond the file");
      return nullptr;
    }
    // Detour keeps using the tile's memory after the file buffer is gone, so each tile gets its
    // own block from Detour's allocator.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
    if (!data) {
      ReportCorrupt(file, "tile too large");
      return nullptr;
    }
    std::memcpy(data, bytes.data() + at, static_cast<size_t>(size));
    at += static_cast<size_t>(size);
    if (const std::string why = detail::CheckTileData(data, static_cast<size_t>(size), params);
        !why.empty()) {
      // The mesh has not been given this block yet, so it is freed here. Tiles added earlier go
      // with the mesh.
      dtFree(data);
      ReportCorrupt(file, ("tile " + std::to_string(i) + ": " + why).c_str());
      return nullptr;
    }
    if (!mesh->Impl().AddTile(data, size)) {
      ReportCorrupt(file, "bad tile");
      return nullptr;
    }
  }
  // Leftover bytes mean that the tile count and the contents disagree.
  if (at != bodySize) {
    ReportCorrupt(file, "bytes after the last tile");
    return nullptr;
  }
  return mesh;
}

bool NavMeshCache::Save(uint64_t key, const NavMesh& mesh) {
  const detail::NavMeshImpl& impl = mesh.Impl();
  if (!impl.mesh) {
    return false;
  }
  FileHeader header;
  std::memset(&header, 0, sizeof(header));
  std::memcpy(header.magic, kMagic, sizeof(kMagic));
  header.version = kFormatVersion;
  header.key = key;
  std::memcpy(header.orig, impl.params.orig, sizeof(header.orig));
  header.tileWidth = impl.params.tileWidth;
  header.tileHeight = impl.params.tileHeight;
  header.maxTiles = impl.params.maxTiles;
  header.maxPolys = impl.params.maxPolys;
  const dtNavMesh& nav = *impl.mesh;
  // Counts the filled slots first, as the header precedes the tiles. Both loops must use the same
  // test, or Load would find a count that does not match.
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) {
      ++header.tileCount;
    }
  }
  std::vector<unsigned char> bytes;
  Append(bytes, header);
  for (int i = 0; i < nav.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nav.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) {
      Append(bytes, static_cast<int32_t>(tile->dataSize));
      bytes.insert(bytes.end(), tile->data, tile->data + tile->dataSize);
    }
  }
  // The checksum is computed before Append adds it, so it covers the header and the tiles but not
  // itself, just as Load leaves out the last 8 bytes.
  Append(bytes, Checksum(bytes.data(), bytes.size()));

  // Write beside the target and rename, so a crash never leaves half a cache file.
  const std::filesystem::path file = FileFor(key);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return false;  // reading said why; a folder in the way is never removed
  }
  // One temporary name per process: two runs sharing a cache may save the same bake at once.
  std::filesystem::path temp = file;
  temp += ".tmp" + std::to_string(static_cast<long>(getpid()));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
      Log::Error("NavMeshCache: cannot write " + temp.string() + ".");
      return false;
    }
  }
  // The rename replaces a file that is already there, which is how a fresh bake takes the place of
  // a corrupt one.
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::Error("NavMeshCache: cannot write " + file.string() + ": " + ec.message() + ".");
    return false;
  }
  return true;
}

}  // namespace kx
