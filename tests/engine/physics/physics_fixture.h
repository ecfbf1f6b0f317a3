/*
 * Physics tests derive from this fixture, build objects through its helpers, advance time, then
 * read the components or the journal. Time moves either through Steps, which runs whole world
 * frames, or through PhysicsStep on the physics system, which advances physics alone. Recorders
 * made by the fixture share one journal, so the order of events on different objects can be
 * compared.
 */
#pragma once
// A live world with helpers to build bodies and colliders, and a component that records
// every contact notification its object receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace Engine::Testing {

// Writes "<object>.<label> <moment> <other object>" lines into a shared journal.
class ContactRecorder : public Component {
 public:
  // Keeps the journal's address without owning it, so the vector must outlive the callbacks that
  // write to it.
  ContactRecorder(std::vector<std::string>& journal, std::string label)
      : journal_(&journal), label_(std::move(label)) {}
  // Set only when a collision begins. It keeps its default value until then, and the end of a
  // contact leaves it unchanged.
  Collision lastCollision;

 protected:
  void OnTriggerEntered(Collider& other) override { Write("entered", other.GetGameObject().Name()); }
  void OnTriggerLeft(Collider& other) override { Write("left", other.GetGameObject().Name()); }
  void OnCollisionBegan(const Collision& c) override {
    lastCollision = c;
    Write("began", c.otherObject->Name());
  }
  void OnCollisionEnded(const Collision& c) override { Write("ended", c.otherObject->Name()); }

 private:
  void Write(const char* moment, const std::string& other) {
    // A recorder labelled "r" on "car" that enters "gate" writes "car.r entered gate".
    journal_->push_back(GetGameObject().Name() + "." + label_ + " " + moment + " " + other);
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() { world.EnsureProjectLive(); }

  PhysicsWorld& Physics() { return world.System<PhysicsWorld>(); }

  GameObject& Object(const std::string& name, const glm::vec3& position = glm::vec3(0.f)) {
    GameObject& o = world.CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o;
  }
  BoxCollider& Box(GameObject& o, const glm::vec3& size = glm::vec3(1.f), bool trigger = false) {
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
  }
  SphereCollider& Ball(GameObject& o, float radius = 0.5f, bool trigger = false) {
    auto& ball = o.AddComponent<SphereCollider>();
    ball.SetRadius(radius);
    ball.SetTrigger(trigger);
    return ball;
  }
  // Gravity and angular drag are off unless a test asks for them, so speeds can be compared with
  // plain arithmetic. A test that needs angular drag sets it after this call.
  Rigidbody& Body(GameObject& o, bool kinematic, bool gravity = false, float mass = 1.f) {
    auto& body = o.AddComponent<Rigidbody>();
    body.SetKinematic(kinematic);
    body.SetUseGravity(gravity);
    body.SetMass(mass);
    body.SetAngularDrag(0.f);
    return body;
  }
  ContactRecorder& Recorder(GameObject& o, const std::string& label = "r") {
    return o.AddComponent<ContactRecorder>(journal, label);
  }
  // Runs frames of one fixed step each.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) world.Step(kStep);
  }

  static constexpr float kStep = 0.02f;
  World world;
  std::vector<std::string> journal;
};

}  // namespace Engine::Testing
