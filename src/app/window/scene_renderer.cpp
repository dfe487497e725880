/*
 * Each frame is drawn in up to three passes: the colliders, the images placed in the world, then
 * the weapon in hand. Every pass queues coloured shapes with drawShape(), which sorts them by mesh
 * into batches_, and ends with a flush() that uploads, draws and empties the queue. draw() binds
 * the shader program and sets the lights that all the flushes rely on, so the passes cannot run
 * without it. The GL context must be current from the constructor to the destructor.
 */
#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window/sprite_color.h"
#include "platform/engine/camera/camera.h"
#include "platform/engine/camera/light.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/fpskit/grenade_projectile.h"
#include "platform/fpskit/inventory.h"
#include "platform/fpskit/player_controller.h"
#include "platform/fpskit/weapon_behavior.h"
#include "platform/fpskit/weapon_pickup.h"
#include "platform/npcai/ai_health.h"
#include "platform/npcai/soldier.h"

namespace ft::window {

namespace {

// Must match the size of uPointPos and uPointColor in the vertex shader, whose loop runs up to the
// count sent.
constexpr int kMaxPointLights = 8;
// The share of the depth range kept for the weapon: it lands in 0 to 0.02 and the world in 0.02 to
// 1.
constexpr double kWeaponDepth = 0.02;

// Lit per vertex: the shapes are flat-shaded (a box face has one normal), and the software
// renderer's cost is in the fragments, which only add the distance fog.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance: the model matrix, its normal matrix and the colour.
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec3 iColor;
uniform mat4 uViewProjection;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uPointCount;
uniform vec3 uPointPos[8];
uniform vec3 uPointColor[8];
uniform bool uUnlit;
out vec3 vColor;
void main() {
  vec4 world4 = iModel * vec4(aPosition, 1.0);
  vec3 world = world4.xyz;
  vec3 n = normalize(iNormal * aNormal);
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPos[i] - world;
    float dist = length(d);
    light += uPointColor[i] * max(dot(n, d / max(dist, 0.001)), 0.0) / (1.0 + 0.2 * dist * dist);
  }
  vColor = uUnlit ? iColor : iColor * light;
  gl_Position = uViewProjection * world4;
}
)";

// gl_FragCoord.w holds 1 / w, so dividing by it multiplies the fog rate by the distance. At the
// rate of 0.006 set in draw(), 50 units give 0.3, and from 100 units on the fog stays at 0.6, so
// far shapes keep part of their own colour.
const char* kFragmentShader = R"(#version 330 core
in vec3 vColor;
uniform float uFog;
uniform bool uUnlit;
out vec4 fragColor;
void main() {
  // 1 / w is the distance along the view.
  float fog = uUnlit ? 0.0 : clamp(uFog / gl_FragCoord.w, 0.0, 0.6);
  fragColor = vec4(mix(vColor, vec3(0.62, 0.72, 0.82), fog), 1.0);
}
)";

// Returns a shader the caller has to delete. A failed compile throws with the driver's log, cut to
// fit the buffer.
GLuint compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}

// Starts at the object itself and climbs to the root; the nearest component wins. Colliders on a
// child, such as a limb, are thus matched to the character above them.
template <class T>
const T* inAncestors(const GameObject& o) {
  for (const GameObject* g = &o; g; g = g->parent())
    if (const T* t = g->getComponent<T>()) return t;
  return nullptr;
}

