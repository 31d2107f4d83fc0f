#include "content/menu/LocationPicture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "content/menu/Weather.h"
#include "content/military/MilitaryWorld.h"
#include "content/ui/UiKit.h"
#include "engine/core/DataFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TraceWriter.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

// Passed to posix_spawn so that the runner inherits KORVEX_CACHE_DIR and arrives at the same file
// as the menu.
extern char** environ;

namespace content::menu {

namespace {
using kx::Vec2;
using kx::Vec3;
using kx::Vec4;

constexpr char kMagic[4] = {'K', 'X', 'L', 'P'};
// Raise this when the file's layout changes. It is checked on loading and is also part of the key,
// so older files are turned down and made anew.
constexpr uint32_t kFormatVersion = 1;
constexpr const char* kFileName = "location-military.bin";

// Above the south gate, looking north over the yard to the far wall and the hills beyond.
const Vec3 kEye = kMilitaryStart + Vec3(0.0f, 24.0f, -40.0f);
// From the eye this is 60 m ahead and 24 m down, a downward tilt of about 22 degrees.
const Vec3 kLookAt = kMilitaryStart + Vec3(0.0f, 0.0f, 20.0f);
constexpr float kFieldOfView = 50.0f;
// How often the menu looks for the picture a bake it started is making, seconds.
constexpr float kLookEvery = 1.0f;

// Copied to and from the file as raw bytes. The fields come to 24 bytes with no padding between
// them, in the machine's own byte order; a change here needs a new kFormatVersion.
struct FileHeader {
  char magic[4];
  uint32_t version;
  uint64_t key;
  int32_t width;
  int32_t height;
};

// 64-bit FNV-1a over the bytes. Passing an earlier result as h carries the hash on over a second
// block, as LocationPictureKey does.
uint64_t Hash(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h = (h ^ p[i]) * 0x100000001b3ull;
  }
  return h;
}

// An empty path means that nobody can bake: the view then shows the drawn picture unless a file is
// already there.
std::filesystem::path& BakerPath() {
  static std::filesystem::path runner;
  return runner;
}

// One bake a game session: the menu may be left and opened again while it runs, and a bake
// that failed would fail again.
struct Bake {
  // -1 while there is no running bake to wait for.
  pid_t pid = -1;
  // Never set back, so a process starts at most one bake, whether or not it succeeds.
  bool started = false;
};
Bake& TheBake() {
  static Bake bake;
  return bake;
}

void ReportUnusable(const std::filesystem::path& file, const char* why) {
  kx::Log::Error("LocationPicture: " + file.filename().string() + " is unusable (" + why +
                 "); the drawn picture is shown.");
}

// The stand-in: sky, far hills, the base's fields and huts, in flat boxes.
void DrawnPicture(kx::Scene& scene, kx::UiRect& frame) {
  // Corners are shares of the frame, measured from the lower left. In a 960 x 480 frame the box
  // from 0.15, 0.18 to 0.27, 0.30 covers about x 144 to 259 and y 86 to 144.
  struct Shape {
    Vec2 min, max;
    Vec4 color;
  };
  // Listed from back to front: later shapes cover earlier ones, as the yard strip does the foot of
  // the field.
  const Shape shapes[] = {
      {{0.0f, 0.0f}, {1.0f, 0.45f}, {0.36f, 0.47f, 0.26f, 1.0f}},
      {{0.05f, 0.35f}, {0.40f, 0.58f}, {0.40f, 0.48f, 0.42f, 1.0f}},
      {{0.30f, 0.35f}, {0.75f, 0.66f}, {0.34f, 0.42f, 0.38f, 1.0f}},
      {{0.65f, 0.35f}, {1.0f, 0.55f}, {0.42f, 0.50f, 0.44f, 1.0f}},
      {{0.0f, 0.0f}, {1.0f, 0.12f}, {0.55f, 0.50f, 0.40f, 1.0f}},
      {{0.15f, 0.18f}, {0.27f, 0.30f}, {0.55f, 0.52f, 0.42f, 1.0f}},
      {{0.17f, 0.30f}, {0.25f, 0.34f}, {0.35f, 0.30f, 0.25f, 1.0f}},
      {{0.62f, 0.16f}, {0.80f, 0.27f}, {0.48f, 0.46f, 0.38f, 1.0f}},
      {{0.83f, 0.14f}, {0.86f, 0.40f}, {0.30f, 0.28f, 0.25f, 1.0f}},
      {{0.80f, 0.38f}, {0.89f, 0.44f}, {0.30f, 0.28f, 0.25f, 1.0f}},
      {{0.78f, 0.72f}, {0.86f, 0.86f}, {0.98f, 0.94f, 0.78f, 1.0f}},
  };
  // Everything drawn hangs under this one element, so Show can hide it all by switching off a
  // single object.
  kx::UiRect& drawn = ui::Fill(scene, "Drawn", frame);
  ui::Box(drawn, Vec4(0.52f, 0.68f, 0.86f, 1.0f)).SetRaycastTarget(false);
  for (const Shape& s : shapes) {
    kx::UiRect& r = ui::Element(scene, "Shape", drawn, s.min, s.max, Vec2(0.5f), Vec2(0), Vec2(0));
    ui::Box(r, s.color).SetRaycastTarget(false);
  }
}

// Only the world in the play scene's weather: no player, soldiers or interface, so the
// picture is the place itself.
void BuildPictureScene(kx::Scene& scene) {
  BuildMilitaryWorld(scene);
  BuildWeather(scene, weather::kClear);
  auto& eye = scene.CreateObject("PictureCamera");
  eye.SetTag("MainCamera");
  eye.GetTransform().SetPosition(kEye);
  eye.GetTransform().SetRotation(kx::LookRotation(kLookAt - kEye));
  auto& camera = eye.AddComponent<kx::Camera>();
  camera.SetFieldOfView(kFieldOfView);
  camera.SetFarPlane(1500.0f);
}

}  // namespace

