/*
 * Turns the contacts Bullet leaves after a step into trigger enter, stay and exit hooks.
 * UpdateTriggers gathers the touching pairs, sorts them, and merges them with the sorted list kept
 * from the last call, so a pair's event depends on which of the two lists holds it. DropPairsOf
 * takes one collider out of that kept list and reports its exits at once. Both send each event to
 * the two sides in turn through Notify.
 */
#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

namespace {

enum TriggerEvent { kEnter = 0, kStay = 1, kExit = 2 };

// Sorting and the merge in UpdateTriggers must share this order: trigger serial first, then the
// other's, so (3,9) comes before (5,1).
bool PairLess(const TriggerPair& a, const TriggerPair& b) {
  if (a.trigger != b.trigger) {
    return a.trigger->Serial() < b.trigger->Serial();
  }
  return a.other->Serial() < b.other->Serial();
}

void NotifyObject(SceneObject& object, Collider& other, int event) {
  const auto& components = object.Components();
  // Index loop: a hook may add components.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    // Tested right before the call, since an earlier hook in this loop may have disabled or
    // destroyed this component.
    if (!c->Token()->Alive() || !c->IsActiveAndEnabled()) {
      continue;
    }
    switch (event) {
      case kEnter:
        Scene::Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
        break;
      case kStay:
        Scene::Guard(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
        break;
      default:
        Scene::Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
        break;
    }
  }
}

bool Registered(const Ref<Collider>& c) { return c && c->IsActiveAndEnabled(); }

}  // namespace

void WorldState::Notify(Collider& self, Collider& other, int event) {
  Ref<Collider> selfRef(&self);
  Ref<Collider> otherRef(&other);
  NotifyObject(self.Object(), other, event);
  // A body on the collider's own object was already reached by the call above; only one on another
  // object is told here.
  RigidBody* body = selfRef ? self.AttachedRigidBody() : nullptr;
  if (body && &body->Object() != &self.Object() && otherRef) {
    NotifyObject(body->Object(), other, event);
  }
}

void WorldState::UpdateTriggers() {
  auto& now = scratchPairs;
  now.clear();
  int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    PhysicsObject* a = ObjectOf(m->getBody0());
    PhysicsObject* b = ObjectOf(m->getBody1());
    if (!a || !b || (a->kind != ObjectKind::Trigger && b->kind != ObjectKind::Trigger)) {
      continue;
    }
    bool aTrigger = a->kind == ObjectKind::Trigger;
    PhysicsObject* other = aTrigger ? b : a;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // Bullet keeps points that are near but still apart; a distance of 0 counts as touching.
      if (pt.getDistance() > 0.0f) {
        continue;
      }
      // Index 0 belongs to the manifold's first body and 1 to its second, so this picks the
      // non-trigger side's child.
      int index = aTrigger ? pt.m_index1 : pt.m_index0;
      Collider* oc = other->ColliderAt(other->kind == ObjectKind::Body ? index : -1);
      Collider* tc = aTrigger ? a->collider : b->collider;
      if (oc && tc) {
        now.push_back(TriggerPair{tc, oc});
      }
    }
  }
  // Several contact points can give the same pair. Left in, a pair held once before and twice now
  // would raise a stay and then an enter.
  std::sort(now.begin(), now.end(), PairLess);
  now.erase(std::unique(now.begin(), now.end()), now.end());

  struct Event {
    Ref<Collider> trigger;
    Ref<Collider> other;
    int kind;
  };
  // Events are gathered first: hooks may disable colliders and change the pair lists.
  static thread_local std::vector<Event> events;
  events.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < pairs.size() || j < now.size()) {
    // With A, B kept and B, C found now, the merge gives exit A, stay B, enter C.
    if (j == now.size() || (i < pairs.size() && PairLess(pairs[i], now[j]))) {
      events.push_back(Event{Ref<Collider>(pairs[i].trigger), Ref<Collider>(pairs[i].other), kExit});
      ++i;
    } else if (i == pairs.size() || PairLess(now[j], pairs[i])) {
      events.push_back(Event{Ref<Collider>(now[j].trigger), Ref<Collider>(now[j].other), kEnter});
      ++j;
    } else {
      events.push_back(Event{Ref<Collider>(now[j].trigger), Ref<Collider>(now[j].other), kStay});
      ++i;
      ++j;
    }
  }
  // Swapped before any hook runs, so a hook that leads to DropPairsOf edits the new list.
  pairs.swap(now);
  for (const Event& e : events) {
    if (!e.trigger || !e.other) {
      continue;
    }
    // Exits go out even for a disabled collider, so an enter is still matched.
    if (e.kind != kExit && (!Registered(e.trigger) || !Registered(e.other))) {
      continue;
    }
    Notify(*e.trigger, *e.other, e.kind);
    if (e.trigger && e.other) {
      Notify(*e.other, *e.trigger, e.kind);
    }
  }
}

void WorldState::DropPairsOf(const Collider& c) {
  std::vector<TriggerPair> gone;
  for (const TriggerPair& p : pairs) {
    if (p.trigger == &c || p.other == &c) {
      gone.push_back(p);
    }
  }
  if (gone.empty()) {
    return;
  }
  // Erased before the hooks run, so a nested call for the same collider does not report these
  // exits twice.
  std::erase_if(pairs, [&c](const TriggerPair& p) { return p.trigger == &c || p.other == &c; });
  for (const TriggerPair& p : gone) {
    Ref<Collider> t(p.trigger);
    Ref<Collider> o(p.other);
    if (t && o) {
      Notify(*t, *o, kExit);
    }
    if (t && o) {
      Notify(*o, *t, kExit);
    }
  }
}

}  // namespace kx::detail
