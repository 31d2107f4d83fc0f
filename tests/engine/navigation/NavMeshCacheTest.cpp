#include "engine/navigation/NavMeshCache.h"

#include <gtest/gtest.h>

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
  bool Bake(const test::TriangleSoup& soup) {
    return Nav().BakeTriangles(soup.vertices, soup.indices, test::kWallAreaMin, test::kWallAreaMax);
  }
  NavMeshScene& Nav() { return TestScene().System<NavMeshScene>(); }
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
  wider.agentRadius = 0.8f;
  Nav().SetSettings(wider);
  ASSERT_TRUE(Bake(soup));
  EXPECT_FALSE(Nav().LastBakeFromCache());
  EXPECT_TRUE(Log::Errors().empty());
}

TEST_F(NavMeshCacheTest, CorruptFileIsReportedOnceAndBakedAgain) {
  const test::TriangleSoup soup = test::WallScene();
  test::TriangleSoup other = soup;
  other.AddBox(Vec3(-6.0f, 0.0f, 8.0f), Vec3(-4.0f, 1.0f, 10.0f));
  const std::filesystem::path file = CacheFile(soup);
  const std::filesystem::path otherFile = CacheFile(other);

  auto rewrite = [](const std::filesystem::path& path,
                    const std::function<void(std::vector<char>&)>& change) {
    std::vector<char> bytes;
    {
      std::ifstream in(path, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    change(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  struct Case {
    const char* name;
    std::function<void()> corrupt;
  };
  const Case cases[] = {
      {"truncated", [&] { rewrite(file, [](std::vector<char>& b) { b.resize(b.size() / 2); }); }},
      {"one byte flipped", [&] { rewrite(file, [](std::vector<char>& b) { b[b.size() / 2] ^= 0x5a; }); }},
      {"not a cache file", [&] { rewrite(file, [](std::vector<char>& b) { b.assign(10, 'x'); }); }},
      {"written for other geometry",
       [&] {
         std::filesystem::copy_file(otherFile, file, std::filesystem::copy_options::overwrite_existing);
       }},
  };
  ASSERT_TRUE(Bake(other));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file);
    ASSERT_TRUE(Bake(soup));
    const float length = PathAroundTheWall();
    c.corrupt();
    Log::Clear();

    ASSERT_TRUE(Bake(soup));
    EXPECT_FALSE(Nav().LastBakeFromCache());
    ASSERT_EQ(Log::Errors().size(), 1u);
    EXPECT_NE(Log::Errors()[0].find(file.filename().string()), std::string::npos) << Log::Errors()[0];
    EXPECT_FLOAT_EQ(PathAroundTheWall(), length);

    // The fresh bake replaced the bad file.
    ASSERT_TRUE(Bake(soup));
    EXPECT_TRUE(Nav().LastBakeFromCache());
    EXPECT_EQ(Log::Errors().size(), 1u);
  }
}

TEST_F(NavMeshCacheTest, NothingWalkableIsReported) {
  test::TriangleSoup soup;
  soup.AddBox(Vec3(-5.0f, 0.0f, -5.0f), Vec3(5.0f, 0.1f, -4.9f));
  EXPECT_FALSE(Bake(soup));
  EXPECT_EQ(Log::Errors(), std::vector<std::string>{"NavMeshScene: nothing walkable inside the baked area."});
  std::vector<Vec3> corners;
  EXPECT_FALSE(Nav().FindPath(Vec3(0.0f), Vec3(1.0f), corners));
}

}  // namespace
}  // namespace kx