// rfind from position 0 can match just at the start, so it does not search the rest of the string.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// The first match wins, so the order of the tests is part of the result: characters, then grenades
// and pickups, then triggers, and names last. Moving the trigger test up would hide pickups whose
// colliders are triggers.
ShapeKind classify(const Collider& collider) {
  const GameObject& o = collider.gameObject();
  if (inAncestors<PlayerController>(o)) return ShapeKind::Player;
  if (const Soldier* s = inAncestors<Soldier>(o)) {
    const AiHealth* h = inAncestors<AiHealth>(o);
    // A soldier without an AiHealth counts as living.
    if (h && !h->alive()) return ShapeKind::Corpse;
    return s->team == Soldier::Team::Enemy ? ShapeKind::Enemy : ShapeKind::Companion;
  }
  if (inAncestors<GrenadeProjectile>(o)) return ShapeKind::Grenade;
  // The tags are tested one object at a time on the way up, so a tag on the collider's own object
  // beats any tag on a parent.
  for (const GameObject* g = &o; g; g = g->parent()) {
    if (g->compareTag("grenadepick")) return ShapeKind::GrenadePickup;
    if (g->compareTag("power")) return ShapeKind::Medkit;
    if (g->compareTag("Crate")) return ShapeKind::Crate;
    if (g->compareTag("CollectGun")) return ShapeKind::GunPickup;
  }
  if (inAncestors<WeaponPickup>(o)) return ShapeKind::GunPickup;
  if (collider.isTrigger) return ShapeKind::Hidden;  // zones and sensors have no body to see
  const std::string& name = o.name();
  if (startsWith(name, "Floor") || startsWith(name, "Ground")) return ShapeKind::Ground;
  if (startsWith(name, "Wall")) return ShapeKind::Wall;
  // Here only the direct parent counts, unlike the searches above, which climb to the root.
  if (o.parent() && startsWith(o.parent()->name(), "Environment")) return ShapeKind::Wall;
  if (startsWith(name, "Cover") || (o.parent() && startsWith(o.parent()->name(), "Cover")))
    return ShapeKind::Cover;
  return ShapeKind::Other;
}

// The switch has no default, so a compiler can warn when a new ShapeKind lacks a colour. Anything
// that falls through comes out magenta, which stands out in the scene.
glm::vec3 kindColor(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::Ground:
      return {0.42f, 0.50f, 0.34f};
    case ShapeKind::Wall:
      return {0.70f, 0.68f, 0.62f};
    case ShapeKind::Cover:
      return {0.62f, 0.50f, 0.34f};
    case ShapeKind::Enemy:
      return {0.80f, 0.18f, 0.14f};
    case ShapeKind::Companion:
      return {0.20f, 0.42f, 0.85f};
    case ShapeKind::Corpse:
      return {0.30f, 0.28f, 0.26f};
    case ShapeKind::Player:
      return {0.25f, 0.6f, 0.3f};
    case ShapeKind::GunPickup:
      return {0.95f, 0.80f, 0.15f};
    case ShapeKind::Medkit:
      return {0.95f, 0.95f, 0.95f};
    case ShapeKind::GrenadePickup:
      return {0.30f, 0.65f, 0.25f};
    case ShapeKind::Crate:
      return {0.55f, 0.38f, 0.18f};
    case ShapeKind::Grenade:
      return {0.15f, 0.35f, 0.12f};
    case ShapeKind::Other:
      return {0.60f, 0.60f, 0.65f};
    case ShapeKind::Hidden:
      break;
  }
  return {1, 0, 1};
}

SceneRenderer::SceneRenderer() {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) throw std::runtime_error("shader program does not link");
  // A name the linked program does not use gives -1, and GL ignores values set at that location.
  uViewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  uSunDir_ = glGetUniformLocation(program_, "uSunDir");
  uSunColor_ = glGetUniformLocation(program_, "uSunColor");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uPointCount_ = glGetUniformLocation(program_, "uPointCount");
  uPointPos_ = glGetUniformLocation(program_, "uPointPos");
  uPointColor_ = glGetUniformLocation(program_, "uPointColor");
  uFog_ = glGetUniformLocation(program_, "uFog");
  uUnlit_ = glGetUniformLocation(program_, "uUnlit");
  meshes_ = std::make_unique<ShapeMeshes>();
  glGenBuffers(1, &instanceBuffer_);
}

SceneRenderer::~SceneRenderer() {
  // The meshes go first and explicitly, as members would otherwise be destroyed after this body,
  // when the program is already gone.
  meshes_.reset();
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (program_) glDeleteProgram(program_);
}

void SceneRenderer::drawShape(const Mesh& mesh, const glm::mat4& model, glm::vec3 color) {
  Instance i;
  i.model = model;
  // The inverse transpose keeps normals at right angles to their faces under uneven scaling. A
  // scale of (2, 1, 1) turns into (0.5, 1, 1) for normals; the shader restores their length.
  i.normal = glm::transpose(glm::inverse(glm::mat3(model)));
  i.color = color;
  // The queue is keyed by the mesh's address, so a mesh must stay in place until the next flush().
  batches_[&mesh].push_back(i);
  // Counts whatever is queued, so bars and weapon parts add to it as well as colliders.
  ++shapesDrawn_;
}

