#pragma once
// A mesh built at run time: vertices, triangles (three indices each) and normals. Game code fills it and
// hands it to a MeshFilter; the renderer re-uploads it whenever Version() moves.
//
// Winding follows the world's rule (clockwise seen from the front, cross(b - a,
// c - a) along the normal); runtime meshes are drawn double-sided by default,
// so a fan built in the x-y plane and laid flat shows from above whichever way it winds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh {
 public:
  // Drops vertices, triangles and normals; the storage is kept, so rebuilding a mesh of the same or a
  // smaller size allocates nothing.
  void Clear();
  // Makes room for a mesh of this size up front (a mesh rebuilt while it grows).
  void Reserve(size_t vertexCount, size_t triangleIndexCount);
  // Replaces the vertices; normals are dropped until RecalculateNormals.
  void SetVertices(std::span<const Vec3> vertices);
  // Replaces the triangles. Indices past the vertex count are kept but never drawn.
  void SetTriangles(std::span<const int> triangles);
  // Smooth normals from the triangles (area-weighted face normals, cross(b - a, c - a)).
  void RecalculateNormals();

  const std::vector<Vec3>& Vertices() const { return vertices_; }
  const std::vector<int>& Triangles() const { return triangles_; }
  const std::vector<Vec3>& Normals() const { return normals_; }
  int VertexCount() const { return static_cast<int>(vertices_.size()); }
  uint32_t Version() const { return version_; }

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vec3> normals_;
  uint32_t version_ = 1;
};

}  // namespace engine
