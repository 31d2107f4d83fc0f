/*
 * Tests how the menu's location picture is saved, read back and shown. Some checks call the save
 * and load functions directly with a generated pattern; others open the location panel and look at
 * whether the baked render or the drawn picture is there. Both sides meet in one file, which the
 * fixture keeps in the test's own data folder by taking the shared cache variable out of the
 * environment. A missing or damaged file has to end in the drawn picture and a log message.
 */
#include "content/menu/LocationPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/menu/MenuScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiImage.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using content::menu::LocationPictureFile;
using content::menu::PictureLoad;

// A picture with a pattern that a lost or moved byte would change.
kx::ImageData Pattern() {
  kx::ImageData img;
  img.width = content::menu::kPictureWidth;
  img.height = content::menu::kPictureHeight;
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (size_t i = 0; i < img.rgba.size(); ++i) {
    // The factor 7 is odd, so 256 neighbouring bytes take 256 different values, and the second
    // term shifts the pattern every 4096 bytes. Byte 0 is 0, while byte 4096 is 28672 + 1, which
    // is stored as 1.
    img.rgba[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  }
  return img;
}

// Each test keeps its pictures in its own data folder, not in the suite's shared cache.
class LocationPictureTest : public kx::test::EngineTest {
 protected:
  // The value is copied before unsetenv, because the pointer from getenv need not stay valid after
  // it.
  LocationPictureTest() {
    if (const char* shared = std::getenv("KORVEX_CACHE_DIR")) {
      _shared = shared;
    }
    unsetenv("KORVEX_CACHE_DIR");
  }
  // The environment belongs to the whole process, so the variable is put back for the tests that
  // follow.
  ~LocationPictureTest() override {
    if (!_shared.empty()) {
      setenv("KORVEX_CACHE_DIR", _shared.c_str(), 1);
    }
  }
  // The menu's picture view after the location panel has been opened.
  content::menu::LocationPictureView& OpenChooser() {
    // The builder runs at each load and fills parts anew, so after another call use the new view
    // and parts, not those of an earlier opening.
    TestEngine().RegisterScene("Menu", content::kMenuBuildIndex,
                               [this](kx::Scene& s) { parts = content::BuildMenuParts(s); });
    TestEngine().LoadSceneNow("Menu");
    Step(2);
    // The panel is switched on directly, and the step after it gives its components time to start
    // before the view is looked up.
    parts.locationPanel->SetActive(true);
    Step(1);
    return *TestScene().FindObjectOfType<content::menu::LocationPictureView>();
  }
  content::MenuParts parts;

 private:
  std::string _shared;
};

TEST_F(LocationPictureTest, ASavedPictureReadsBackByteForByte) {
  kx::ImageData read;
  EXPECT_EQ(content::menu::LoadLocationPicture(read), PictureLoad::Missing);
  EXPECT_TRUE(kx::Log::Errors().empty()) << "no picture yet is no error";
  const kx::ImageData saved = Pattern();
  ASSERT_TRUE(content::menu::SaveLocationPicture(saved));
  ASSERT_EQ(content::menu::LoadLocationPicture(read), PictureLoad::Loaded);
  EXPECT_EQ(read.width, saved.width);
  EXPECT_EQ(read.height, saved.height);
  EXPECT_TRUE(read.rgba == saved.rgba);
  EXPECT_EQ(LocationPictureFile().parent_path(), DataDir()) << "no shared cache: the data folder";

  kx::ImageData small;
  small.width = 4;
  small.height = 2;
  // 4 x 2 pixels of 4 bytes are 32 bytes: the buffer fits its own size, so the refusal is about
  // the dimensions alone.
  small.rgba.resize(32);
  EXPECT_FALSE(content::menu::SaveLocationPicture(small));
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{"LocationPicture: a picture of 4 x 2 is not the zone's "
                                     "picture; nothing is written."});
  ASSERT_EQ(content::menu::LoadLocationPicture(read), PictureLoad::Loaded) << "the good one is kept";
}

