#pragma once
// Settings of the particle fluid that moves the water drops of a scene that
// have no rigid body of their own.

namespace bloom {

struct FluidSettings {
  // How near a drop's centre comes to a solid: the radius of a Box2D drop.
  float particleRadius = 0.1f;
  // Distance between neighbouring drops at rest: Box2D's packing of
  // radius-0.1 circles, so a level holds as much water as before.
  float restSpacing = 0.2f;
  // Reach of a drop's influence on its neighbours.
  float kernelRadius = 0.42f;
  // Each physics step is cut into substeps; each substep relaxes the density
  // this many times. One substep oscillates; deep water needs more iterations.
  int substeps = 2;
  int iterations = 2;
  // Share of the neighbours' mean velocity a drop takes each substep (XSPH).
  float viscosity = 0.1f;
  // Softens the density constraint where it has few neighbours.
  float relaxation = 2.0f;
  // Speed limit, units per second: keeps a bad push from flinging drops away.
  float maxSpeed = 40.0f;
  // The static solids' distance field.
  float fieldPixelsPerUnit = 64.0f;
  float fieldBand = 0.5f;
  // A drop touches a collider within this distance beyond its radius.
  float touchSlop = 0.02f;
  // Mass of one drop for the push on bodies: water's density 1 over a
  // radius-0.1 circle, as a Box2D drop weighs.
  float particleMass = 0.0314159f;
};

}  // namespace bloom
