#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/world/MeshRenderer.h"

namespace eng {

// Vertices and triangles of a built-in mesh, on the CPU. Every triangle
// (a, b, c) has cross(b - a, c - a) along its outward normal; the renderer
// sets the front face to match the camera's mirrored view.
class MeshData {
 public:
  struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
  };

  // lowDetail: the same shape with fewer corners, for copies that stand small
  // on screen (vertices are shaded on the drawing thread of a software GL).
  [[nodiscard]] static MeshData Build(PrimitiveMesh mesh, bool lowDetail = false);
  // Whether lowDetail builds a cheaper mesh than the full one.
  [[nodiscard]] static bool HasLowDetail(PrimitiveMesh mesh);

  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  // Where the second material slot's part begins in `indices` (a cube's top
  // face); 0 when the mesh is one part.
  size_t secondPart = 0;

 private:
  friend class MeshBuilder;
  // Adds the triangle wound so that it faces along `outward`; a degenerate one is dropped.
  void AddTriangle(uint16_t a, uint16_t b, uint16_t c, glm::vec3 outward);
  uint16_t AddVertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv);
  void AddQuad(const glm::vec3 (&p)[4], glm::vec3 n, const glm::vec2 (&uv)[4]);
  void BuildCube();
  void BuildSphere(int segments, int rings);
  void BuildCylinder(int segments);
  void BuildPlane();
  void BuildQuad();
};

}  // namespace eng
