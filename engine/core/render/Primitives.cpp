/*
 * Builds unit-sized meshes around the origin for the primitive kinds, and gives their names and
 * bounding radii. BuildPrimitive picks the pieces (sphere bands, walls, discs), a Builder gathers
 * their vertices and indices, and Finish settles the winding last. The pieces can therefore list
 * corners in either order, as long as their normals point outwards. PrimitiveBoundingRadius
 * repeats the sizes used here as constants, so a change of shape must be made in both places.
 */
#include "engine/core/render/Primitives.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine {
namespace {

struct Builder {
  MeshData mesh;
  int kAround = 12;  // segments around the y axis

  uint32_t Vertex(glm::vec3 p, glm::vec3 n) {
    // Normals may come in at any length except zero; Wall relies on this for its tilted ones.
    mesh.vertices.push_back({p, glm::normalize(n)});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A flat disc (cap) at height y with radius r facing ny (+1 up, -1 down).
  void Disc(float y, float r, float ny) {
    const glm::vec3 n(0.0f, ny, 0.0f);
    const uint32_t centre = Vertex({0.0f, y, 0.0f}, n);
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i < kAround; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / kAround;
      Vertex({r * std::cos(a), y, r * std::sin(a)}, n);
    }
    // The modulo joins the last segment to the first rim vertex, which works because all disc
    // vertices share one normal.
    for (int i = 0; i < kAround; ++i) Triangle(centre, first + i, first + (i + 1) % kAround);
  }

  // A band of latitude rings of a sphere of radius r centred at (0, yOffset,
  // 0), from polar angle theta0 to theta1 (0 = top), with `rings` subdivisions; smooth normals.
  void SphereBand(float r, float yOffset, float theta0, float theta1, int rings) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= rings; ++j) {
      const float t = theta0 + (theta1 - theta0) * static_cast<float>(j) / rings;
      // One vertex more than there are segments: the seam column is doubled, so with 12 segments a
      // row holds 13 and the quads need no wrap-around.
      for (int i = 0; i <= kAround; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / kAround;
        const glm::vec3 n(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
        Vertex(n * r + glm::vec3(0.0f, yOffset, 0.0f), n);
      }
    }
    const uint32_t row = kAround + 1;
    for (int j = 0; j < rings; ++j)
      for (int i = 0; i < kAround; ++i) {
        const uint32_t a = first + j * row + i;
        // At a pole the whole row falls on one point, so one triangle of each quad there has no
        // area.
        Quad(a, a + 1, a + row + 1, a + row);
      }
  }

  // Open side wall between two heights with radii r0 (at y0) and r1 (at y1).
  void Wall(float y0, float r0, float y1, float r1) {
    const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    // The heights must differ. For the cone this is (0.5 - 0) / 1 = 0.5, so normals lean upwards;
    // equal radii give 0 and level normals.
    const float slope = (r0 - r1) / (y1 - y0);  // normal tilt for cones
    for (int i = 0; i <= kAround; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / kAround;
      const glm::vec3 n(std::cos(a), slope, std::sin(a));
      Vertex({r0 * std::cos(a), y0, r0 * std::sin(a)}, n);
      Vertex({r1 * std::cos(a), y1, r1 * std::sin(a)}, n);
    }
    for (int i = 0; i < kAround; ++i) {
      // Vertices come in pairs, bottom then top, so a and a + 1 are one edge of the wall and a + 2
      // and a + 3 the next.
      const uint32_t a = first + 2 * i;
      Quad(a, a + 1, a + 3, a + 2);
    }
  }

  // Make every triangle face the way its vertex normals say (the winding rule above).
  MeshData Finish() {
    auto& v = mesh.vertices;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      uint32_t& a = mesh.indices[t];
      uint32_t& b = mesh.indices[t + 1];
      uint32_t& c = mesh.indices[t + 2];
      const glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
      const glm::vec3 n = v[a].normal + v[b].normal + v[c].normal;
      // Swapping two corners reverses the winding. Triangles without area give 0 and stay as they
      // are.
      if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    }
    return std::move(mesh);
  }
};

// Each face has its own four vertices, 24 in all, because shared corners would need one normal for
// three faces and lose the hard edges.
MeshData BuildBox() {
  Builder b;
  for (int axis = 0; axis < 3; ++axis)
    for (float s : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = s;
      // The two axes that span the face, taken in cyclic order: for y (1) they are z (2) and x
      // (0).
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      uint32_t idx[4];
      const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
      for (int k = 0; k < 4; ++k) {
        glm::vec3 p(0.0f);
        p[axis] = 0.5f * s;
        p[u] = corners[k][0];
        p[w] = corners[k][1];
        idx[k] = b.Vertex(p, n);
      }
      b.Quad(idx[0], idx[1], idx[2], idx[3]);
    }
  return b.Finish();
}

