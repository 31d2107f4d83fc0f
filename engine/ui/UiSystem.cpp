/*
 * Routes pointers to elements at frame begin and builds the draw list after late update. Both hit
 * testing and drawing go through Walk, so they share one order and one set of clip rectangles.
 * Walk reads _sorted, so SortCanvases has to run first. A press fixes its target object, and the
 * drags and the release of that pointer go to the same object wherever the pointer moves.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGraphic.h"

namespace kx {

namespace {

// Starting capacities only; the vectors can grow past them.
constexpr size_t kPointerCapacity = 16;
constexpr size_t kQueueCapacity = 64;

template <class H, class Call>
void Deliver(SceneObject& target, const char* hook, Call&& call) {
  // Index loop: a handler may add components to its object.
  for (size_t i = 0; i < target.Components().size(); ++i) {
    Component* c = target.Components()[i].get();
    if (!c->IsActiveAndEnabled()) {
      continue;
    }
    if (H* handler = dynamic_cast<H*>(c)) {
      Scene::Guard(*c, hook, [&] { call(*handler); });
    }
  }
}

// Only enabled handlers count, so a press on an object whose controls are disabled passes on to
// its ancestors.
bool HasHandler(const SceneObject& object) {
  for (const auto& c : object.Components()) {
    if (c->IsActiveAndEnabled() &&
        (dynamic_cast<IPointerDownHandler*>(c.get()) || dynamic_cast<IDragHandler*>(c.get()) ||
         dynamic_cast<IPointerUpHandler*>(c.get()))) {
      return true;
    }
  }
  return false;
}

}  // namespace

UiSystem::UiSystem() {
  _canvases.reserve(8);
  _sorted.reserve(8);
  _pointers.reserve(kPointerCapacity);
  _queue.reserve(kQueueCapacity);
  _processing.reserve(kQueueCapacity);
  _drawList.vertices.reserve(4096);
  _drawList.commands.reserve(256);
}

UiSystem::~UiSystem() = default;

Vec2 UiSystem::ScreenSize() const {
  if (_screenOverride.x > 0.0f && _screenOverride.y > 0.0f) {
    return _screenOverride;
  }
  const int w = Screen::Width();
  const int h = Screen::Height();
  if (w > 0 && h > 0) {
    return Vec2(static_cast<float>(w), static_cast<float>(h));
  }
  return Vec2(1920.0f, 1080.0f);
}

void UiSystem::InjectPointer(int pointerId, PointerPhase phase, const Vec2& screenPosition) {
  _queue.push_back(QueuedEvent{pointerId, phase, screenPosition});
}

void UiSystem::AddCanvas(Canvas& canvas) {
  // A canvas listed twice would be walked, and so drawn, twice.
  if (std::find(_canvases.begin(), _canvases.end(), &canvas) == _canvases.end()) {
    _canvases.push_back(&canvas);
  }
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(_canvases, &canvas); }

void UiSystem::SortCanvases() {
  // Sorting a copy leaves _canvases in registration order, which decides between canvases of equal
  // sort order.
  _sorted.assign(_canvases.begin(), _canvases.end());
  // Insertion sort: stable, no allocation, and there are only a handful of canvases.
  for (size_t i = 1; i < _sorted.size(); ++i) {
    Canvas* c = _sorted[i];
    size_t j = i;
    while (j > 0 && _sorted[j - 1]->SortOrder() > c->SortOrder()) {
      _sorted[j] = _sorted[j - 1];
      --j;
    }
    _sorted[j] = c;
  }
}

// Visits an element before its children, so children come later in draw order. An inactive object,
// or one without a UiRect, hides its whole subtree.
template <class F>
void UiSystem::WalkElement(Transform& t, const ScreenRect& parent, float scale, const ScreenRect* clip,
                           F& visit) const {
  SceneObject& object = t.Object();
  if (!object.ActiveInHierarchy() || object.RemovePending()) {
    return;
  }
  const UiRect* rect = object.GetComponent<UiRect>();
  if (!rect) {
    return;
  }
  // The parent's rectangle is passed down, which spares each element the climb that GetScreenRect
  // makes.
  const ScreenRect r = rect->Compute(parent, scale);
  visit(*rect, r, scale, clip);
  ScreenRect inner;
  if (rect->ClipChildren()) {
    // The element itself was visited with the outer clip; its own rectangle limits only what is
    // below. In x, clip 0 to 100 and element 50 to 150 leave 50 to 100 for the children.
    inner = clip ? clip->Intersect(r) : r;
    if (inner.Empty()) {
      return;  // nothing below can show or be hit
    }
    clip = &inner;
  }
  for (Transform* child : t.Children()) {
    WalkElement(*child, r, scale, clip, visit);
  }
}

template <class F>
void UiSystem::Walk(F&& visit) const {
  const Vec2 screen = ScreenSize();
  ScreenRect whole;
  whole.max = screen;
  for (Canvas* canvas : _sorted) {
    if (!canvas->IsActiveAndEnabled()) {
      continue;
    }
    const float scale = canvas->ScaleFactorFor(screen);
    // Only the children are walked, each laid out in the whole screen and unclipped at first; a
    // graphic on the canvas object itself is not visited.
    for (Transform* child : canvas->GetTransform().Children()) {
      WalkElement(*child, whole, scale, nullptr, visit);
    }
  }
}

SceneObject* UiSystem::Raycast(const Vec2& screenPoint) const {
  SceneObject* hit = nullptr;
  // Later in draw order is on top, so the last hit wins.
  Walk([&](const UiRect& rect, const ScreenRect& r, float, const ScreenRect* clip) {
    const UiGraphic* g = rect.Graphic();
    if (g && g->RaycastTarget() && g->IsActiveAndEnabled() && r.Contains(screenPoint) &&
        (!clip || clip->Contains(screenPoint))) {
      hit = &rect.Object();
    }
  });
  return hit;
}

// Climbs from the hit to the nearest object that can take a press, for example from a label to the
// button above it. The canvas object is still tested, but nothing above it.
SceneObject* UiSystem::HandlerObject(SceneObject* hit) {
  for (SceneObject* o = hit; o;
       o = o->GetTransform().Parent() ? &o->GetTransform().Parent()->Object() : nullptr) {
    if (HasHandler(*o)) {
      return o;
    }
    if (o->GetComponent<Canvas>()) {
      break;
    }
  }
  return nullptr;
}

UiSystem::Pointer* UiSystem::FindPointer(int id) {
  for (Pointer& p : _pointers) {
    if (p.id == id) {
      return &p;
    }
  }
  return nullptr;
}

const UiSystem::Pointer* UiSystem::FindPointer(int id) const {
  for (const Pointer& p : _pointers) {
    if (p.id == id) {
      return &p;
    }
  }
  return nullptr;
}

bool UiSystem::IsPointerOverUi(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  // Casts again from the last known position, so the answer follows layout changes even if the
  // pointer rests.
  return p && Raycast(p->position) != nullptr;
}

bool UiSystem::IsPointerDown(int pointerId) const {
  const Pointer* p = FindPointer(pointerId);
  return p && p->pressed;
}

void UiSystem::Handle(int id, PointerPhase phase, const Vec2& position) {
  Pointer* p = FindPointer(id);
  if (!p) {
    if (phase == PointerPhase::Up) {
      return;
    }
    _pointers.push_back(Pointer{id, false, false, position, position, nullptr});
    p = &_pointers.back();
  }
  // A record used again in the frame of its release must not be erased at the next frame begin.
  p->released = false;
  PointerEvent e;
  e.pointerId = id;
  e.delta = position - p->position;
  e.position = position;
  p->position = position;

  if (phase == PointerPhase::Down) {
    if (p->pressed) {
      // A second Down without an Up first closes the old press, so its target still gets a
      // release.
      Handle(id, PointerPhase::Up, position);
      // Looked up again because the handlers just run may have changed the pointer list.
      p = FindPointer(id);
      // The nested Up marks a finger as released; left set, the pointer would be erased while
      // pressed.
      p->released = false;
    }
    p->pressed = true;
    p->pressPosition = position;
    e.delta = Vec2(0.0f);
    e.pressPosition = position;
    e.hit = Raycast(position);
    SceneObject* target = HandlerObject(e.hit);
    p->target = target;
    if (target) {
      Deliver<IPointerDownHandler>(*target, "OnPointerDown",
                                   [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    }
    return;
  }

  if (!p->pressed) {
    return;  // hover only
  }
  e.pressPosition = p->pressPosition;
  SceneObject* target = p->target.Get();
  if (phase == PointerPhase::Move) {
    // A Move that changes nothing sends no drag.
    if (target && (e.delta.x != 0.0f || e.delta.y != 0.0f)) {
      Deliver<IDragHandler>(*target, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
    }
    return;
  }
  // State is cleared before the handlers run, so IsPointerDown is already false inside
  // OnPointerUp.
  p->pressed = false;
  // A finger's record lasts until the next frame begin, so IsPointerOverUi still works in the
  // frame of release. The mouse record stays for hovering.
  p->released = id != kMousePointerId;
  p->target = nullptr;
  if (target) {
    // The target was fixed at the press; the fresh hit tells the handler whether the release was
    // over it.
    e.hit = Raycast(position);
    Deliver<IPointerUpHandler>(*target, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  }
}

void UiSystem::ReadPlatform() {
  if (!Input::State()) {
    return;
  }
  for (int i = 0; i < Input::TouchCount(); ++i) {
    const Touch& t = Input::GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began:
        Handle(t.fingerId, PointerPhase::Down, t.position);
        break;
      case TouchPhase::Moved:
        Handle(t.fingerId, PointerPhase::Move, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      // A cancelled touch ends the press like a normal release.
      case TouchPhase::Canceled:
        Handle(t.fingerId, PointerPhase::Up, t.position);
        break;
    }
  }
  if (Input::SimulateTouchWithMouse()) {
    return;  // the mouse already arrived as a finger
  }
  const Vec2 mouse = Input::MousePosition();
  // Move goes first, so a drag reaches the final position before a release in the same frame.
  Handle(kMousePointerId, PointerPhase::Move, mouse);
  if (Input::GetMouseButtonDown(0)) {
    Handle(kMousePointerId, PointerPhase::Down, mouse);
  }
  if (Input::GetMouseButtonUp(0)) {
    Handle(kMousePointerId, PointerPhase::Up, mouse);
  }
}

void UiSystem::OnFrameBegin() {
  // Runs before new input, so these are the fingers released during the previous frame.
  std::erase_if(_pointers, [](const Pointer& p) { return p.released; });
  SortCanvases();
  if (_readPlatform) {
    ReadPlatform();
  }
  // Handlers that inject events append to _queue, not to the vector being looped over; those
  // events wait for the next frame.
  _processing.swap(_queue);
  for (const QueuedEvent& e : _processing) {
    Handle(e.id, e.phase, e.position);
  }
  _processing.clear();
}

void UiSystem::BuildDrawList() {
  _drawList.Clear();
  // Canvases may have been added or reordered since frame begin.
  SortCanvases();
  UiDrawContext context;
  context.screenHeight = ScreenSize().y;
  Walk([&](const UiRect& rect, const ScreenRect& r, float scale, const ScreenRect* clip) {
    UiGraphic* g = rect.Graphic();
    if (g && g->IsActiveAndEnabled()) {
      context.scale = scale;
      // Flips y to a top-left origin: with height 1080, a clip whose max.y is 300 starts at 780.
      // Zeros stand for no clip; a real clip is never empty here, because WalkElement stops at
      // one.
      context.clip =
          clip ? Vec4(clip->min.x, context.screenHeight - clip->max.y, clip->Size().x, clip->Size().y)
               : Vec4(0.0f);
      g->Draw(_drawList, r, context);
    }
  });
}

void UiSystem::OnAfterLateUpdate() {
  BuildDrawList();
  GetScene().System<RenderScene>().SubmitUi(&_drawList);
}

}  // namespace kx