// One instanced draw per mesh: the software renderer pays per draw call, not per instance.
void SceneRenderer::flush(const glm::mat4& viewProjection, bool unlit) {
  // Uniforms go to the program in use, which draw() has bound. The unlit flag holds for the whole
  // flush, so lit and unlit shapes need separate flushes.
  glUniform1i(uUnlit_, unlit ? 1 : 0);
  glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (auto& [mesh, instances] : batches_) {
    // Entries stay in the map after they are drawn, so a mesh unused since the last flush shows up
    // here with an empty list.
    if (instances.empty()) continue;
    // GL copies the data during the call, which is why one buffer can serve each mesh in turn and
    // the list can be cleared afterwards.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)),
                 instances.data(), GL_STREAM_DRAW);
    glBindVertexArray(mesh->vao);
    // A divisor of 1 moves the attribute on once per instance rather than once per vertex. The
    // pointer is stored in the bound vertex array and refers to the buffer bound at this moment,
    // so both binds must come first.
    auto attribute = [](GLuint index, GLint size, size_t offset) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(offset));
      glVertexAttribDivisor(index, 1);
    };
    // A matrix attribute takes one location per column: the model fills 2 to 5, the normal matrix
    // 6 to 8, and the colour is 9, as the shader declares. Column 2 of the model starts 2 * 16 =
    // 32 bytes in.
    for (GLuint c = 0; c < 4; ++c)
      attribute(2 + c, 4, offsetof(Instance, model) + c * sizeof(glm::vec4));
    for (GLuint c = 0; c < 3; ++c)
      attribute(6 + c, 3, offsetof(Instance, normal) + c * sizeof(glm::vec3));
    attribute(9, 3, offsetof(Instance, color));
    glDrawArraysInstanced(GL_TRIANGLES, 0, mesh->vertices, static_cast<GLsizei>(instances.size()));
    // clear() keeps the capacity, so later frames rarely allocate, and the next pass starts from
    // an empty queue.
    instances.clear();
  }
  glBindVertexArray(0);
}

