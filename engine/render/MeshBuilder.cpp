/*
 * Appends solid shapes to the mesh held in out_, placing each one with a matrix. Shapes are worked
 * out in local space around the origin; Vertex moves their corners and normals into the mesh's
 * space, and triangles are handed over with a direction that counts as outward. Shoulder,
 * RoundedRect and GearOutline only produce 2D points, which feed Revolve, or Wall, Prism and Ring.
 * Several shapes note the vertex count first and compute indices from it, so nothing else may
 * append to out_ while such a block is being filled. Indices are 16 bits wide, which limits one
 * mesh to 65536 vertices.
 */
#include "engine/render/MeshBuilder.h"

#include <glm/gtc/constants.hpp>

namespace eng {

// Normals take the inverse transpose of place's 3x3 part, so they stay perpendicular to the
// surface under uneven scaling. That needs an invertible matrix: a scale of zero on an axis has no
// inverse.
uint16_t MeshBuilder::Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, const glm::mat4& place) {
  const glm::vec3 wp(place * glm::vec4(p, 1));
  const glm::mat3 m(place);
  const glm::vec3 wn = glm::normalize(glm::transpose(glm::inverse(m)) * n);
  return out_.AddVertex(wp, wn, uv);
}

void MeshBuilder::Triangle(uint16_t a, uint16_t b, uint16_t c) {
  // Outward is where the corners' normals point on average.
  const auto& v = out_.vertices;
  out_.AddTriangle(a, b, c, v[a].normal + v[b].normal + v[c].normal);
}

// Builds six grids on the box's faces and pushes every grid point out from an inner box by radius.
// Flat parts stay where they are, while edges and corners become round.
void MeshBuilder::RoundedBox(glm::vec3 size, float radius, int steps, const glm::mat4& place) {
  const glm::vec3 h = size * 0.5f;
  // Kept from going negative, since the clamp in surface needs -inner to be no greater than inner.
  const glm::vec3 inner = glm::max(h - radius, glm::vec3(0));
  // Grid coordinates along one axis, from -h to h: round off the inner box's
  // side, then flat across, then round again. tan spaces the round's normals
  // evenly; the face edge (45 degrees) is shared with the next face.
  const auto axis = [&](int a) {
    // With h 0.5, radius 0.1 and steps 2 this gives -0.5, -0.441, -0.4, 0.4, 0.441, 0.5: always 2
    // * steps + 2 values.
    std::vector<float> c;
    for (int k = steps; k >= 1; --k)
      c.push_back(-inner[a] - radius * std::tan(glm::quarter_pi<float>() * float(k) / float(steps)));
    c.push_back(-inner[a]);
    c.push_back(inner[a]);
    for (int k = 1; k <= steps; ++k)
      c.push_back(inner[a] + radius * std::tan(glm::quarter_pi<float>() * float(k) / float(steps)));
    return c;
  };
  const std::vector<float> coords[3] = {axis(0), axis(1), axis(2)};
  // From a point on the box's surface: the point on the rounded surface and its normal.
  const auto surface = [&](glm::vec3 g, glm::vec3 faceNormal, glm::vec3& n) {
    // On an edge with h 0.5 and radius 0.1, g (0.5, 0.5, 0) gives in (0.4, 0.4, 0) and a diagonal
    // normal, so the point lands at (0.471, 0.471, 0). Both faces sharing the edge compute the
    // same point, which closes the seam.
    const glm::vec3 in = glm::clamp(g, -inner, inner);
    const glm::vec3 d = g - in;
    // With radius 0 the point lies on the inner box itself and d has no direction, so the face's
    // normal stands in.
    n = glm::dot(d, d) > 1e-12f ? glm::normalize(d) : faceNormal;
    return in + n * radius;
  };
  for (int axisN = 0; axisN < 3; ++axisN)
    for (float sign : {-1.0f, 1.0f}) {
      const int ua = (axisN + 1) % 3, va = (axisN + 2) % 3;
      glm::vec3 fn(0);
      fn[axisN] = sign;
      const std::vector<float>&us = coords[ua], &vs = coords[va];
      const uint16_t first = uint16_t(out_.vertices.size());
      for (size_t j = 0; j < vs.size(); ++j)
        for (size_t i = 0; i < us.size(); ++i) {
          glm::vec3 g(0);
          g[axisN] = sign * h[axisN];
          // Keeps the point on the face when the last round step comes out beyond h.
          g[ua] = glm::clamp(us[i], -h[ua], h[ua]);
          g[va] = glm::clamp(vs[j], -h[va], h[va]);
          glm::vec3 n;
          const glm::vec3 p = surface(g, fn, n);
          Vertex(p, n, {float(i) / float(us.size() - 1), float(j) / float(vs.size() - 1)}, place);
        }
      const size_t row = us.size();
      for (size_t j = 0; j + 1 < vs.size(); ++j)
        for (size_t i = 0; i + 1 < row; ++i) {
          // Vertices were added row by row with us running fastest, so + 1 steps along ua and +
          // row steps along va.
          const uint16_t a = uint16_t(first + j * row + i), b = uint16_t(a + 1), c = uint16_t(a + row),
                         d = uint16_t(c + 1);
          Triangle(a, b, d);
          Triangle(a, d, c);
        }
    }
}

