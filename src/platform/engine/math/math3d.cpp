#include "platform/engine/math/math3d.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace ft::math {
namespace {

// Angles and decompositions run in double: the float inputs are then exact, and the steps
// of rotateTowards and the readback near gimbal lock keep float precision at the end.
using dquat = glm::dquat;
using dvec3 = glm::dvec3;

constexpr double kDegToRad = glm::pi<double>() / 180.0;
constexpr double kRadToDeg = 180.0 / glm::pi<double>();

// Below this cosine of the X angle the readback treats X as exactly +-90. A float quaternion
// built for X = 90 lands around 1e-7 away, and there the Y/Z split is pure rounding noise.
constexpr double kGimbalCos = 1e-6;

dquat toDouble(glm::quat q) { return dquat(q.w, q.x, q.y, q.z); }
glm::quat toFloat(dquat q) {
  return glm::quat(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                   static_cast<float>(q.z));
}

dquat normalised(dquat q) {
  const double n = std::sqrt(glm::dot(q, q));
  if (n == 0.0) return dquat(1.0, 0.0, 0.0, 0.0);
  return dquat(q.w / n, q.x / n, q.y / n, q.z / n);
}

dquat axisTurn(double degrees, dvec3 unitAxis) {
  const double half = degrees * kDegToRad * 0.5;
  const double s = std::sin(half);
  return dquat(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

// Wraps into [0, 360) in double, then makes sure float rounding cannot produce 360.
float wrapDegrees(double d) {
  double r = std::fmod(d, 360.0);
  if (r < 0.0) r += 360.0;
  const float f = static_cast<float>(r);
  return f >= 360.0f ? 0.0f : f;
}

// Angle in radians of the turn from a to b, both unit: atan2 keeps small angles accurate
// where acos of the dot product would lose them.
double turnRadians(dquat a, dquat b) {
  const dquat r = glm::conjugate(a) * b;
  const double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0 * std::atan2(v, std::abs(r.w));
}

dquat slerpUnclamped(dquat a, dquat b, double t) {
  double d = glm::dot(a, b);
  if (d < 0.0) {
    b = -b;
    d = -d;
  }
  const double theta = std::acos(std::min(d, 1.0));
  const double s = std::sin(theta);
  if (s < 1e-9) {
    return normalised(a * (1.0 - t) + b * t);
  }
  const double wa = std::sin((1.0 - t) * theta) / s;
  const double wb = std::sin(t * theta) / s;
  return normalised(a * wa + b * wb);
}

}  // namespace

glm::quat identity() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

glm::quat euler(glm::vec3 degrees) {
  const dquat qx = axisTurn(degrees.x, dvec3(1, 0, 0));
  const dquat qy = axisTurn(degrees.y, dvec3(0, 1, 0));
  const dquat qz = axisTurn(degrees.z, dvec3(0, 0, 1));
  return toFloat(normalised(qy * qx * qz));
}

glm::vec3 eulerAngles(glm::quat q) {
  const dquat n = normalised(toDouble(q));
  const double w = n.w, x = n.x, y = n.y, z = n.z;
  // Entries of the rotation matrix (row, column) of R = Ry * Rx * Rz.
  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m01 = 2.0 * (x * y - w * z);
  const double m02 = 2.0 * (x * z + w * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m12 = 2.0 * (y * z - w * x);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);

  const double sinX = -m12;
  const double cosX = std::hypot(m10, m11);
  const double ax = std::atan2(sinX, cosX);
  double ay = 0.0;
  double az = 0.0;
  if (cosX > kGimbalCos) {
    ay = std::atan2(m02, m22);
    az = std::atan2(m10, m11);
  } else if (sinX > 0.0) {
    // X at +90: only Y - Z is defined; put all of it into Y.
    ay = std::atan2(m01, m00);
  } else {
    // X at -90: only Y + Z is defined.
    ay = std::atan2(-m01, m00);
  }
  return {wrapDegrees(ax * kRadToDeg), wrapDegrees(ay * kRadToDeg), wrapDegrees(az * kRadToDeg)};
}

glm::quat angleAxis(float degrees, glm::vec3 axis) {
  const dvec3 a(axis);
  const double len = glm::length(a);
  if (len == 0.0) return identity();
  return toFloat(normalised(axisTurn(degrees, a / len)));
}

glm::quat fromToRotation(glm::vec3 from, glm::vec3 to) {
  const double lf = glm::length(dvec3(from));
  const double lt = glm::length(dvec3(to));
  if (lf == 0.0 || lt == 0.0) return identity();
  const dvec3 f = dvec3(from) / lf;
  const dvec3 t = dvec3(to) / lt;
  const double d = glm::dot(f, t);
  if (d < -1.0 + 1e-12) {
    // Opposite directions: any axis at right angles will do; prefer one in the plane of Y so
    // that turning Z onto -Z is a turn about up.
    dvec3 axis = glm::cross(f, dvec3(1, 0, 0));
    if (glm::dot(axis, axis) < 1e-12) axis = glm::cross(f, dvec3(0, 1, 0));
    axis = glm::normalize(axis);
    return toFloat(dquat(0.0, axis.x, axis.y, axis.z));
  }
  const dvec3 c = glm::cross(f, t);
  return toFloat(normalised(dquat(1.0 + d, c.x, c.y, c.z)));
}

glm::quat lookRotation(glm::vec3 forwardDir, glm::vec3 upDir) {
  const double lf = glm::length(dvec3(forwardDir));
  if (lf == 0.0) return identity();
  const dvec3 f = dvec3(forwardDir) / lf;
  const double lu = glm::length(dvec3(upDir));
  const dvec3 r = lu == 0.0 ? dvec3(0.0) : glm::cross(dvec3(upDir) / lu, f);
  const double lr = glm::length(r);
  if (lr < 1e-6) return fromToRotation(kForward, forwardDir);
  const dvec3 rn = r / lr;
  const dvec3 u = glm::cross(f, rn);
  return toFloat(normalised(glm::quat_cast(glm::dmat3(rn, u, f))));
}

float angle(glm::vec3 a, glm::vec3 b) {
  const dvec3 da(a);
  const dvec3 db(b);
  if (glm::dot(da, da) == 0.0 || glm::dot(db, db) == 0.0) return 0.0f;
  const double c = glm::length(glm::cross(da, db));
  return static_cast<float>(std::atan2(c, glm::dot(da, db)) * kRadToDeg);
}

float angle(glm::quat a, glm::quat b) {
  return static_cast<float>(turnRadians(normalised(toDouble(a)), normalised(toDouble(b))) *
                            kRadToDeg);
}

glm::quat rotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
  const dquat f = normalised(toDouble(from));
  const dquat t = normalised(toDouble(to));
  const double total = turnRadians(f, t) * kRadToDeg;
  const double step = std::max(0.0, static_cast<double>(maxDegrees));
  if (total <= step) return to;
  return toFloat(slerpUnclamped(f, t, step / total));
}

glm::quat slerp(glm::quat a, glm::quat b, float t) {
  const double tc = std::clamp(static_cast<double>(t), 0.0, 1.0);
  return toFloat(slerpUnclamped(normalised(toDouble(a)), normalised(toDouble(b)), tc));
}

float lerp(float a, float b, float t) { return std::lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) {
  return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

float moveTowards(float current, float target, float maxDelta) {
  const float step = std::max(0.0f, maxDelta);
  const float diff = target - current;
  if (std::abs(diff) <= step) return target;
  return current + (diff > 0.0f ? step : -step);
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
  const float step = std::max(0.0f, maxDelta);
  const glm::vec3 diff = target - current;
  const float dist = glm::length(diff);
  if (dist <= step) return target;
  return current + diff * (step / dist);
}

glm::vec3 forward(glm::quat q) { return q * kForward; }
glm::vec3 right(glm::quat q) { return q * kRight; }
glm::vec3 up(glm::quat q) { return q * kUp; }

float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = t - std::floor(t / length) * length;
  // Rounding can give length itself (or a hair below zero) for t just under a multiple.
  if (r >= length) return 0.0f;
  return std::max(r, 0.0f);
}

float deltaAngle(float a, float b) {
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

glm::vec3 transformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale, glm::vec3 point) {
  return position + rotation * (scale * point);
}

glm::vec3 inverseTransformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale,
                                glm::vec3 point) {
  const glm::vec3 local = glm::inverse(rotation) * (point - position);
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = scale[i] == 0.0f ? 0.0f : local[i] / scale[i];
  return out;
}

}  // namespace ft::math
