/*
 * Holds the buffers of a run-time mesh and bumps the version on each change of content; Reserve
 * changes only capacity, so it leaves the version alone.
 */
#include "engine/core/render/Mesh.h"

namespace engine {

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  normals_.clear();
  ++version_;
}

void Mesh::Reserve(size_t vertexCount, size_t triangleIndexCount) {
  vertices_.reserve(vertexCount);
  normals_.reserve(vertexCount);
  triangles_.reserve(triangleIndexCount);
}

void Mesh::SetVertices(std::span<const Vec3> vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  normals_.clear();
  ++version_;
}

void Mesh::SetTriangles(std::span<const int> triangles) {
  triangles_.assign(triangles.begin(), triangles.end());
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vec3(0.0f));
  const int n = static_cast<int>(vertices_.size());
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Indices may arrive before their vertices, so a bad triangle is skipped here.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    // Left unnormalised: its length is twice the triangle's area, which gives the weighting.
    const Vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += face;
    normals_[b] += face;
    normals_[c] += face;
  }
  for (auto& v : normals_) {
    const float len = glm::length(v);
    // Unused vertices, or ones whose faces cancel out, would divide by zero.
    v = len > 1e-12f ? v / len : kUp;
  }
  ++version_;
}

}  // namespace engine