// Appends a quarter ellipse of steps + 1 points, ordered top to bottom as Revolve expects. For a
// top corner (1, 2) with round (0.2, 0.1) it runs from (0.8, 2) to (1, 1.9); a bottom one starts
// at the outer side and ends on the underside. steps must be at least 1.
void MeshBuilder::Shoulder(std::vector<glm::vec2>& profile, glm::vec2 corner, glm::vec2 round, bool top,
                           int steps) {
  // corner: the profile's outer corner (radius, height); round: how far the round reaches in each.
  for (int k = 0; k <= steps; ++k) {
    const float a = glm::half_pi<float>() * float(k) / float(steps);
    const float t = top ? a : glm::half_pi<float>() - a;
    const glm::vec2 c(corner.x - round.x, top ? corner.y - round.y : corner.y + round.y);
    profile.push_back({c.x + round.x * std::sin(t), c.y + (top ? 1.0f : -1.0f) * round.y * std::cos(t)});
  }
}

// Turns a profile of (radius, height) points around the y axis. It needs at least two points,
// listed from top to bottom, and at least one segment.
void MeshBuilder::Revolve(const std::vector<glm::vec2>& profile, int segments, const glm::mat4& place) {
  // Normals from the profile's slope at each point (averaged between its two sides).
  const size_t n = profile.size();
  std::vector<glm::vec2> normals(n);
  for (size_t i = 0; i < n; ++i) {
    // The end points have one neighbour, so they stand in for the other. Elsewhere d spans both
    // steps, and the longer one weighs more.
    const glm::vec2 prev = profile[i > 0 ? i - 1 : i], next = profile[i + 1 < n ? i + 1 : i];
    const glm::vec2 d = next - prev;
    glm::vec2 nn(-d.y, d.x);  // the profile runs top to bottom: outward is to the right of it
    if (glm::dot(nn, nn) < 1e-12f) nn = {0, 1};
    normals[i] = glm::normalize(nn);
  }
  // The axis ends face straight up and down.
  normals.front() = {0, 1};
  normals.back() = {0, -1};
  const uint16_t first = uint16_t(out_.vertices.size());
  // One column more than there are segments: the last repeats the first's positions with u = 1, so
  // the texture doesn't run backwards across the seam.
  for (int s = 0; s <= segments; ++s) {
    const float u = float(s) / float(segments);
    // Angle 0 exactly, because the sine and cosine of a rounded full turn would leave a hairline
    // gap.
    const float t = s == segments ? 0.0f : u * glm::two_pi<float>();
    const float c = std::cos(t), sn = std::sin(t);
    for (size_t i = 0; i < n; ++i) {
      const glm::vec2 p = profile[i], q = normals[i];
      Vertex({p.x * c, p.y, p.x * sn}, {q.x * c, q.y, q.x * sn}, {u, float(i) / float(n - 1)}, place);
    }
  }
  // Each band faces the way its own profile step does (corner normals mislead at a crease).
  const glm::mat3 toWorld = glm::transpose(glm::inverse(glm::mat3(place)));
  for (int s = 0; s < segments; ++s) {
    // Taken at the middle of the segment. A step straight down, (0, -1), gives (cos t, 0, sin t),
    // pointing away from the axis.
    const float t = (float(s) + 0.5f) / float(segments) * glm::two_pi<float>();
    for (size_t i = 0; i + 1 < n; ++i) {
      const uint16_t a = uint16_t(first + size_t(s) * n + i), b = uint16_t(a + 1), c = uint16_t(a + n),
                     d = uint16_t(c + 1);
      const glm::vec2 step = profile[i + 1] - profile[i];
      const glm::vec3 outward = toWorld * glm::vec3(-step.y * std::cos(t), step.x, -step.y * std::sin(t));
      out_.AddTriangle(a, b, d, outward);
      out_.AddTriangle(a, d, c, outward);
    }
  }
}

