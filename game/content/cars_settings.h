#pragma once
// CarsSettings: the cars' tuning records (CarData), by id.

#include <cstdint>
#include <vector>

#include "game/content/settings_record.h"

namespace TessarinFramework::Game::Settings::Game {

// Tuning of one car: speeds in track units per second, angles in degrees, times in seconds.
// The field names are also the keys of the record's JSON form and of the debug console.
struct CarData {
  int32_t id = 0;                         // = 0; key by which cars find their record
  float startSpeed = 1.0f;                // = 1; speed given at once when a standing car starts
  float speed = 5.0f;                     // = 5; acceleration, speed gained per second
  float maxSpeed = 15.0f;                 // = 15; top speed while the finger is held
  float brakeSpeed = 10.0f;               // = 10; speed lost per second while not accelerating
  float driftAngleMultiplier = 2.0f;      // = 2; yaw target = turn's drift angle times this
  float driftSpeed = 1.0f;                // = 1; factor of the yaw interpolation rate
  float startSpeedDrift = 10.0f;          // = 10; below this speed the model does not drift
  float tiltDrift = 15.0f;                // = 15; roll of the model at full tilt, degrees
  float tiltSpeedDrift = 3.0f;            // = 3; rate per second of the tilt timer
  float departureForce = 100.0f;          // = 100; factor of the force throwing a failed car off
  float departureRotation = 10.0f;        // = 10; factor of the torque given to a failed car
  float departureAxisYRotation = 100.0f;  // = 100; factor of the spin about the up axis
  float rageModeDuration = 2.0f;          // = 2 s; how long rage mode lasts

  // Key by which cars find their record.
  int32_t Id() const { return id; }
  // Speed given at once when a standing car starts to accelerate.
  float StartSpeed() const { return startSpeed; }
  // Acceleration: speed gained per second while accelerating.
  float Speed() const { return speed; }
  // Top speed while the finger is held; base of the computer cars' speed band.
  float MaxSpeed() const { return maxSpeed; }
  // Speed lost per second while not accelerating.
  float BrakeSpeed() const { return brakeSpeed; }
  // Factor from the turn's drift angle to the model's yaw target.
  float DriftAngleMultiplier() const { return driftAngleMultiplier; }
  // Factor of the yaw interpolation rate.
  float DriftSpeed() const { return driftSpeed; }
  // Speed from which the car drifts.
  float StartSpeedDrift() const { return startSpeedDrift; }
  // Roll angle of the model at full tilt, degrees.
  float TiltDrift() const { return tiltDrift; }
  // Rate per second at which the tilt timer rises and falls.
  float TiltSpeedDrift() const { return tiltSpeedDrift; }
  // Factor of the force that throws a failing car off the track.
  float DepartureForce() const { return departureForce; }
  // Factor of the torque given to a failing car.
  float DepartureRotation() const { return departureRotation; }
  // Factor of the spin about the model's up axis in that torque.
  float DepartureAxisYRotation() const { return departureAxisYRotation; }
  // Seconds that rage mode lasts once started.
  float RageModeDuration() const { return rageModeDuration; }

  // A separate record with every field copied (the debug console edits such copies).
  CarData Clone() const { return *this; }

  bool operator==(const CarData&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("id", self.id, Range{0, 9999});
    v("startSpeed", self.startSpeed, Range{0, 1000});
    v("speed", self.speed, Range{0, 1000});
    v("maxSpeed", self.maxSpeed, Range{0.1, 1000});
    v("brakeSpeed", self.brakeSpeed, Range{0, 1000});
    v("driftAngleMultiplier", self.driftAngleMultiplier, Range{0, 10});
    v("driftSpeed", self.driftSpeed, Range{0, 100});
    v("startSpeedDrift", self.startSpeedDrift, Range{0, 1000});
    v("tiltDrift", self.tiltDrift, Range{0, 90});
    v("tiltSpeedDrift", self.tiltSpeedDrift, Range{0, 100});
    v("departureForce", self.departureForce, Range{0, 100000});
    v("departureRotation", self.departureRotation, Range{0, 100000});
    v("departureAxisYRotation", self.departureAxisYRotation, Range{0, 100000});
    v("rageModeDuration", self.rageModeDuration, Range{0, 60});
  }
};

// The records of all cars and the global factors applied to every car.
struct CarsSettings {
  float globalDriftSpeed = 0.1f;              // = 0.1; factor of every car's yaw interpolation rate
  float globalDepartureForce = 1.0f;          // = 1; factor of every failing car's force
  float globalDepartureRotation = 1.0f;       // = 1; factor of every failing car's torque
  float globalDepartureAxisYRotation = 1.0f;  // = 1; factor of every failing car's up-axis spin
  std::vector<CarData> cars;                  // = empty; the records of all cars

  // Factor of every car's yaw interpolation rate.
  float GlobalDriftSpeed() const { return globalDriftSpeed; }
  // Factor of every failing car's force.
  float GlobalDepartureForce() const { return globalDepartureForce; }
  // Factor of every failing car's torque.
  float GlobalDepartureRotation() const { return globalDepartureRotation; }
  // Factor of every failing car's spin about the up axis.
  float GlobalDepartureAxisYRotation() const { return globalDepartureAxisYRotation; }

  // First record in list order with this id, or nullptr. The pointer stays valid while
  // this record lives and its list is not changed (settings live for the whole run).
  const CarData* GetCarData(int32_t id) const;

  bool operator==(const CarsSettings&) const = default;

  // Hands each field of `self` (this record, const or not) to v(name, field[, range]), in order.
  template <class Self, class V>
  static void VisitFields(Self& self, V&& v) {
    v("globalDriftSpeed", self.globalDriftSpeed, Range{0, 100});
    v("globalDepartureForce", self.globalDepartureForce, Range{0, 100});
    v("globalDepartureRotation", self.globalDepartureRotation, Range{0, 100});
    v("globalDepartureAxisYRotation", self.globalDepartureAxisYRotation, Range{0, 100});
    v("cars", self.cars);
  }
};

}  // namespace TessarinFramework::Game::Settings::Game
