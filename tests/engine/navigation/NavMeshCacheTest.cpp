/*
 * Exercises the on-disk navmesh cache: which bakes read it, and what happens when its file is
 * damaged, crafted or blocked by a folder. A test bakes, alters the file at the path derived from
 * the cache key, and bakes again. It then looks at the cache flag, the log and the length of a
 * path around the wall. That length stands in for the mesh itself, so equal lengths mean the
 * rebake gave back a working mesh. A bad file may cost a log line and a fresh bake, but not
 * navigation.
 */
#include "engine/navigation/NavMeshCache.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshScene.h"
#include "tests/engine/navigation/NavWallScene.h"
#include "tests/support/TestEngine.h"

namespace kx {
namespace {

class NavMeshCacheTest : public test::EngineTest {
 protected:
  // Uses whatever settings the NavMeshScene holds at the time, so a test changes the key by
  // calling SetSettings first.
  bool Bake(const test::TriangleSoup& soup) {
    return Nav().BakeTriangles(soup.vertices, soup.indices, test::kWallAreaMin, test::kWallAreaMax);
  }
  NavMeshScene& Nav() { return TestScene().System<NavMeshScene>(); }
  // Works out the path without baking. The key covers the current settings as well as the
  // geometry, so call this while the settings in question are in force.
  std::filesystem::path CacheFile(const test::TriangleSoup& soup) {
    NavMeshBuilder builder(Nav().Settings());
    return NavMeshCache::FileFor(
        builder.CacheKey(soup.vertices, soup.indices, test::kWallAreaMin, test::kWallAreaMax));
  }
  float PathAroundTheWall() {
    std::vector<Vec3> corners;
    EXPECT_TRUE(Nav().FindPath(Vec3(-8.0f, 0.0f, 0.0f), Vec3(8.0f, 0.0f, 0.0f), corners));
    return test::PathLength(corners);
  }
};

TEST_F(NavMeshCacheTest, SecondBakeOfTheSameGeometryIsRead) {
  const test::TriangleSoup soup = test::WallScene();
  ASSERT_TRUE(Bake(soup));
  EXPECT_FALSE(Nav().LastBakeFromCache());
  EXPECT_TRUE(std::filesystem::exists(CacheFile(soup)));
  // Taken from the fresh bake, to compare with the mesh that is read back.
  const int polygons = Nav().Mesh()->PolygonCount();
  const float length = PathAroundTheWall();

  ASSERT_TRUE(Bake(soup));
  EXPECT_TRUE(Nav().LastBakeFromCache());
  EXPECT_EQ(Nav().Mesh()->PolygonCount(), polygons);
  EXPECT_FLOAT_EQ(PathAroundTheWall(), length);

  // Other geometry or other settings make another key: a fresh bake.
  test::TriangleSoup moved = soup;
  moved.AddBox(Vec3(-6.0f, 0.0f, 8.0f), Vec3(-4.0f, 1.0f, 10.0f));
  ASSERT_TRUE(Bake(moved));
  EXPECT_FALSE(Nav().LastBakeFromCache());
  NavMeshSettings wider;
  // A wider agent changes the mesh though the triangles stay the same, so the settings have to be
  // part of the key.
  wider.agentRadius = 0.8f;
  Nav().SetSettings(wider);
  ASSERT_TRUE(Bake(soup));
  EXPECT_FALSE(Nav().LastBakeFromCache());
  // Finding no file for a new key is normal and is not logged as an error.
  EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(NavMeshCacheTest, CorruptFileIsReportedOnceAndBakedAgain) {
  const test::TriangleSoup soup = test::WallScene();
  test::TriangleSoup other = soup;
  other.AddBox(Vec3(-6.0f, 0.0f, 8.0f), Vec3(-4.0f, 1.0f, 10.0f));
  const std::filesystem::path file = CacheFile(soup);
  const std::filesystem::path otherFile = CacheFile(other);
  // Filled in further down. The cases capture it by reference, so it only needs a value before
  // they run.
  std::filesystem::path widerFile;

  auto rewrite = [](const std::filesystem::path& path,
                    const std::function<void(std::vector<char>&)>& change) {
    std::vector<char> bytes;
    {
      // The inner scope closes the file before it is opened again for writing.
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    change(bytes);
    // The temporary stream is closed at the end of the statement, so all bytes are written before
    // the next bake reads them.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  struct Case {
    const char* name;
    std::function<void()> corrupt;
  };
  // Each entry damages the file in a different way. The first three break its bytes; the last two
  // put a well-formed file with the wrong key in its place, which a checksum alone would accept.
  const Case cases[] = {
      {"truncated", [&] { rewrite(file, [](std::vector<char>& b) { b.resize(b.size() / 2); }); }},
      {"one byte flipped", [&] { rewrite(file, [](std::vector<char>& b) { b[b.size() / 2] ^= 0x5a; }); }},
      {"not a cache file", [&] { rewrite(file, [](std::vector<char>& b) { b.assign(10, 'x'); }); }},
      {"written for other geometry",
       [&] {
         std::filesystem::copy_file(otherFile, file, std::filesystem::copy_options::overwrite_existing);
       }},
      {"baked with other settings",
       [&] {
         std::filesystem::copy_file(widerFile, file, std::filesystem::copy_options::overwrite_existing);
       }},
  };
  // These two bakes only produce the donor files: one for other geometry, one for a wider agent.
  ASSERT_TRUE(Bake(other));
  const NavMeshSettings usual = Nav().Settings();
  NavMeshSettings wider = usual;
  wider.agentRadius = 0.8f;
  Nav().SetSettings(wider);
  ASSERT_TRUE(Bake(soup));
  widerFile = CacheFile(soup);
  // Back to the first settings, so that the bakes in the loop look for the original file again.
  Nav().SetSettings(usual);
  // Were the paths equal, the last case would copy a file onto itself and prove nothing.
  ASSERT_NE(widerFile, file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start from a freshly written file, whatever the previous case left behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(Bake(soup));
    const float length = PathAroundTheWall();
    c.corrupt();
    // Cleared after the damage, so the count below belongs to the next bake alone.
    Log::Clear();

    ASSERT_TRUE(Bake(soup));
    EXPECT_FALSE(Nav().LastBakeFromCache());
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_NE(Log::Errors()[0].find(file.filename().string()), std::string::npos) << Log::Errors()[0];
    EXPECT_FLOAT_EQ(PathAroundTheWall(), length);

    // The fresh bake replaced the bad file.
    ASSERT_TRUE(Bake(soup));
    EXPECT_TRUE(Nav().LastBakeFromCache());
    // Still the one line from before: reading the good file adds nothing to the log.
    EXPECT_EQ(Log::Errors().size(), 1u);
  }
}

// The cache file's layout: its header, then each tile as a 32-bit size and Detour's data,
// then a checksum of all of it.
constexpr size_t kMaxTilesAt = 36;
// Byte offsets from the start of the file. They mirror the writer's header and must move with it.
constexpr size_t kMaxPolysAt = 40;
constexpr size_t kTileCountAt = 44;
constexpr size_t kTileWidthAt = 28;
constexpr size_t kFirstTileSizeAt = 48;
// The first tile's data follows its 4-byte size: 48 + 4 = 52.
constexpr size_t kFirstTileAt = 52;

using Bytes = std::vector<char>;

// Copies the bytes out because an offset need not suit T's alignment. T must be trivially
// copyable, and the caller keeps at + sizeof(T) inside the buffer.
template <class T>
T Get(const Bytes& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
// The counterpart of Get. It overwrites in place and never changes the file's length.
template <class T>
void Put(Bytes& b, size_t at, T v) {
  std::memcpy(b.data() + at, &v, sizeof v);
}
// Recomputes the checksum over everything but its own last 8 bytes, as a 64-bit FNV-1a hash.
// Without this, an edited file would be refused for its checksum and the deeper checks would not
// be reached. The buffer must hold at least 8 bytes.
void Reseal(Bytes& b) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < b.size() - sizeof(uint64_t); ++i) {
    // The cast matters: a plain char can be negative, and its sign extension would alter the upper
    // bits of the hash.
    h = (h ^ static_cast<unsigned char>(b[i])) * 0x100000001b3ull;
  }
  Put(b, b.size() - sizeof(uint64_t), h);
}
// Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// Where the arrays of the first tile start, in the order Detour lays them out.
struct TileLayout {
  // The header is copied first, since its counts give the size of each array that follows. Build
  // this before changing those counts, or the offsets will be wrong.
  explicit TileLayout(const Bytes& b) : h(Get<dtMeshHeader>(b, kFirstTileAt)) {
    // A vertex is three floats, hence 12 bytes.
    polys = kFirstTileAt + Align4(sizeof(dtMeshHeader)) + Align4(12 * size_t(h.vertCount));
    // The link array lies between the polygons and the detail meshes; it is stepped over, with no
    // offset kept for it.
    detailMeshes = polys + Align4(sizeof(dtPoly) * size_t(h.polyCount)) +
                   Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
    detailTris = detailMeshes + Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
                 Align4(12 * size_t(h.detailVertCount));
    // Detail triangles take 4 bytes each, and the bounding volume nodes come straight after them.
    bvNodes = detailTris + Align4(4 * size_t(h.detailTriCount));
  }
  dtMeshHeader h;
  size_t polys, detailMeshes, detailTris, bvNodes;
};

// The field is an offsetof into dtMeshHeader. It is written as an int, matching the header's count
// members.
void PutHeaderCount(Bytes& b, size_t field, int value) { Put(b, kFirstTileAt + field, value); }

// Files with a right checksum and wrong insides: each is refused with one line and baked
// again, never handed to Detour.
TEST_F(NavMeshCacheTest, CraftedCountsAndSizesAreRefusedBeforeDetourSeesThem) {
  const test::TriangleSoup soup = test::WallScene();
  const std::filesystem::path file = CacheFile(soup);
  ASSERT_TRUE(Bake(soup));
  const float length = PathAroundTheWall();
  Bytes good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The bounding volume case needs nodes to spoil, so the sample tile must have some.
  ASSERT_GT(TileLayout(good).h.bvNodeCount, 0);

  const float nan = std::nanf("");
  // The largest int. Multiplied by an element size it no longer fits in 32 bits, so a size check
  // done in int would overflow.
  constexpr int kHuge = 0x7fffffff;
  struct Case {
    const char* name;
    // The reason expected between the parentheses of the log line. It shows that the intended
    // check refused the file, not some other one.
    const char* why;
    std::function<void(Bytes&)> craft;
  };
  const Case cases[] = {
      {"tile count huge", "bad tile count", [](Bytes& b) { Put<int32_t>(b, kTileCountAt, kHuge); }},
      {"tile count negative", "bad tile count", [](Bytes& b) { Put<int32_t>(b, kTileCountAt, -1); }},
      {"tile count above the tile limit", "bad tile count",
       [](Bytes& b) {
         // Both numbers are small and plausible by themselves; only their relation is wrong.
         Put<int32_t>(b, kMaxTilesAt, 1);
         Put<int32_t>(b, kTileCountAt, 2);
       }},
      {"tile limit zero", "bad tile or polygon limit", [](Bytes& b) { Put<int32_t>(b, kMaxTilesAt, 0); }},
      {"tile limit huge", "bad tile or polygon limit",
       [](Bytes& b) { Put<int32_t>(b, kMaxTilesAt, 1 << 30); }},
      {"polygon limit huge", "bad tile or polygon limit",
       [](Bytes& b) { Put<int32_t>(b, kMaxPolysAt, 1 << 24); }},
      {"polygon limit below a tile's polygons", "tile 0: tile polygon counts disagree",
       [](Bytes& b) { Put<int32_t>(b, kMaxPolysAt, 1); }},
      {"tile width not a number", "bad tile grid", [&](Bytes& b) { Put<float>(b, kTileWidthAt, nan); }},
      {"tile width zero", "bad tile grid", [](Bytes& b) { Put<float>(b, kTileWidthAt, 0.0f); }},
      {"tile size huge", "tile size beyond the file",
       [](Bytes& b) { Put<int32_t>(b, kFirstTileSizeAt, kHuge); }},
      {"tile size negative", "tile size beyond the file",
       [](Bytes& b) { Put<int32_t>(b, kFirstTileSizeAt, -8); }},
      {"tile size below its header", "tile 0: tile shorter than its header",
       [](Bytes& b) { Put<int32_t>(b, kFirstTileSizeAt, 8); }},
      {"tile of another format", "tile 0: tile of another format",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, magic), 0x1234); }},
      {"polygon count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, polyCount), kHuge); }},
      {"vertex count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, vertCount), kHuge); }},
      {"vertex count negative", "tile 0: negative count in a tile",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, vertCount), -1); }},
      {"link count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, maxLinkCount), kHuge); }},
      {"detail mesh count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, detailMeshCount), kHuge); }},
      {"detail vertex count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, detailVertCount), kHuge); }},
      {"detail triangle count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, detailTriCount), kHuge); }},
      {"bounding volume count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, bvNodeCount), kHuge); }},
      {"off-mesh link count huge", "tile 0: tile counts do not match its size",
       [](Bytes& b) { PutHeaderCount(b, offsetof(dtMeshHeader, offMeshConCount), kHuge); }},
      {"counts traded, size kept", "tile 0: tile polygon counts disagree",
       [](Bytes& b) {
         // Three more polygons in the bytes of eight links: the size adds up, the counts do not.
         static_assert(3 * sizeof(dtPoly) == 8 * sizeof(dtLink));
         // Read before the edits, so both new counts derive from the original ones.
         const TileLayout t(b);
         PutHeaderCount(b, offsetof(dtMeshHeader, polyCount), t.h.polyCount + 3);
         PutHeaderCount(b, offsetof(dtMeshHeader, maxLinkCount), t.h.maxLinkCount - 8);
       }},
      {"polygon corner beyond the vertices", "tile 0: polygon index out of its tile",
       [](Bytes& b) { Put<uint16_t>(b, TileLayout(b).polys + offsetof(dtPoly, verts), 0xfff0); }},
      {"polygon neighbour beyond the polygons", "tile 0: polygon index out of its tile",
       [](Bytes& b) { Put<uint16_t>(b, TileLayout(b).polys + offsetof(dtPoly, neis), 0x7ff0); }},
      {"detail vertices beyond the tile", "tile 0: detail mesh out of its tile",
       [](Bytes& b) {
         Put<uint32_t>(b, TileLayout(b).detailMeshes + offsetof(dtPolyDetail, vertBase), 0x7fffffff);
       }},
      {"detail triangle corner beyond the polygon", "tile 0: detail triangle out of its tile",
       [](Bytes& b) { b[TileLayout(b).detailTris] = char(250); }},
      {"bounding volume beyond the polygons", "tile 0: bounding volume out of its tile",
       [](Bytes& b) {
         const TileLayout t(b);
         for (int i = 0; i < t.h.bvNodeCount; ++i) {
           const size_t at = t.bvNodes + i * sizeof(dtBVNode) + offsetof(dtBVNode, i);
           // In Detour's tree a leaf holds a polygon index, while an inner node holds a negative
           // skip offset. Only a leaf can point beyond the polygons, so the first one found is
           // changed.
           if (Get<int>(b, at) >= 0) {
             Put<int>(b, at, t.h.polyCount + 100);
             return;
           }
         }
       }},
      {"vertex not a number", "tile 0: tile vertex is not a number",
       [&](Bytes& b) { Put<float>(b, kFirstTileAt + Align4(sizeof(dtMeshHeader)), nan); }},
      {"bytes after the last tile", "bytes after the last tile",
       [](Bytes& b) { b.insert(b.end() - sizeof(uint64_t), 16, 'x'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own copy, so changes do not add up from one case to the next.
    Bytes crafted = good;
    c.craft(crafted);
    // Comes after the edit, so the checksum is right and only the contents can give the file away.
    Reseal(crafted);
    // Catches a case that changed nothing, for example if no leaf was found.
    ASSERT_NE(crafted, good);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(crafted.data(), static_cast<std::streamsize>(crafted.size()));
    Log::Clear();

    ASSERT_TRUE(Bake(soup));
    EXPECT_FALSE(Nav().LastBakeFromCache());
    // The whole list is compared: exactly one line, naming the file and the precise reason.
    EXPECT_EQ(Log::Errors(), std::vector<std::string>{"NavMeshCache: " + file.filename().string() +
                                                      " is unusable (" + c.why + "); baking again."});
    EXPECT_FLOAT_EQ(PathAroundTheWall(), length);
    ASSERT_TRUE(Bake(soup));
    EXPECT_TRUE(Nav().LastBakeFromCache()) << "the rebake replaced the crafted file";
  }
}

TEST_F(NavMeshCacheTest, AFolderInPlaceOfTheCacheIsLeftAndTheMeshIsBakedInMemory) {
  const test::TriangleSoup soup = test::WallScene();
  const std::filesystem::path file = CacheFile(soup);
  std::filesystem::create_directories(file);
  // With a file inside, the folder holds something that would be lost if the cache cleared the
  // path for itself.
  std::ofstream(file / "notes.txt") << "someone's files";
  const std::string line = "NavMeshCache: " + file.filename().string() +
                           " is not a regular file; the navmesh is baked and kept in memory.";
  // The second round shows that nothing was cached in the meantime: the bake runs again and the
  // line is logged again.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    Log::Clear();
    ASSERT_TRUE(Bake(soup));
    EXPECT_FALSE(Nav().LastBakeFromCache());
    EXPECT_EQ(Log::Errors(), std::vector<std::string>{line});
    // The straight line is 16 m, so a longer path has gone around the wall.
    EXPECT_GT(PathAroundTheWall(), 16.0f) << "navigation works around the wall";
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(std::filesystem::exists(file / "notes.txt"));
  }
}

TEST_F(NavMeshCacheTest, NothingWalkableIsReported) {
  test::TriangleSoup soup;
  // A strip 10 m long but only 0.1 m deep, too narrow for an agent to stand on.
  soup.AddBox(Vec3(-5.0f, 0.0f, -5.0f), Vec3(5.0f, 0.1f, -4.9f));
  EXPECT_FALSE(Bake(soup));
  EXPECT_EQ(Log::Errors(), std::vector<std::string>{"NavMeshScene: nothing walkable inside the baked area."});
  std::vector<Vec3> corners;
  // After a failed bake a query answers false, so callers need not check for a mesh first.
  EXPECT_FALSE(Nav().FindPath(Vec3(0.0f), Vec3(1.0f), corners));
}

}  // namespace
}  // namespace kx