// A box whose top slopes from full height at -z to size.y * lowFront at +z.
void MeshBuilder::Wedge(glm::vec3 size, float lowFront, const glm::mat4& place) {
  const glm::vec3 h = size * 0.5f;
  const float top = -h.y + size.y, front = -h.y + size.y * lowFront;
  const glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},  {-h.x, -h.y, h.z},
                          {-h.x, top, -h.z},  {h.x, top, -h.z},  {h.x, front, h.z}, {-h.x, front, h.z}};
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A point inside the solid, halfway between the floor and the slope at z = 0; faces are turned
  // away from it, so the corner order in the table needn't be consistent.
  const glm::vec3 centre(0, (-h.y + (top + front) * 0.5f) * 0.5f, 0);
  for (const auto& f : faces) {
    const glm::vec3 n0 = glm::cross(p[f[1]] - p[f[0]], p[f[2]] - p[f[0]]);
    // With lowFront 0, corners 3 and 7 coincide and the first three corners of side 0, 3, 7, 4
    // span no area; its other half still gives the normal.
    glm::vec3 n =
        glm::normalize(glm::length(n0) > 1e-9f ? n0 : glm::cross(p[f[2]] - p[f[0]], p[f[3]] - p[f[0]]));
    const glm::vec3 mid = (p[f[0]] + p[f[1]] + p[f[2]] + p[f[3]]) * 0.25f;
    if (glm::dot(n, mid - centre) < 0) n = -n;
    uint16_t i[4];
    // Corners aren't shared between faces, which keeps the edges sharp.
    for (int k = 0; k < 4; ++k) i[k] = Vertex(p[f[k]], n, uv[k], place);
    Triangle(i[0], i[1], i[2]);
    Triangle(i[0], i[2], i[3]);
  }
}

namespace {

// The normal of the edge a -> b in the outline's plane, away from the origin.
glm::vec2 EdgeNormal(glm::vec2 a, glm::vec2 b) {
  const glm::vec2 d = b - a;
  glm::vec2 n = glm::normalize(glm::vec2(d.y, -d.x));
  // a + b points at the edge's middle, so the outline may run either way round as long as the
  // origin lies on the inner side of every edge. Neighbouring points must differ, or there is no
  // direction to normalise.
  if (glm::dot(n, a + b) < 0) n = -n;
  return n;
}

}  // namespace

void MeshBuilder::Wall(const std::vector<glm::vec2>& outline, float y0, float y1, bool outward, bool smooth,
                       const glm::mat4& place) {
  const size_t n = outline.size();
  const float sign = outward ? 1.0f : -1.0f;
  const auto edge = [&](size_t i) { return sign * EdgeNormal(outline[i], outline[(i + 1) % n]); };
  if (smooth) {
    // One pair of vertices per point, lit by both edges that meet there.
    const uint16_t first = uint16_t(out_.vertices.size());
    for (size_t i = 0; i < n; ++i) {
      // Adding n before the modulo keeps the unsigned index from wrapping at point 0, whose
      // previous edge is the closing one.
      const glm::vec2 nn = glm::normalize(edge((i + n - 1) % n) + edge(i));
      const glm::vec2 p = outline[i];
      const float u = float(i) / float(n);
      Vertex({p.x, y0, p.y}, {nn.x, 0, nn.y}, {u, 0}, place);
      Vertex({p.x, y1, p.y}, {nn.x, 0, nn.y}, {u, 1}, place);
    }
    for (size_t i = 0; i < n; ++i) {
      const uint16_t a = uint16_t(first + 2 * i), b = uint16_t(a + 1),
                     c = uint16_t(first + 2 * ((i + 1) % n)), d = uint16_t(c + 1);
      Triangle(a, c, d);
      Triangle(a, d, b);
    }
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // Each edge gets four vertices of its own, so the light breaks at the corners.
    const glm::vec2 p = outline[i], q = outline[(i + 1) % n], e = edge(i);
    const glm::vec3 nn(e.x, 0, e.y);
    const uint16_t a = Vertex({p.x, y0, p.y}, nn, {0, 0}, place),
                   b = Vertex({p.x, y1, p.y}, nn, {0, 1}, place),
                   c = Vertex({q.x, y0, q.y}, nn, {1, 0}, place),
                   d = Vertex({q.x, y1, q.y}, nn, {1, 1}, place);
    Triangle(a, c, d);
    Triangle(a, d, b);
  }
}