TEST_F(LocationPictureTest, ADamagedPictureIsReportedOnceAndTheDrawnOneShows) {
  struct Case {
    const char* name;
    size_t at;  // byte changed; npos: cut the file short
    std::string why;
  };
  const size_t npos = std::string::npos;
  // The last offset shows the layout: 24 bytes, then 960 x 480 x 4 = 1,843,200 bytes of pixels,
  // then the checksum. Offset 5000 is therefore a pixel byte, and 1,843,227 is the checksum's
  // fourth byte.
  const Case cases[] = {
      {"cut short", npos, "wrong size"},
      {"magic", 0, "not a picture of this version"},
      {"key", 9, "made for another view"},
      {"a pixel", 5000, "checksum mismatch"},
      {"the checksum", 24 + 960 * 480 * 4 + 3, "checksum mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Saved again for each case, so that the damage of the one before does not carry over.
    ASSERT_TRUE(content::menu::SaveLocationPicture(Pattern()));
    const fs::path file = LocationPictureFile();
    if (c.at == npos) {
      fs::resize_file(file, fs::file_size(file) - 100);
    } else {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(c.at));
      f.put('\x5a');
    }
    // Cleared after the damage is done, so the exact comparison below proves a single report for
    // one opening.
    kx::Log::Clear();
    content::menu::LocationPictureView& view = OpenChooser();
    EXPECT_FALSE(view.ShowsRender());
    EXPECT_NE(TestScene().Find("Drawn"), nullptr) << "the stand-in shows";
    EXPECT_EQ(TestScene().Find("Render"), nullptr);
    EXPECT_EQ(kx::Log::Errors(),
              std::vector<std::string>{"LocationPicture: location-military.bin is unusable (" + c.why +
                                       "); the drawn picture is shown."});
  }

  // A folder where the picture belongs is left alone.
  fs::remove(LocationPictureFile());
  // The file has to be removed first, as a directory cannot take the name of an existing file.
  fs::create_directory(LocationPictureFile());
  kx::Log::Clear();
  EXPECT_FALSE(OpenChooser().ShowsRender());
  EXPECT_EQ(kx::Log::Errors(),
            std::vector<std::string>{"LocationPicture: location-military.bin is unusable (not "
                                     "a regular file); the drawn picture is shown."});
  EXPECT_TRUE(fs::is_directory(LocationPictureFile()));
}

TEST_F(LocationPictureTest, TheChooserShowsTheBakedRenderOfTheBase) {
  kx::Log::Clear();
  EXPECT_FALSE(OpenChooser().ShowsRender());
  EXPECT_TRUE(kx::Log::Contains("LocationPicture: no picture of the military zone in " +
                                LocationPictureFile().string() +
                                "; the drawn one is shown (korvex-run --bake-pictures makes it)."));

  ASSERT_TRUE(content::menu::BakeLocationPicture()) << ::testing::PrintToString(kx::Log::Errors());
  // Opened again after the bake, since the first view was made when there was no picture to load.
  content::menu::LocationPictureView& view = OpenChooser();
  ASSERT_TRUE(view.ShowsRender());
  ASSERT_NE(TestScene().Find("Render"), nullptr);
  // Addresses are compared: the image has to show the view's own picture, not a copy.
  EXPECT_EQ(TestScene().Find("Render")->GetComponent<kx::UiImage>()->Sprite(), &view.Picture());
  EXPECT_EQ(TestScene().Find("Drawn"), nullptr) << "the stand-in is hidden";

  // Sky above, ground below: the top rows are bluer than they are green, the bottom rows not.
  const kx::ImageData& p = view.Picture();
  // Mean of one channel (0 red, 1 green, 2 blue, 3 alpha) over the rows from "from" up to, but not
  // including, "to"; the range must not be empty.
  auto rows = [&p](int from, int to, int channel) {
    double sum = 0.0;
    for (int y = from; y < to; ++y) {
      for (int x = 0; x < p.width; ++x) {
        sum += p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + channel];
      }
    }
    return sum / ((to - from) * p.width);
  };
  EXPECT_GT(rows(0, 4, 2), rows(0, 4, 1)) << "sky at the top";
  EXPECT_LT(rows(p.height - 40, p.height, 2), rows(p.height - 40, p.height, 1)) << "ground at the bottom";
  // The mean is 255 only if every alpha byte is 255. The sum is a whole number that a double holds
  // exactly, so testing for equality works.
  EXPECT_EQ(rows(0, p.height, 3), 255.0) << "opaque";
}

}  // namespace
