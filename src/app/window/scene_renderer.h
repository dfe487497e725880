#pragma once
// Draws the running scenes in 3D from the view camera: every collider of an active object as
// a flat-shaded box, sphere or capsule, coloured by what it belongs to (ground, walls,
// cover, soldiers, companions, pickups, crates, grenades), lit by the scenes' lights (a
// default sun when they have none), the images placed in the world (health bars) and the
// weapon in hand with its muzzle flash. Reads the World only; called once a frame by the game
// window after the frame ran.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <vector>

#include "app/window/gl.h"
#include "app/window/shape_meshes.h"

namespace ft {
class World;
class Collider;
}  // namespace ft

namespace ft::window {

// What a collider belongs to, for its colour.
enum class ShapeKind {
  Ground,
  Wall,
  Cover,
  Enemy,
  Companion,
  Corpse,
  Player,
  GunPickup,
  Medkit,
  GrenadePickup,
  Crate,
  Grenade,
  Other,
  Hidden
};

ShapeKind classify(const Collider& collider);
glm::vec3 kindColor(ShapeKind kind);

// The view the frame was drawn from; the HUD overlays project with it.
struct ViewInfo {
  bool valid = false;
  glm::mat4 viewProjection{1.0f};
  glm::vec3 eye{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the frame and draws the world; returns the view used (invalid without a camera).
  ViewInfo draw(World& world, int width, int height);
  // Colliders drawn in the last frame (for the frame-time report).
  int shapesDrawn() const { return shapesDrawn_; }

 private:
  struct Lights;
  struct Instance {
    glm::mat4 model;
    glm::mat3 normal;
    glm::vec3 color;
  };
  // Queues a shape; flush() draws what is queued with one view.
  void drawShape(const Mesh& mesh, const glm::mat4& model, glm::vec3 color);
  void flush(const glm::mat4& viewProjection, bool unlit = false);
  void drawWorldImages(World& world, glm::quat facing);
  void drawWeapon(World& world, const glm::mat4& projection);

  GLuint program_ = 0;
  GLint uViewProjection_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbient_ = -1, uPointCount_ = -1,
        uPointPos_ = -1, uPointColor_ = -1, uFog_ = -1, uUnlit_ = -1;
  glm::mat4 viewProjection_{1.0f};
  std::unique_ptr<ShapeMeshes> meshes_;
  GLuint instanceBuffer_ = 0;
  std::map<const Mesh*, std::vector<Instance>> batches_;
  int shapesDrawn_ = 0;
};

}  // namespace ft::window
