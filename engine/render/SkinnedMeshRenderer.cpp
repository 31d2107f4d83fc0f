#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"

namespace kx {

namespace {

// The longest basis column is the largest scale: (1, 2, 3) gives 3, so a radius times it still
// covers a sphere that is rotated and stretched unevenly.
float LargestAxis(const Mat4& m) {
  return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material)
    : _mesh(std::move(mesh)), _material(material) {}

void SkinnedMeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  _mesh = std::move(mesh);
  _checked = false;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
  Mat4 worldToLocal = glm::inverse(GetTransform().LocalToWorld());
  std::vector<Mat4> inverseBinds;
  inverseBinds.reserve(bones.size());
  for (Transform* b : bones) {
    // Inverting the bone's pose relative to this object makes SkinMatrix the identity at this
    // moment, so binding moves no vertex. A null bone still takes an entry, because both lists are
    // indexed together.
    inverseBinds.push_back(b ? glm::inverse(worldToLocal * b->LocalToWorld()) : Mat4(1.0f));
  }
  SetBones(bones, inverseBinds);
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones,
                                   const std::vector<Mat4>& inverseBinds) {
  if (inverseBinds.size() != bones.size()) {
    Log::Error("SkinnedMeshRenderer on \"" + Object().Name() + "\": " + std::to_string(inverseBinds.size()) +
               " inverse bind matrices for " + std::to_string(bones.size()) + " bones.");
  }
  _bones.assign(bones.begin(), bones.end());
  _inverseBinds = inverseBinds;
  // A wrong count is logged but still accepted: 3 matrices for 5 bones gain two identities, 5 for
  // 3 lose the last two.
  _inverseBinds.resize(_bones.size(), Mat4(1.0f));
  // Until the first frame is worked out, every bone holds its bind pose.
  _skin.assign(_bones.size() * 12, 0.0f);
  for (size_t i = 0; i < _bones.size(); ++i) {
    // Elements 0, 5 and 10 are the diagonal of a 3 x 4 matrix stored by rows.
    _skin[i * 12 + 0] = _skin[i * 12 + 5] = _skin[i * 12 + 10] = 1.0f;
  }
  // Dropping the stamp makes SkinMatrices work again even in a frame it has already served.
  _skinFrame = -1;
  _checked = false;
  _reportedMissingBone = false;
}

Mat4 SkinnedMeshRenderer::SkinMatrix(size_t bone, const Mat4& worldToLocal) const {
  const Transform* t = _bones[bone].Get();
  return t ? worldToLocal * t->LocalToWorld() * _inverseBinds[bone] : Mat4(1.0f);
}

Vec3 SkinnedMeshRenderer::SkinnedPosition(size_t vertex) const {
  const Mat4& toWorld = GetTransform().LocalToWorld();
  if (!_mesh || vertex >= _mesh->positions.size()) {
    return Vec3(toWorld[3]);
  }
  Vec4 p(_mesh->positions[vertex], 1.0f);
  if (!_mesh->IsSkinned() || vertex >= _mesh->boneWeights.size()) {
    return Vec3(toWorld * p);
  }
  Mat4 worldToLocal = glm::inverse(toWorld);
  Vec3 sum(0.0f);
  // Weights are used as stored, without normalising: 0.75 of a bone's x = 1 and 0.25 of another's
  // x = 3 give 1.5. The blend happens in object space and goes to world space once, at the end.
  for (int k = 0; k < 4; ++k) {
    float w = _mesh->boneWeights[vertex][k];
    size_t bone = _mesh->boneIndices[vertex][k];
    if (w > 0.0f && bone < _bones.size()) {
      sum += w * Vec3(SkinMatrix(bone, worldToLocal) * p);
    }
  }
  return Vec3(toWorld * Vec4(sum, 1.0f));
}

// The visiting order must stay fixed, since Unchanged compares against _checkedMeshes position by
// position.
template <class F>
void SkinnedMeshRenderer::ForEachMesh(F&& f) const {
  if (_mesh) {
    f(*_mesh);
  }
  for (const Lod& l : _lods) {
    if (l.mesh) {
      f(*l.mesh);
    }
  }
  if (_shadowMesh) {
    f(*_shadowMesh);
  }
}

void SkinnedMeshRenderer::AddLod(std::shared_ptr<const Mesh> mesh, float fromDistance) {
  // Keeps _lods sorted by distance, which MeshAt relies on to stop early. An equal distance goes
  // after the existing one, so the mesh added last wins.
  auto at =
      std::find_if(_lods.begin(), _lods.end(), [&](const Lod& l) { return l.fromDistance > fromDistance; });
  _lods.insert(at, Lod{std::move(mesh), fromDistance});
  _checked = false;
}

void SkinnedMeshRenderer::ClearLods() {
  _lods.clear();
  _checked = false;
}

const Mesh* SkinnedMeshRenderer::MeshAt(float distance, float detailScale) const {
  if (_cullDistance > 0.0f && distance > _cullDistance) {
    return nullptr;
  }
  const Mesh* mesh = _mesh.get();
  // Culling above uses the plain distance, this choice the scaled one: with meshes from 10 and 30,
  // distance 40 at scale 0.5 counts as 20 and picks the one from 10.
  for (const Lod& l : _lods) {
    if (distance * detailScale < l.fromDistance) {
      break;
    }
    mesh = l.mesh.get();
  }
  return mesh;
}

void SkinnedMeshRenderer::SetShadowMesh(std::shared_ptr<const Mesh> mesh) {
  _shadowMesh = std::move(mesh);
  _checked = false;
}

const Mesh* SkinnedMeshRenderer::ShadowMeshAt(float distance, float detailScale) const {
  const Mesh* drawn = MeshAt(distance, detailScale);
  return drawn && _shadowMesh ? _shadowMesh.get() : drawn;
}

// The version catches a shared mesh edited in place, which no setter here would notice; the final
// count catches a list that became shorter.
bool SkinnedMeshRenderer::Unchanged() const {
  size_t i = 0;
  bool same = true;
  ForEachMesh([&](const Mesh& m) {
    same = same && i < _checkedMeshes.size() && _checkedMeshes[i].first == &m &&
           _checkedMeshes[i].second == m.Version();
    ++i;
  });
  return same && i == _checkedMeshes.size();
}

bool SkinnedMeshRenderer::CheckMesh(const Mesh& mesh) {
  std::string problem;
  int most = mesh.MaxBoneIndex();
  if (!mesh.IsValid()) {
    problem = "the mesh is not valid";
  } else if (!mesh.IsSkinned()) {
    problem = "the mesh has no bone weights";
  } else if (_bones.empty()) {
    problem = "it has no bones";
  } else if (_bones.size() > static_cast<size_t>(kMaxBones)) {
    problem = "it has " + std::to_string(_bones.size()) + " bones, more than " + std::to_string(kMaxBones);
  } else if (most >= static_cast<int>(_bones.size())) {
    // Indices start at 0, so 12 bones allow at most index 11.
    problem = "the mesh uses bone " + std::to_string(most) + " of " + std::to_string(_bones.size());
  }
  if (!problem.empty()) {
    Log::Error("SkinnedMeshRenderer on \"" + Object().Name() + "\": " + problem + "; it is not drawn.");
    return false;
  }
  // How far each bone carries its vertices, for bounds that follow the pose.
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    for (int k = 0; k < 4; ++k) {
      if (mesh.boneWeights[v][k] <= 0.0f) {
        continue;
      }
      size_t bone = mesh.boneIndices[v][k];
      // The inverse bind matrix takes the vertex into the bone's own space, where its length is
      // the distance from the bone. The maximum runs on over each mesh checked, so one box fits
      // whichever is drawn.
      float d = glm::length(Vec3(_inverseBinds[bone] * Vec4(mesh.positions[v], 1.0f)));
      _reach[bone] = std::max(_reach[bone], d);
    }
  }
  return true;
}

