#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ImageData.h"

namespace kx {
class Scene;
class UiImage;
class UiRect;
}  // namespace kx

namespace content::menu {

/// Size of the military zone's picture, pixels (the chooser's frame at full size).
inline constexpr int kPictureWidth = 960;
inline constexpr int kPictureHeight = 480;

/// What reading the cached picture gave.
enum class PictureLoad {
  Loaded,
  /// No picture has been made yet.
  Missing,
  /// A file is there but cannot be used (one error line said why).
  Unusable,
};

/// The cached picture of the military zone: in the shared cache folder where one is set,
/// else in the data folder.
std::filesystem::path LocationPictureFile();
/// Identifies the view the picture shows; a file written for another view is made again.
uint64_t LocationPictureKey();
/// Reads the cached picture into out.
PictureLoad LoadLocationPicture(kx::ImageData& out);
/// Writes a picture beside the cache file and renames it in place; false and one error
/// line when it cannot.
bool SaveLocationPicture(const kx::ImageData& picture);
/// Builds the play scene's world offscreen, renders the base from above its south gate in
/// daylight and caches it. False and one error line when it cannot be made.
bool BakeLocationPicture();
/// Lets the menu start the given runner (with --bake-pictures) when no picture is cached;
/// the game sets it, headless runs and tests do not.
void SetLocationPictureBaker(const std::filesystem::path& runner);

/// The chooser's picture: the cached render when there is one, else a drawn stand-in that
/// is swapped for the render as soon as a bake started by the menu has written it.
class LocationPictureView : public kx::Component {
 public:
  kx::Ref<kx::UiImage> _image;
  kx::Ref<kx::SceneObject> _drawn;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnTrace(kx::TraceWriter& trace) const override;
  /// The render is shown (not the stand-in).
  bool ShowsRender() const { return _shown; }
  /// The picture in use, empty while the stand-in shows.
  const kx::ImageData& Picture() const { return _picture; }

 private:
  void Show();
  void StartBake();

  kx::ImageData _picture;
  bool _shown = false;
  float _nextLook = 0.0f;
};

/// The chooser's picture frame under parent, with its view component.
kx::SceneObject& BuildLocationPicture(kx::Scene& scene, kx::UiRect& parent);

}  // namespace content::menu