std::filesystem::path LocationPictureFile() {
  // A render is no player data: like the navmesh bakes, a shared cache folder serves every
  // data folder where one is set.
  if (const char* shared = std::getenv("KORVEX_CACHE_DIR"); shared && *shared) {
    std::error_code ec;
    // A failure is not reported here; it shows when the file is opened for writing.
    std::filesystem::create_directories(shared, ec);
    return std::filesystem::path(shared) / kFileName;
  }
  return kx::DataFolder::File(kFileName);
}

uint64_t LocationPictureKey() {
  // All floats, so the array has no padding bytes to upset the hash. The key covers camera,
  // picture size and format version, not what stands in the world.
  const float view[] = {kEye.x,    kEye.y,       kEye.z,        kLookAt.x,     kLookAt.y,
                        kLookAt.z, kFieldOfView, kPictureWidth, kPictureHeight};
  return Hash(view, sizeof(view), Hash(&kFormatVersion, sizeof(kFormatVersion)));
}

// Runs its checks in order and writes to out only after the last has passed, so a failed load
// leaves the caller's image as it was. A missing file is returned without a log line; an unusable
// one is reported first.
PictureLoad LoadLocationPicture(kx::ImageData& out) {
  const std::filesystem::path file = LocationPictureFile();
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    return PictureLoad::Missing;
  }
  if (!std::filesystem::is_regular_file(status)) {
    ReportUnusable(file, "not a regular file");
    return PictureLoad::Unusable;
  }
  const size_t pixels = static_cast<size_t>(kPictureWidth) * kPictureHeight * 4;
  const size_t expected = sizeof(FileHeader) + pixels + sizeof(uint64_t);
  // The exact length is settled before anything is read, because the copies below use fixed
  // offsets into the buffer.
  const uintmax_t length = std::filesystem::file_size(file, ec);
  if (ec || length != expected) {
    ReportUnusable(file, "wrong size");
    return PictureLoad::Unusable;
  }
  std::vector<unsigned char> bytes(expected);
  std::ifstream in(file, std::ios::binary);
  // Also fails if the file has become shorter since its size was taken.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    ReportUnusable(file, "cannot be read");
    return PictureLoad::Unusable;
  }
  FileHeader header;
  // Copied out rather than cast in place, so the byte buffer need not be aligned for the struct.
  std::memcpy(&header, bytes.data(), sizeof(header));
  uint64_t stored;
  std::memcpy(&stored, bytes.data() + expected - sizeof(stored), sizeof(stored));
  if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0 || header.version != kFormatVersion) {
    ReportUnusable(file, "not a picture of this version");
    return PictureLoad::Unusable;
  }
  if (header.key != LocationPictureKey() || header.width != kPictureWidth ||
      header.height != kPictureHeight) {
    ReportUnusable(file, "made for another view");
    return PictureLoad::Unusable;
  }
  // Covers header and pixels, that is, everything but the stored sum in the last 8 bytes.
  if (stored != Hash(bytes.data(), expected - sizeof(stored))) {
    ReportUnusable(file, "checksum mismatch");
    return PictureLoad::Unusable;
  }
  out.width = kPictureWidth;
  out.height = kPictureHeight;
  out.rgba.assign(bytes.begin() + sizeof(FileHeader), bytes.begin() + sizeof(FileHeader) + pixels);
  ++out.version;
  return PictureLoad::Loaded;
}

