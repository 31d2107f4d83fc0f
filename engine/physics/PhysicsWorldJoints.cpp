/*
 * Makes and destroys the Bullet constraints behind Joint components. A joint without a constraint
 * is one waiting to be built: DropJointsOf clears those that touch a body about to be replaced,
 * and RebuildJoints fills the gaps once the bodies exist.
 */
#include "engine/core/SceneObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldState.h"

namespace kx::detail {

void WorldState::DestroyJoint(Joint& j) {
  if (j._constraint) {
    // Out of the world before the delete, as the world holds the same pointer.
    world.removeConstraint(j._constraint);
    delete j._constraint;
    j._constraint = nullptr;
  }
}

void WorldState::DropJointsOf(const RigidBody& b) {
  // Runs for every body built or removed (a pooled round each shot): most have no joint.
  if (!Jointed(b)) {
    jointsDirty = true;
    return;
  }
  for (Joint* j : joints) {
    if (j->_constraint && (&j->Object() == &b.Object() || j->ConnectedBody() == &b)) {
      DestroyJoint(*j);
    }
  }
  jointsDirty = true;
}

void WorldState::RebuildJoints() {
  jointsDirty = false;
  for (Joint* j : joints) {
    if (j->_constraint) {
      continue;
    }
    RigidBody* self = j->GetComponent<RigidBody>();
    // The body is not built yet; the joint stays without a constraint for a later pass.
    if (!self || !self->_object) {
      continue;
    }
    RigidBody* other = j->ConnectedBody();
    btRigidBody* otherRb = nullptr;
    if (other) {
      if (!other->_object) {
        continue;
      }
      otherRb = other->_object->Rigid();
    }
    bool toWorld = otherRb == nullptr;
    // With no connected body, the joint is tied to Bullet's shared fixed body.
    btRigidBody& target = toWorld ? btTypedConstraint::getFixedBody() : *otherRb;
    j->_constraint = j->CreateConstraint(*self->_object->Rigid(), target, toWorld);
    if (j->_constraint) {
      // True turns off collision between the two linked bodies.
      world.addConstraint(j->_constraint, true);
    }
  }
}

}  // namespace kx::detail
