#include "engine/render/MeshData.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"

namespace eng {

namespace {

// A post's profile for Revolve, from the ball on top down to the foot on the
// ground: a ball, a thin shaft, a flared foot; height from top to foot.
std::vector<glm::vec2> PostProfile(float top, float height) {
  std::vector<glm::vec2> p;
  const glm::vec2 ball(0, top - 0.15f);
  for (int k = 0; k <= 4; ++k) {
    const float a = 2.5f * float(k) / 4.0f;  // from the top round to where the shaft meets it
    p.push_back(ball + 0.15f * glm::vec2(std::sin(a), std::cos(a)));
  }
  p.front() = {0, top};
  const float foot = top - height;
  p.insert(p.end(),
           {{0.08f, top - 0.4f}, {0.08f, foot + 0.22f}, {0.15f, foot + 0.12f}, {0.15f, foot}, {0, foot}});
  return p;
}

}  // namespace

bool MeshData::HasLowDetail(PrimitiveMesh mesh) {
  switch (mesh) {
    case PrimitiveMesh::Cylinder:
    case PrimitiveMesh::Sphere:
    case PrimitiveMesh::RoundedCube:
    case PrimitiveMesh::Wheel:
    case PrimitiveMesh::Coin:
      return true;
    default:
      return false;
  }
}

MeshData MeshData::Build(PrimitiveMesh mesh, bool lowDetail) {
  MeshData m;
  // Low detail: a quarter of the corners or fewer. Twelve segments keep the
  // round shapes touching their box on all four sides.
  const int segments = lowDetail ? 12 : 20, steps = lowDetail ? 1 : 3;
  switch (mesh) {
    case PrimitiveMesh::Cube:
      m.BuildCube();
      break;
    case PrimitiveMesh::Cylinder:
      m.BuildCylinder(lowDetail ? 12 : 32);
      break;
    case PrimitiveMesh::Sphere:
      if (lowDetail)
        m.BuildSphere(12, 6);
      else
        m.BuildSphere(32, 16);
      break;
    case PrimitiveMesh::Plane:
      m.BuildPlane();
      break;
    case PrimitiveMesh::Quad:
      m.BuildQuad();
      break;
    case PrimitiveMesh::RoundedCube:
      // Two steps per round: lit per corner, more adds vertices, not looks.
      MeshBuilder(m).RoundedBox(glm::vec3(1), 0.14f, lowDetail ? 1 : 2);
      break;
    case PrimitiveMesh::Wheel: {
      std::vector<glm::vec2> p{{0, 1}};
      MeshBuilder::Shoulder(p, {0.5f, 1}, {0.14f, 0.5f}, true, steps);
      MeshBuilder::Shoulder(p, {0.5f, -1}, {0.14f, 0.5f}, false, steps);
      p.push_back({0, -1});
      MeshBuilder(m).Revolve(p, segments);
      break;
    }
    case PrimitiveMesh::Coin: {
      // Sunk faces inside a rounded rim: the rim catches the light as it spins.
      std::vector<glm::vec2> p{{0, 0.55f}, {0.34f, 0.55f}};
      MeshBuilder::Shoulder(p, {0.5f, 1}, {0.12f, 0.45f}, true, steps);
      MeshBuilder::Shoulder(p, {0.5f, -1}, {0.12f, 0.45f}, false, steps);
      p.insert(p.end(), {{0.34f, -0.55f}, {0, -0.55f}});
      MeshBuilder(m).Revolve(p, segments);
      break;
    }
    case PrimitiveMesh::Wedge:
      MeshBuilder(m).Wedge(glm::vec3(1), 0.2f);
      break;
    case PrimitiveMesh::GatePanel: {
      // Built lying in x-z and stood up to face -z. The sheet tucks under the
      // frame so no gap shows at its edge; two steps per corner keep it cheap.
      const glm::mat4 up = glm::rotate(glm::mat4(1), glm::half_pi<float>(), glm::vec3(1, 0, 0));
      MeshBuilder b(m);
      b.Prism(MeshBuilder::RoundedRect({0.94f, 0.94f}, 0.05f, 2), 0.3f, true, up);
      m.secondPart = m.indices.size();
      b.Ring(MeshBuilder::RoundedRect({1, 1}, 0.08f, 2), MeshBuilder::RoundedRect({0.9f, 0.9f}, 0.03f, 2), 1,
             up);
      break;
    }
    case PrimitiveMesh::GatePost:
      MeshBuilder(m).Revolve(PostProfile(1.6f, 3.2f), 12);
      break;
    case PrimitiveMesh::Gear: {
      // Eight teeth round a hub that stands out on both faces.
      MeshBuilder b(m);
      b.Prism(MeshBuilder::GearOutline(8, 0.37f, 0.5f), 1.2f, false);
      b.Revolve({{0, 1}, {0.17f, 1}, {0.17f, -1}, {0, -1}}, 10);
      break;
    }
    case PrimitiveMesh::Housing: {
      // A barrel between two collars and a band round its middle.
      std::vector<glm::vec2> p{{0, 1}};
      MeshBuilder::Shoulder(p, {0.5f, 1}, {0.06f, 0.06f}, true, 2);
      p.insert(p.end(), {{0.5f, 0.8f},
                         {0.42f, 0.74f},
                         {0.42f, 0.1f},
                         {0.46f, 0.06f},
                         {0.46f, -0.06f},
                         {0.42f, -0.1f},
                         {0.42f, -0.74f},
                         {0.5f, -0.8f}});
      MeshBuilder::Shoulder(p, {0.5f, -1}, {0.06f, 0.06f}, false, 2);
      p.push_back({0, -1});
      MeshBuilder(m).Revolve(p, 16);
      break;
    }
    case PrimitiveMesh::Banner: {
      // Stood up to face -z like a gate panel; slim, so it hides the car behind
      // it no longer than a plain bar did. The posts run up inside the frame's
      // ends to balls just above it, clear of the opening.
      const glm::mat4 up = glm::rotate(glm::mat4(1), glm::half_pi<float>(), glm::vec3(1, 0, 0));
      MeshBuilder b(m);
      b.Ring(MeshBuilder::RoundedRect({9.2f, 0.9f}, 0.12f, 2),
             MeshBuilder::RoundedRect({8.92f, 0.62f}, 0.05f, 2), 0.3f, up);
      for (float x : {-4.54f, 4.54f})
        b.Revolve(PostProfile(0.75f, 4.25f), 12, glm::translate(glm::mat4(1), glm::vec3(x, 0, 0)));
      break;
    }
  }
  return m;
}

uint16_t MeshData::AddVertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  vertices.push_back({p, n, uv});
  return uint16_t(vertices.size() - 1);
}