MeshData BuildRing() {
  Builder b;
  constexpr int kSegments = 32;
  // The flat band between radii 0.4 and 0.5 is built twice, facing up and down, since one vertex
  // cannot hold both normals.
  for (float ny : {1.0f, -1.0f}) {
    const uint32_t first = static_cast<uint32_t>(b.mesh.vertices.size());
    for (int i = 0; i <= kSegments; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i) / kSegments;
      const glm::vec3 d(std::cos(a), 0.0f, std::sin(a));
      b.Vertex(d * 0.5f, {0.0f, ny, 0.0f});
      b.Vertex(d * 0.4f, {0.0f, ny, 0.0f});
    }
    for (int i = 0; i < kSegments; ++i) {
      const uint32_t a = first + 2 * i;
      b.Quad(a, a + 1, a + 3, a + 2);
    }
  }
  return b.Finish();
}

}  // namespace

MeshData BuildPrimitive(Primitive kind, PrimitiveDetail detail) {
  // Full: low-poly but round enough up close. Coarse: for shadow maps, where only the outline
  // matters and the software renderer pays for every vertex.
  const bool full = detail == PrimitiveDetail::Full;
  Builder b;
  // A full sphere has 9 rows of 13, or 117 vertices; a coarse one has 5 rows of 7, or 35. Box and
  // ring ignore the detail.
  b.kAround = full ? 12 : 6;
  const int rings = full ? 8 : 4;
  switch (kind) {
    case Primitive::Box:
      return BuildBox();
    case Primitive::Sphere:
      b.SphereBand(0.5f, 0.0f, 0.0f, glm::pi<float>(), rings);
      break;
    case Primitive::Hemisphere:
      b.SphereBand(0.5f, 0.0f, 0.0f, glm::half_pi<float>(), rings / 2);
      b.Disc(0.0f, 0.5f, -1.0f);
      break;
    case Primitive::Cylinder:
      b.Wall(-0.5f, 0.5f, 0.5f, 0.5f);
      b.Disc(0.5f, 0.5f, 1.0f);
      b.Disc(-0.5f, 0.5f, -1.0f);
      break;
    case Primitive::Capsule:
      // The caps are centred at the wall's ends, so the capsule is 2 high at scale 1, twice the
      // height of the cylinder. Each cap gets 3 rings at full detail and 1 at coarse.
      b.SphereBand(0.5f, 0.5f, 0.0f, glm::half_pi<float>(), rings / 2 - 1);
      b.Wall(-0.5f, 0.5f, 0.5f, 0.5f);
      b.SphereBand(0.5f, -0.5f, glm::half_pi<float>(), glm::pi<float>(), rings / 2 - 1);
      break;
    case Primitive::Cone:
      // The tip is a ring of vertices at one point, so each side keeps its own normal there.
      b.Wall(-0.5f, 0.5f, 0.5f, 0.0f);
      b.Disc(-0.5f, 0.5f, -1.0f);
      break;
    case Primitive::Plane: {
      const glm::vec3 up(0.0f, 1.0f, 0.0f);
      b.Quad(b.Vertex({-0.5f, 0.0f, -0.5f}, up), b.Vertex({-0.5f, 0.0f, 0.5f}, up),
             b.Vertex({0.5f, 0.0f, 0.5f}, up), b.Vertex({0.5f, 0.0f, -0.5f}, up));
      break;
    }
    case Primitive::Ring:
      return BuildRing();
  }
  return b.Finish();
}

// Farthest distance from the origin at scale 1: half the diagonal for the box, sqrt(0.5 * 0.5 +
// 0.5 * 0.5) for cylinder, cone and plane, and 0.5 + 0.5 for the capsule.
float PrimitiveBoundingRadius(Primitive kind) {
  switch (kind) {
    case Primitive::Box:
      return 0.8660254f;
    case Primitive::Sphere:
    case Primitive::Hemisphere:
    case Primitive::Ring:
      return 0.5f;
    case Primitive::Cylinder:
    case Primitive::Cone:
    case Primitive::Plane:
      return 0.70710678f;
    case Primitive::Capsule:
      return 1.0f;
  }
  return 1.0f;
}

namespace {
// Indexed by the enum's value in both directions, so the order must follow Primitive.
constexpr std::array<std::string_view, kPrimitiveCount> kNames = {
    "box", "sphere", "hemisphere", "cylinder", "capsule", "cone", "plane", "ring"};
}

std::optional<Primitive> PrimitiveFromName(std::string_view name) {
  for (int i = 0; i < kPrimitiveCount; ++i)
    if (kNames[i] == name) return static_cast<Primitive>(i);
  return std::nullopt;
}

// No range check: kind must be one of the named primitives.
std::string_view PrimitiveName(Primitive kind) { return kNames[static_cast<int>(kind)]; }

}  // namespace engine
