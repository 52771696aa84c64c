#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/MeshData.h"

namespace eng {

// Builds the rounder meshes from a few shapes, each placed by a matrix and
// merged into one mesh, so a model costs one draw per batch however many
// shapes make it. Triangles face outward as MeshData promises; shapes that
// meet are each closed on their own.
class MeshBuilder {
 public:
  explicit MeshBuilder(MeshData& out) : out_(out) {}

  // A box of the given size about the origin whose edges and corners are
  // rounded with the given radius (flat faces between), steps per quarter round.
  void RoundedBox(glm::vec3 size, float radius, int steps, const glm::mat4& place = glm::mat4(1));
  // A solid of revolution about y: profile points (radius, height) from the
  // top centre to the bottom centre, both ends on the axis.
  void Revolve(const std::vector<glm::vec2>& profile, int segments, const glm::mat4& place = glm::mat4(1));
  // A ramp: full height at -z, down to lowFront (0..1 of the height) at +z.
  void Wedge(glm::vec3 size, float lowFront, const glm::mat4& place = glm::mat4(1));
  // An outline (x, z points in order round the origin, every edge in sight of
  // it) pushed along y from -height/2 to height/2, with flat ends. Smooth walls
  // share normals between edges (a rounded rectangle); hard ones keep each
  // edge's own (a gear's teeth).
  void Prism(const std::vector<glm::vec2>& outline, float height, bool smooth,
             const glm::mat4& place = glm::mat4(1));
  // The band between an outer and an inner outline of as many points, pushed
  // along y like Prism: a frame round a hole.
  void Ring(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner, float height,
            const glm::mat4& place = glm::mat4(1));

  // A rectangle about the origin with rounded corners, steps per corner; the
  // same size and steps always give as many points, in the same order.
  static std::vector<glm::vec2> RoundedRect(glm::vec2 size, float radius, int steps);
  // A gear's outline: teeth from the root radius out to the tip radius.
  static std::vector<glm::vec2> GearOutline(int teeth, float root, float tip);

  // A quarter ellipse from (radius - r, top) round to (radius, top - h), for profiles.
  static void Shoulder(std::vector<glm::vec2>& profile, glm::vec2 corner, glm::vec2 round, bool top,
                       int steps);

 private:
  uint16_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, const glm::mat4& place);
  void Triangle(uint16_t a, uint16_t b, uint16_t c);
  // The side of an outline between two heights, facing away from the origin or toward it.
  void Wall(const std::vector<glm::vec2>& outline, float y0, float y1, bool outward, bool smooth,
            const glm::mat4& place);

  MeshData& out_;
};

}  // namespace eng
