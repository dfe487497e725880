/*
 * Builds triangle lists on the CPU and uploads each once, so drawing is a bind and one
 * glDrawArrays. The vertex builders return position and normal pairs, upload() puts them into a
 * vertex array and buffer, and release() frees both. Box and sphere are made in the constructor, a
 * capsule when its size is first asked for. Construction, capsule(), draw() and destruction issue
 * GL calls, so the context must be current for them.
 */
#include "app/window/shape_meshes.h"

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace ft::window {

namespace {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
};

Mesh upload(const std::vector<Vertex>& v) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
               GL_STATIC_DRAW);
  // Attributes 0 and 1 are position and normal, which the shader must expect at those locations.
  // Each pointer call records the buffer bound at that moment, so the bind above has to come
  // first.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(sizeof(glm::vec3)));
  glBindVertexArray(0);
  m.vertices = static_cast<GLsizei>(v.size());
  return m;
}

void release(Mesh& m) {
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  // Zeroed handles make a second release of the same mesh do nothing.
  m = {};
}

std::vector<Vertex> boxVertices() {
  std::vector<Vertex> v;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = side;
      glm::vec3 u(0.0f), w(0.0f);
      // For axis 0 and side 1 the face lies at x = 0.5, with u along Y and w along Z.
      u[(axis + 1) % 3] = 0.5f;
      w[(axis + 2) % 3] = 0.5f;
      glm::vec3 c = n * 0.5f;
      glm::vec3 q[4] = {c - u - w, c + u - w, c + u + w, c - u + w};
      for (int i : {0, 1, 2, 0, 2, 3}) v.push_back({q[i], n});
    }
  }
  return v;
}

// A sphere of radius `r` cut at its equator, the halves `gap` apart along Y: a sphere when
// gap is 0, a capsule otherwise (the band between the halves is the cylinder).
std::vector<Vertex> roundedVertices(float r, float gap) {
  constexpr int kRings = 8, kSegments = 14;
  auto point = [&](int ring, int seg) {
    float theta = glm::pi<float>() * static_cast<float>(ring) / kRings;  // 0 at the top
    float phi = glm::two_pi<float>() * static_cast<float>(seg) / kSegments;
    glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
    glm::vec3 p = n * r;
    p.y += (ring <= kRings / 2 ? 0.5f : -0.5f) * gap;
    return Vertex{p, n};
  };
  std::vector<Vertex> v;
  for (int ring = 0; ring < kRings; ++ring) {
    for (int seg = 0; seg < kSegments; ++seg) {
      Vertex a = point(ring, seg), b = point(ring, seg + 1);
      Vertex c = point(ring + 1, seg + 1), d = point(ring + 1, seg);
      v.insert(v.end(), {a, b, c, a, c, d});
      if (ring == kRings / 2 - 1 && gap > 0) {
        // The cylinder between the halves.
        Vertex e = d, f = c;
        e.position.y -= gap;
        f.position.y -= gap;
        v.insert(v.end(), {d, c, f, d, f, e});
      }
    }
  }
  return v;
}

}  // namespace

ShapeMeshes::ShapeMeshes() : box_(upload(boxVertices())), sphere_(upload(roundedVertices(1, 0))) {}

ShapeMeshes::~ShapeMeshes() {
  release(box_);
  release(sphere_);
  for (auto& [key, mesh] : capsules_) release(mesh);
}

const Mesh& ShapeMeshes::capsule(float radius, float height) {
  auto key = std::make_pair(radius, height);
  auto it = capsules_.find(key);
  if (it != capsules_.end()) return it->second;
  // Radius 0.3 and height 1.8 leave a gap of 1.2; a height under 0.6 is held at gap 0, a plain
  // sphere.
  float gap = std::max(0.0f, height - 2.0f * radius);
  // std::map does not move its entries, so references returned earlier stay valid.
  return capsules_.emplace(key, upload(roundedVertices(radius, gap))).first->second;
}

void ShapeMeshes::draw(const Mesh& mesh) {
  glBindVertexArray(mesh.vao);
  glDrawArrays(GL_TRIANGLES, 0, mesh.vertices);
}

}  // namespace ft::window