// Closes a wall with two fans around the y axis, so the outline must be visible from the origin
// throughout. Caps have their own rim vertices because their normals differ from the wall's.
void MeshBuilder::Prism(const std::vector<glm::vec2>& outline, float height, bool smooth,
                        const glm::mat4& place) {
  const float h = height * 0.5f;
  Wall(outline, -h, h, true, smooth, place);
  for (float y : {-h, h}) {
    const glm::vec3 up(0, y > 0 ? 1 : -1, 0);
    const uint16_t centre = Vertex({0, y, 0}, up, {0.5f, 0.5f}, place);
    const uint16_t first = uint16_t(out_.vertices.size());
    // Shifting by 0.5 maps an outline within -0.5..0.5 onto the texture's 0..1.
    for (const glm::vec2 p : outline) Vertex({p.x, y, p.y}, up, p + 0.5f, place);
    for (size_t i = 0; i < outline.size(); ++i)
      Triangle(centre, uint16_t(first + i), uint16_t(first + (i + 1) % outline.size()));
  }
}

// Both outlines need the same number of points, at matching angles: point i of one is joined to
// point i of the other across the caps.
void MeshBuilder::Ring(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner, float height,
                       const glm::mat4& place) {
  const float h = height * 0.5f;
  Wall(outer, -h, h, true, true, place);
  Wall(inner, -h, h, false, true, place);
  const size_t n = outer.size();
  for (float y : {-h, h}) {
    const glm::vec3 up(0, y > 0 ? 1 : -1, 0);
    const uint16_t first = uint16_t(out_.vertices.size());
    for (size_t i = 0; i < n; ++i) {
      Vertex({outer[i].x, y, outer[i].y}, up, outer[i] + 0.5f, place);
      Vertex({inner[i].x, y, inner[i].y}, up, inner[i] + 0.5f, place);
    }
    for (size_t i = 0; i < n; ++i) {
      const uint16_t a = uint16_t(first + 2 * i), b = uint16_t(a + 1),
                     c = uint16_t(first + 2 * ((i + 1) % n)), d = uint16_t(c + 1);
      Triangle(a, c, d);
      Triangle(a, d, b);
    }
  }
}

// Quarter arcs around four inset centres, 4 * (steps + 1) points in all; the straight sides are
// simply the gaps between arcs. For size (1, 0.6) and radius 0.1 the first arc runs from (0.5,
// 0.2) to (0.4, 0.3), and the next starts at (-0.4, 0.3).
std::vector<glm::vec2> MeshBuilder::RoundedRect(glm::vec2 size, float radius, int steps) {
  const glm::vec2 inner = size * 0.5f - radius;
  const glm::vec2 corners[4] = {
      {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
  std::vector<glm::vec2> out;
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k <= steps; ++k) {
      const float a = glm::half_pi<float>() * (float(c) + float(k) / float(steps));
      out.push_back(corners[c] + radius * glm::vec2(std::cos(a), std::sin(a)));
    }
  return out;
}

std::vector<glm::vec2> MeshBuilder::GearOutline(int teeth, float root, float tip) {
  // Each tooth narrows toward its tip, so it reads as a tooth and not a block.
  const float period = glm::two_pi<float>() / float(teeth);
  std::vector<glm::vec2> out;
  for (int k = 0; k < teeth; ++k) {
    const float mid = period * float(k);
    // Offsets are shares of a period: 0.6 wide at the root, 0.3 at the tip, leaving 0.4 as the
    // gap. With 8 teeth a period is 45 degrees, so the root points sit 13.5 degrees either side of
    // the tooth's middle.
    const float radius[5] = {root, tip, tip, tip, root}, at[5] = {-0.3f, -0.15f, 0, 0.15f, 0.3f};
    for (int i = 0; i < 5; ++i)
      out.push_back(radius[i] * glm::vec2(std::cos(mid + at[i] * period), std::sin(mid + at[i] * period)));
  }
  return out;
}

}  // namespace eng
