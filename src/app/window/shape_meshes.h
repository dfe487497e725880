#pragma once
// The shapes the window draws colliders with, in GPU buffers: a unit box (-0.5..0.5), a unit
// sphere (radius 1) and capsules by radius and height (made on first use and kept). Owned by
// the scene renderer; needs the window's GL context.

#include <map>
#include <utility>

#include "app/window/gl.h"

namespace ft::window {

struct Mesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLsizei vertices = 0;
};

class ShapeMeshes {
 public:
  ShapeMeshes();
  ~ShapeMeshes();
  ShapeMeshes(const ShapeMeshes&) = delete;
  ShapeMeshes& operator=(const ShapeMeshes&) = delete;

  const Mesh& box() const { return box_; }
  const Mesh& sphere() const { return sphere_; }
  const Mesh& capsule(float radius, float height);
  static void draw(const Mesh& mesh);

 private:
  Mesh box_;
  Mesh sphere_;
  std::map<std::pair<float, float>, Mesh> capsules_;
};

}  // namespace ft::window