void MeshData::AddTriangle(uint16_t a, uint16_t b, uint16_t c, glm::vec3 outward) {
  const glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
  const glm::vec3 n = glm::cross(pb - pa, pc - pa);
  if (glm::dot(n, n) < 1e-12f) return;
  if (glm::dot(n, outward) < 0) std::swap(b, c);
  indices.insert(indices.end(), {a, b, c});
}

void MeshData::AddQuad(const glm::vec3 (&p)[4], glm::vec3 n, const glm::vec2 (&uv)[4]) {
  uint16_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = AddVertex(p[k], n, uv[k]);
  AddTriangle(i[0], i[1], i[2], n);
  AddTriangle(i[0], i[2], i[3], n);
}

void MeshData::BuildCube() {
  // Per face: its normal and two axes along the face, so each face gets its own
  // vertices (hard edges) and uvs that run left to right, bottom to top.
  struct Face {
    glm::vec3 n, u, v;
  };
  const Face faces[] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const Face& f : faces) {
    // The top comes last: a second material paints it (a roof over the sides).
    if (f.n.y > 0) secondPart = indices.size();
    const glm::vec3 c = f.n * 0.5f, u = f.u * 0.5f, v = f.v * 0.5f;
    const glm::vec3 p[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    AddQuad(p, f.n, uv);
  }
}

void MeshData::BuildSphere(int segments, int rings) {
  const float r = 0.5f;
  const uint16_t base = uint16_t(vertices.size());
  for (int y = 0; y <= rings; ++y) {
    const float v = float(y) / float(rings);
    const float phi = v * glm::pi<float>();
    // Exact poles: every vertex of the end rows is the same point.
    const float ring = (y == 0 || y == rings) ? 0.0f : std::sin(phi);
    const float height = y == 0 ? -1.0f : y == rings ? 1.0f : -std::cos(phi);
    for (int x = 0; x <= segments; ++x) {
      const float u = float(x) / float(segments);
      // The seam column repeats the first exactly (its own uv), so no crack opens there.
      const float theta = x == segments ? 0.0f : u * glm::two_pi<float>();
      const glm::vec3 n(ring * std::cos(theta), height, ring * std::sin(theta));
      AddVertex(n * r, n, {u, v});
    }
  }
  const int row = segments + 1;
  for (int y = 0; y < rings; ++y)
    for (int x = 0; x < segments; ++x) {
      const uint16_t a = uint16_t(base + y * row + x), b = uint16_t(a + 1), c = uint16_t(a + row),
                     d = uint16_t(c + 1);
      const glm::vec3 out = vertices[a].normal + vertices[b].normal + vertices[c].normal + vertices[d].normal;
      AddTriangle(a, b, d, out);
      AddTriangle(a, d, c, out);
    }
}

void MeshData::BuildCylinder(int segments) {
  const float r = 0.5f, h = 1.0f;
  const uint16_t base = uint16_t(vertices.size());
  for (int x = 0; x <= segments; ++x) {
    const float u = float(x) / float(segments);
    const float t = x == segments ? 0.0f : u * glm::two_pi<float>();
    const glm::vec3 n(std::cos(t), 0, std::sin(t));
    AddVertex(n * r + glm::vec3(0, -h, 0), n, {u, 0});
    AddVertex(n * r + glm::vec3(0, h, 0), n, {u, 1});
  }
  for (int x = 0; x < segments; ++x) {
    const uint16_t a = uint16_t(base + 2 * x), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
    const glm::vec3 out = vertices[a].normal + vertices[c].normal;
    AddTriangle(a, c, d, out);
    AddTriangle(a, d, b, out);
  }
  for (float y : {-h, h}) {
    const glm::vec3 n(0, y > 0 ? 1 : -1, 0);
    const uint16_t centre = AddVertex({0, y, 0}, n, {0.5f, 0.5f});
    const uint16_t first = uint16_t(vertices.size());
    for (int x = 0; x <= segments; ++x) {
      const float t = x == segments ? 0.0f : float(x) / float(segments) * glm::two_pi<float>();
      AddVertex({std::cos(t) * r, y, std::sin(t) * r}, n,
                {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    for (int x = 0; x < segments; ++x) AddTriangle(centre, uint16_t(first + x), uint16_t(first + x + 1), n);
  }
}

void MeshData::BuildPlane() {
  const glm::vec3 p[4] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  AddQuad(p, {0, 1, 0}, uv);
}

void MeshData::BuildQuad() {
  const glm::vec3 p[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  AddQuad(p, {0, 0, -1}, uv);
}

}  // namespace eng