bool SaveLocationPicture(const kx::ImageData& picture) {
  const std::filesystem::path file = LocationPictureFile();
  const size_t pixels = static_cast<size_t>(kPictureWidth) * kPictureHeight * 4;
  // Checked before any file is touched, since the loader takes no other size and the copy below
  // reads exactly this many bytes.
  if (picture.width != kPictureWidth || picture.height != kPictureHeight || picture.rgba.size() != pixels) {
    kx::Log::Error("LocationPicture: a picture of " + std::to_string(picture.width) + " x " +
                   std::to_string(picture.height) + " is not the zone's picture; nothing is written.");
    return false;
  }
  FileHeader header;
  // Gives every header byte a defined value before the whole struct is hashed and written.
  std::memset(&header, 0, sizeof(header));
  std::memcpy(header.magic, kMagic, sizeof(kMagic));
  header.version = kFormatVersion;
  header.key = LocationPictureKey();
  header.width = kPictureWidth;
  header.height = kPictureHeight;
  std::vector<unsigned char> bytes(sizeof(header) + pixels + sizeof(uint64_t));
  std::memcpy(bytes.data(), &header, sizeof(header));
  std::memcpy(bytes.data() + sizeof(header), picture.rgba.data(), pixels);
  const uint64_t sum = Hash(bytes.data(), sizeof(header) + pixels);
  std::memcpy(bytes.data() + sizeof(header) + pixels, &sum, sizeof(sum));

  // Beside the target, then renamed: a reader never sees half a picture, and two bakes at
  // once each write their own temporary file.
  std::filesystem::path temp = file;
  // For process 4242 the name ends in ".bin.tmp4242". Being in the same folder keeps the rename
  // within one filesystem.
  temp += ".tmp" + std::to_string(static_cast<long>(getpid()));
  {
    // The inner block closes the stream, and with it flushes the data, before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.good()) {
      kx::Log::Error("LocationPicture: cannot write " + temp.string() + ".");
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    kx::Log::Error("LocationPicture: cannot write " + file.string() + ": " + ec.message() + ".");
    // Overwrites ec, so the reason for the failed rename has to be logged before this.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// Starts an engine and renderer of its own and blocks until the picture is saved, which is why the
// menu leaves it to another process. Each failure is logged and returns false.
bool BakeLocationPicture() {
  kx::Engine engine;
  kx::RendererOptions options;
  options.width = kPictureWidth;
  options.height = kPictureHeight;
  auto& renderer = engine.AddService<kx::Renderer>(options);
  if (!renderer.Ready()) {
    kx::Log::Error("LocationPicture: no renderer; the zone's picture cannot be made.");
    return false;
  }
  engine.RegisterScene("LocationPicture", 99, BuildPictureScene);
  if (!engine.LoadSceneNow("LocationPicture")) {
    kx::Log::Error("LocationPicture: the zone could not be built; its picture cannot be made.");
    return false;
  }
  // One frame has to be drawn before there is anything to capture.
  engine.Frame(1.0f / 60.0f);
  kx::ImageData picture;
  if (!renderer.Capture(picture) || picture.width != kPictureWidth || picture.height != kPictureHeight) {
    kx::Log::Error("LocationPicture: the zone's render could not be read back.");
    return false;
  }
  // The frame's alpha is whatever the passes left; the picture is opaque.
  for (size_t i = 3; i < picture.rgba.size(); i += 4) {
    picture.rgba[i] = 255;
  }
  if (!SaveLocationPicture(picture)) {
    return false;
  }
  kx::Log::Info("LocationPicture: the military zone's picture is made in " + LocationPictureFile().string() +
                ".");
  return true;
}

// To be called before the menu is built: the views read the path in OnCreate and OnStart.
void SetLocationPictureBaker(const std::filesystem::path& runner) { BakerPath() = runner; }

void LocationPictureView::Show() {
  if (kx::UiImage* image = _image.Get()) {
    // The image gets the address of this view's own _picture, which therefore has to live as long
    // as the image shows it.
    image->SetSprite(&_picture);
    image->SetColor(Vec4(1.0f));
    // Undoes the hiding done in OnStart when there was no picture yet.
    image->Object().SetActive(true);
  }
  if (kx::SceneObject* drawn = _drawn.Get()) {
    drawn->SetActive(false);
  }
  _shown = true;
}

void LocationPictureView::StartBake() {
  const std::filesystem::path& runner = BakerPath();
  Bake& bake = TheBake();
  if (runner.empty() || bake.started) {
    return;
  }
  // Made by the runner in a process of its own: building the world here would hold up the
  // menu for longer than its whole start.
  const std::string program = runner.string();
  // The strings are kept in named locals because argv points into them until posix_spawn returns.
  const std::string folder = kx::DataFolder::Path().string();
  char bakeOption[] = "--bake-pictures";
  char dataDir[] = "--data-dir";
  char* argv[] = {const_cast<char*>(program.c_str()), bakeOption, dataDir, const_cast<char*>(folder.c_str()),
                  nullptr};
  // Set before the attempt, so a runner that cannot be started is not tried again.
  bake.started = true;
  pid_t pid = -1;
  // Takes the path as given, without searching PATH, and returns an error number rather than -1.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    kx::Log::Error("LocationPicture: " + program + " could not be started; the drawn picture is shown.");
    return;
  }
  bake.pid = pid;
  kx::Log::Info("LocationPicture: making the military zone's picture; the drawn one is shown until then.");
}

void LocationPictureView::OnCreate() {
  // Started with the menu, so the picture is likely made before the chooser first opens.
  std::error_code ec;
  // Looks only at whether the file exists. A file that is there but unusable is found by OnStart,
  // which then starts the bake.
  if (!BakerPath().empty() && !std::filesystem::exists(LocationPictureFile(), ec)) {
    StartBake();
  }
}

void LocationPictureView::OnStart() {
  const PictureLoad load = LoadLocationPicture(_picture);
  if (load == PictureLoad::Loaded) {
    Show();
    return;
  }
  if (kx::UiImage* image = _image.Get()) {
    // Without a picture this is a plain white box lying over the drawn one, so it is hidden until
    // Show.
    image->Object().SetActive(false);
  }
  if (!BakerPath().empty()) {
    // Does nothing if OnCreate has already started the bake.
    StartBake();
  } else if (load == PictureLoad::Missing) {
    // Only for a missing file; an unusable one has already been logged by the loader.
    kx::Log::Info("LocationPicture: no picture of the military zone in " + LocationPictureFile().string() +
                  "; the drawn one is shown (korvex-run --bake-pictures makes it).");
  }
}

void LocationPictureView::OnUpdate() {
  Bake& bake = TheBake();
  // Unscaled time keeps the polling going even when game time is slowed or stopped.
  if (bake.pid < 0 || kx::Time::UnscaledTime() < _nextLook) {
    return;
  }
  _nextLook = static_cast<float>(kx::Time::UnscaledTime()) + kLookEvery;
  int status = 0;
  // WNOHANG makes this return 0 at once while the runner is still working, so the menu never
  // waits. Once it has ended, the call also collects the child process.
  if (waitpid(bake.pid, &status, WNOHANG) != bake.pid) {
    return;
  }
  // Ends the polling, since the collected process number must not be waited for again.
  bake.pid = -1;
  // The exit code may be read only after a normal exit, and the file is loaded only if that code
  // is 0.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && LoadLocationPicture(_picture) == PictureLoad::Loaded) {
    Show();
  } else {
    kx::Log::Error("LocationPicture: the military zone's picture could not be made; the drawn one stays.");
  }
}

void LocationPictureView::OnTrace(kx::TraceWriter& trace) const { trace.Field("render", _shown); }

kx::SceneObject& BuildLocationPicture(kx::Scene& scene, kx::UiRect& parent) {
  kx::UiRect& frame =
      ui::Element(scene, "Picture", parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0, 60), Vec2(960, 480));
  frame.SetClipChildren(true);
  DrawnPicture(scene, frame);
  kx::UiRect& render = ui::Fill(scene, "Render", frame);
  kx::UiImage& image = ui::Box(render, Vec4(1.0f));
  image.SetRaycastTarget(false);
  auto& view = frame.Object().AddComponent<LocationPictureView>();
  view._image = &image;
  // Relies on DrawnPicture having run before "Render" was added, which makes the drawn element the
  // frame's first child and puts the render over it.
  view._drawn = &frame.GetTransform().Children()[0]->Object();
  return frame.Object();
}

}  // namespace content::menu
