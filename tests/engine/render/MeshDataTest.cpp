#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "engine/render/MeshData.h"

// The renderer culls by winding: a triangle turned the wrong way vanishes from
// the front and shows from inside. Every triangle must face away from the
// mesh (for the flat ones: along their one normal; a closed shape that is not
// convex is wound one way throughout and encloses a positive volume), the
// closed shapes must have no holes, and the rounder meshes must fill the size
// of the one they replace. The low-detail variants keep all of that with
// well under half the corners.
TEST(MeshData, EveryTriangleFacesOutward) {
  struct Case {
    eng::PrimitiveMesh mesh;
    glm::vec3 min, max;
    bool closed;
    bool convex = true;
  };
  const Case cases[] = {
      {eng::PrimitiveMesh::Cube, glm::vec3(-0.5f), glm::vec3(0.5f), true},
      {eng::PrimitiveMesh::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), true},
      {eng::PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {eng::PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}, false},
      {eng::PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
      {eng::PrimitiveMesh::RoundedCube, glm::vec3(-0.5f), glm::vec3(0.5f), true},
      {eng::PrimitiveMesh::Wheel, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {eng::PrimitiveMesh::Coin, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, false},
      {eng::PrimitiveMesh::Wedge, glm::vec3(-0.5f), glm::vec3(0.5f), true},
      {eng::PrimitiveMesh::GatePanel, glm::vec3(-0.5f), glm::vec3(0.5f), true, false},
      {eng::PrimitiveMesh::GatePost, {-0.15f, -1.6f, -0.15f}, {0.15f, 1.6f, 0.15f}, true, false},
      {eng::PrimitiveMesh::Gear, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, false},
      {eng::PrimitiveMesh::Housing, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, false},
      {eng::PrimitiveMesh::Banner, {-4.69f, -3.5f, -0.15f}, {4.69f, 0.75f, 0.15f}, true, false},
  };
  for (const Case& c : cases)
    for (const bool low : {false, true}) {
      if (low && !eng::MeshData::HasLowDetail(c.mesh)) continue;
      SCOPED_TRACE(testing::Message() << "mesh " << int(c.mesh) << (low ? " low detail" : ""));
      const eng::MeshData m = eng::MeshData::Build(c.mesh, low);
      if (low) {
        EXPECT_LT(m.vertices.size() * 2, eng::MeshData::Build(c.mesh).vertices.size()) << "not cheaper";
      }
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      }
      EXPECT_LT(glm::length(lo - c.min), 1e-4f);
      EXPECT_LT(glm::length(hi - c.max), 1e-4f);

      std::map<std::array<float, 6>, int> edges;  // directed edges by position, for the hole check
      float volume = 0;                           // signed: positive when the triangles face out
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                        d = m.vertices[m.indices[i + 2]].position;
        const glm::vec3 n = glm::cross(b - a, d - a);
        const glm::vec3 centroid = (a + b + d) / 3.0f;
        volume += glm::dot(a, glm::cross(b, d)) / 6;
        const glm::vec3 outward = c.closed ? centroid : m.vertices[m.indices[i]].normal;
        if (c.convex) {
          ASSERT_GT(glm::dot(n, outward), 0) << "triangle " << i / 3 << " faces inward";
        }
        const glm::vec3 corner[3] = {a, b, d};
        for (int k = 0; k < 3; ++k) {
          const glm::vec3 p = corner[k], q = corner[(k + 1) % 3];
          ++edges[{p.x, p.y, p.z, q.x, q.y, q.z}];
        }
      }
      if (!c.closed) continue;
      // Closed and consistently wound: each edge is met once in each direction.
      for (const auto& [e, count] : edges) {
        const auto back = edges.find({e[3], e[4], e[5], e[0], e[1], e[2]});
        ASSERT_TRUE(back != edges.end() && back->second == count) << "open or inconsistent edge";
      }
      EXPECT_GT(volume, 0) << "wound inside out";
    }
}

// A gate's code paints material slot 0 good or bad; that must be the see-through
// sheet, the first part, and the frame round it the second part.
TEST(MeshData, GatePanelSheetIsTheFirstPartInsideItsFrame) {
  const eng::MeshData m = eng::MeshData::Build(eng::PrimitiveMesh::GatePanel);
  ASSERT_GT(m.secondPart, 0u);
  ASSERT_LT(m.secondPart, m.indices.size());
  const auto bounds = [&](size_t from, size_t to) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = from; i < to; ++i) {
      lo = glm::min(lo, m.vertices[m.indices[i]].position);
      hi = glm::max(hi, m.vertices[m.indices[i]].position);
    }
    return std::pair{lo, hi};
  };
  const auto [sheetLo, sheetHi] = bounds(0, m.secondPart);
  const auto [frameLo, frameHi] = bounds(m.secondPart, m.indices.size());
  // The sheet spans most of the face but stays inside the frame and thinner than it.
  EXPECT_GT(sheetHi.x - sheetLo.x, 0.8f);
  EXPECT_GT(sheetHi.y - sheetLo.y, 0.8f);
  EXPECT_LT(sheetHi.z - sheetLo.z, frameHi.z - frameLo.z);
  EXPECT_TRUE(glm::all(glm::greaterThan(sheetLo, frameLo)) && glm::all(glm::lessThan(sheetHi, frameHi)));
}

// Content fills a banner's opening with a board (a cube) and its chequer: no
// part of the frame or the posts may cross into it and cut the board's face.
TEST(MeshData, BannerOpeningIsClearForItsBoard) {
  const eng::MeshData m = eng::MeshData::Build(eng::PrimitiveMesh::Banner);
  ASSERT_FALSE(m.indices.empty());
  // The opening without its rounded corners.
  const glm::vec2 open(4.4f, 0.26f);
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (size_t k = 0; k < 3; ++k) {
      lo = glm::min(lo, glm::vec2(m.vertices[m.indices[i + k]].position));
      hi = glm::max(hi, glm::vec2(m.vertices[m.indices[i + k]].position));
    }
    ASSERT_FALSE(glm::all(glm::lessThan(lo, open)) && glm::all(glm::greaterThan(hi, -open)))
        << "triangle " << i / 3 << " crosses the opening";
  }
}