// The returned view is invalid when there is no main camera; in that case just the backdrop is
// drawn and shapesDrawn_ stays 0.
ViewInfo SceneRenderer::draw(World& world, int width, int height) {
  shapesDrawn_ = 0;
  glViewport(0, 0, width, height);
  glClearColor(0.55f, 0.68f, 0.82f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  Camera* camera = Camera::main(world);
  if (!camera) {
    // Menus without a view: a backdrop behind the widgets, lighter towards the top.
    glDisable(GL_DEPTH_TEST);
    // The scissor confines glClear to one band, which paints the gradient without a shader or a
    // mesh.
    glEnable(GL_SCISSOR_TEST);
    constexpr int kBands = 48;
    for (int i = 0; i < kBands; ++i) {
      float t = static_cast<float>(i) / (kBands - 1);  // 0 at the bottom
      // The extra row closes gaps left by integer division. At height 100, band 11 starts at row
      // 22 and band 12 at row 25, so 3 rows are needed where 100 / 48 gives 2.
      glScissor(0, height * i / kBands, width, height / kBands + 1);
      glClearColor(0.07f + 0.10f * t, 0.09f + 0.12f * t, 0.13f + 0.16f * t, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // Left on, the scissor would also cut the next frame's clear down to the last band.
    glDisable(GL_SCISSOR_TEST);
    return {};
  }
  const Transform& ct = camera->transform();
  // A window of height 0 would otherwise divide by zero.
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  // The world is left-handed (Z forward), so the view and projection are too.
  glm::mat4 projection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect,
                                               camera->nearClip, camera->farClip);
  glm::vec3 eye = ct.position();
  glm::vec3 forward = ct.forward();
  glm::mat4 view = glm::lookAtLH(eye, eye + forward, ct.up());
  viewProjection_ = projection * view;

  glEnable(GL_DEPTH_TEST);
  // Both sides of a face are drawn, so the winding of the meshes does not matter.
  glDisable(GL_CULL_FACE);
  // The world takes the depth range behind the weapon's, so the weapon needs no depth clear
  // (a clear in mid-frame costs the software renderer a pass).
  glDepthRange(kWeaponDepth, 1.0);
  glUseProgram(program_);

  // Lights: the first directional one is the sun; point and spot lights add up to a few.
  glm::vec3 sunDir = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));
  // These defaults hold unless a directional light is found below.
  glm::vec3 sunColor(0.75f);
  std::vector<glm::vec3> pointPos, pointColor;
  bool sunFound = false;
  for (Light* l : world.findObjectsOfType<Light>()) {
    glm::vec3 c = glm::vec3(l->color) * l->intensity;
    if (l->type == LightType::Directional) {
      // The first directional light listed is the sun and further ones are ignored.
      if (sunFound) continue;
      sunFound = true;
      sunDir = glm::normalize(l->transform().forward());
      sunColor = c * 0.8f;
    } else if (static_cast<int>(pointPos.size()) < kMaxPointLights) {
      // Lights past the eighth are dropped in the order the World lists them. A spot light shines
      // in all directions here, as its cone is not read.
      pointPos.push_back(l->transform().position());
      pointColor.push_back(c);
    }
  }
  glUniform3fv(uSunDir_, 1, glm::value_ptr(sunDir));
  glUniform3fv(uSunColor_, 1, glm::value_ptr(sunColor));
  glm::vec3 ambient(0.38f, 0.40f, 0.45f);
  glUniform3fv(uAmbient_, 1, glm::value_ptr(ambient));
  glUniform1i(uPointCount_, static_cast<GLint>(pointPos.size()));
  // Taking the address of element 0 needs a non-empty list; with none, the count of 0 already
  // switches the shader's loop off.
  if (!pointPos.empty()) {
    glUniform3fv(uPointPos_, static_cast<GLsizei>(pointPos.size()), &pointPos[0].x);
    glUniform3fv(uPointColor_, static_cast<GLsizei>(pointColor.size()), &pointColor[0].x);
  }
  glUniform1f(uFog_, 0.006f);

  for (Collider* c : world.findObjectsOfType<Collider>()) {
    ShapeKind kind = classify(*c);
    // The player's own body is left out, as it would surround the first-person camera.
    if (kind == ShapeKind::Hidden || kind == ShapeKind::Player) continue;
    const Transform& t = c->transform();
    // Read from right to left: the collider's centre is applied in local space, then scaled,
    // turned and moved. With a scale of 2, a centre 1 up ends 2 above the object.
    glm::mat4 model = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
                      glm::scale(glm::mat4(1.0f), t.lossyScale()) *
                      glm::translate(glm::mat4(1.0f), c->center);
    glm::vec3 color = kindColor(kind);
    // The scaling takes the box mesh as one unit a side and the sphere mesh as radius 1. A
    // collider of another type draws nothing.
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      drawShape(meshes_->box(), glm::scale(model, box->size), color);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      drawShape(meshes_->sphere(), glm::scale(model, glm::vec3(sphere->radius)), color);
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
      // A dead soldier's capsule is tipped 90 degrees about its own x axis so that it lies down.
      // Capsules get a mesh by radius and height, since stretching one would distort its round
      // ends.
      if (kind == ShapeKind::Corpse) model = glm::rotate(model, glm::radians(90.0f), {1, 0, 0});
      drawShape(meshes_->capsule(capsule->radius, capsule->height), model, color);
    }
  }
  // The colliders must go out before the next passes, which change the lighting flag, the view or
  // the depth range.
  flush(viewProjection_);
  drawWorldImages(world, ct.rotation());
  // Comes last because it narrows the depth range, which stays so until the next draw() sets it
  // back.
  drawWeapon(world, projection);
  return ViewInfo{true, viewProjection_, eye, forward};
}