bool SkinnedMeshRenderer::Check() {
  // Marked as checked before the outcome is known, so a misfit is logged once and not again until
  // a mesh or the bones change.
  _checked = true;
  _checkedMeshes.clear();
  ForEachMesh([&](const Mesh& m) { _checkedMeshes.emplace_back(&m, m.Version()); });
  _drawable = false;
  if (!_mesh || _mesh->indices.empty()) {
    return false;
  }
  _reach.assign(_bones.size(), -1.0f);
  bool fits = true;
  ForEachMesh([&](const Mesh& m) { fits = fits && CheckMesh(m); });
  _drawable = fits;
  return fits;
}

bool SkinnedMeshRenderer::UpdateBounds() {
  if (!_checked || !Unchanged()) {
    Check();
  }
  if (!_drawable) {
    return false;
  }
  bool any = false;
  RenderBounds b;
  for (size_t i = 0; i < _bones.size(); ++i) {
    const Transform* t = _bones[i].Get();
    if (!t) {
      // A lost bone stops the drawing even if it moves no vertex; the flag limits the log to one
      // line until SetBones is called.
      if (!_reportedMissingBone) {
        _reportedMissingBone = true;
        Log::Error("SkinnedMeshRenderer on \"" + Object().Name() + "\": bone " + std::to_string(i) +
                   " is gone; it is not drawn.");
      }
      return false;
    }
    if (_reach[i] < 0.0f) {
      continue;
    }
    const Mat4& m = t->LocalToWorld();
    Vec3 centre(m[3]);
    // A reach of 0.5 under a scale of 2 gives a radius of 1, so a bone at y = 3 covers y from 2 to
    // 4. A vertex blended with weights that sum to 1 lies between points inside these boxes, hence
    // inside their union.
    Vec3 r(_reach[i] * LargestAxis(m));
    b.min = any ? glm::min(b.min, centre - r) : centre - r;
    b.max = any ? glm::max(b.max, centre + r) : centre + r;
    any = true;
  }
  _worldBounds = b;
  return any;
}

const float* SkinnedMeshRenderer::SkinMatrices(int64_t frame) {
  if (frame == _skinFrame) {
    return _skin.data();
  }
  _skinFrame = frame;
  Mat4 worldToLocal = glm::inverse(GetTransform().LocalToWorld());
  for (size_t i = 0; i < _bones.size(); ++i) {
    // A lost bone keeps the rows it had last, or the identity from SetBones, instead of jumping.
    if (!_bones[i].Get()) {
      continue;
    }
    Mat4 m = SkinMatrix(i, worldToLocal);
    // Rows of the affine part: the vertex program multiplies a row vector by them.
    float* out = &_skin[i * 12];
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col) {
        // GLM indexes by column first, so this transposes; the translation lands in elements 3, 7
        // and 11.
        out[row * 4 + col] = m[col][row];
      }
    }
  }
  return _skin.data();
}

void SkinnedMeshRenderer::OnEnable() { GetScene().System<RenderScene>().Add(*this); }

void SkinnedMeshRenderer::OnDisable() { GetScene().System<RenderScene>().Remove(*this); }

}  // namespace kx