// Images placed in the world rather than on a canvas (the health bars over the soldiers): a
// bar facing the camera, its sprite's colour as far as the image is filled and dark beyond,
// in its own colour (neither lit nor fogged, as a widget is) and hidden by whatever stands in
// front of it as the world's shapes are.
void SceneRenderer::drawWorldImages(World& world, glm::quat facing) {
  // Width, height and thickness of the bar in world units; the image's own scale is not used.
  constexpr glm::vec3 kBar{0.9f, 0.14f, 0.004f};
  constexpr glm::vec3 kBack{0.08f, 0.08f, 0.09f};
  for (Image* image : world.findObjectsOfType<Image>()) {
    // An image with a RectTransform belongs to a canvas and is not drawn here.
    if (!image->isActiveAndEnabled() || RectTransform::of(image->gameObject())) continue;
    const glm::mat4 base =
        glm::translate(glm::mat4(1.0f), image->transform().position()) * glm::mat4_cast(facing);
    drawShape(meshes_->box(), glm::scale(base, kBar), kBack);
    // Half full, the bar is 0.45 wide and shifted by -0.225, so it covers -0.45 to 0 of a back
    // that runs from -0.45 to 0.45.
    const float fill = image->fillAmount();
    // An empty bar would be scaled to zero width, and drawShape() could not invert that matrix.
    if (fill <= 0.0f) continue;
    // Left-aligned, a hair nearer the camera than the dark bar behind it.
    const glm::mat4 part = glm::translate(base, {-0.5f * kBar.x * (1.0f - fill), 0.0f, -0.006f});
    const glm::vec4 c = spriteColor(image->sprite.name) * image->color;
    // The lower height leaves a dark rim above and below the fill. The colour's alpha is dropped,
    // as shapes are opaque.
    drawShape(meshes_->box(), glm::scale(part, {kBar.x * fill, kBar.y * 0.7f, kBar.z}),
              glm::vec3(c));
  }
  flush(viewProjection_, true);
}

// The weapon in hand in view space, drawn over the world; a flash at its muzzle while the
// weapon's muzzle-flash object is shown.
void SceneRenderer::drawWeapon(World& world, const glm::mat4& projection) {
  PlayerController* player = world.findObjectOfType<PlayerController>();
  if (!player || player->dead) return;
  Inventory* inv = player->inventory();
  WeaponBehavior* weapon = inv ? inv->weaponBehaviorInHand() : nullptr;
  // Nothing is drawn for empty hands, a disabled weapon or one whose magazine size is 0.
  if (!weapon || !weapon->isActiveAndEnabled() || weapon->bulletsPerMag == 0) return;
  // The front slice of the depth range puts the weapon before the world even where it reaches into
  // a wall.
  glDepthRange(0.0, kWeaponDepth);
  // Drawn in view space (the camera at the origin looking along +Z): flushed with the
  // projection alone.
  const bool aiming = player->zoomed;
  // Aiming brings the weapon to the middle and raises it; otherwise it sits to the lower right.
  glm::vec3 at = aiming ? glm::vec3(0.0f, -0.09f, 0.62f) : glm::vec3(0.17f, -0.16f, 0.62f);
  // Stronger guns look longer: damage 50 gives 0.2 + 0.15 = 0.35, and from 100 on the length stays
  // at 0.5.
  float length = weapon->grenade ? 0.1f : std::clamp(0.2f + weapon->damage * 0.003f, 0.25f, 0.5f);
  glm::mat4 base = glm::translate(glm::mat4(1.0f), at);
  glm::vec3 steel(0.22f, 0.22f, 0.24f);
  if (weapon->grenade) {
    drawShape(meshes_->sphere(), glm::scale(base, glm::vec3(0.05f)), kindColor(ShapeKind::Grenade));
    // This early return needs its own flush, or the grenade would stay queued and be drawn among
    // the next frame's colliders.
    flush(projection);
    return;
  }
  drawShape(meshes_->box(), glm::scale(base, {0.04f, 0.055f, length}), steel);
  // The grip hangs below the barrel, a quarter of its length back from the middle.
  drawShape(meshes_->box(),
            glm::scale(glm::translate(base, {0, -0.06f, -length * 0.25f}), {0.035f, 0.08f, 0.045f}),
            {0.30f, 0.22f, 0.15f});
  GameObject* flash = weapon->muzzleFlash.get();
  if (flash && flash->activeInHierarchy()) {
    // Just past the barrel's front end: for a length of 0.35, that is 0.175 + 0.05 = 0.225 ahead
    // of its middle.
    glm::mat4 m = glm::translate(base, {0, 0.01f, length * 0.5f + 0.05f});
    // Values above 1 keep the flash bright under ambient light alone: red gives 4.0 * 0.38 = 1.52,
    // which shows as full red.
    drawShape(meshes_->sphere(), glm::scale(m, glm::vec3(0.06f)), {4.0f, 3.0f, 1.2f});
  }
  flush(projection);
}

}  // namespace ft::window
