/*
 * Copies a mesh into GPU buffers once and draws all of it or one of its two parts. Upload records
 * the buffers and vertex layout in a vertex array, so drawing needs only that array bound; Range
 * turns a part number into a span of indices for both draw calls.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>

#include "engine/render/Gl.h"
#include "engine/render/ShaderProgram.h"

namespace eng {

GpuMesh::~GpuMesh() {
  // Nothing to free if Upload never ran, and nothing to call if the GL functions were never
  // loaded.
  if (!vao_ || !gl::DeleteVertexArrays) return;
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteBuffers(1, &vbo_);
  gl::DeleteBuffers(1, &ibo_);
}

void GpuMesh::Upload(const MeshData& data) {
  using V = MeshData::Vertex;
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::GenBuffers(1, &ibo_);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(V)), data.vertices.data(),
                 GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it must be bound here and still be bound when
  // drawing.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(ShaderProgram::kPosition);
  gl::VertexAttribPointer(ShaderProgram::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, position)));
  gl::EnableVertexAttribArray(ShaderProgram::kNormal);
  gl::VertexAttribPointer(ShaderProgram::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, normal)));
  gl::EnableVertexAttribArray(ShaderProgram::kUv);
  gl::VertexAttribPointer(ShaderProgram::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<void*>(offsetof(V, uv)));
  gl::BindVertexArray(0);
  indexCount_ = int(data.indices.size());
  secondPart_ = int(data.secondPart);
}

// With 36 indices and a second part at 24, part 0 gives 0 and 24, part 1 gives 24 and 12, and -1
// gives 0 and 36.
void GpuMesh::Range(int part, int& first, int& count) const {
  first = 0;
  count = indexCount_;
  if (part == 0 && secondPart_ > 0) count = secondPart_;
  if (part == 1) {
    first = secondPart_;
    count = indexCount_ - secondPart_;
  }
}

void GpuMesh::DrawInstanced(int part, int instances) const {
  int first = 0, count = 0;
  Range(part, first, count);
  // The offset is in bytes: first index 24 starts at byte 48.
  gl::DrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                            reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint16_t)), instances);
}

void GpuMesh::Draw(int part) const {
  int first = 0, count = 0;
  Range(part, first, count);
  gl::BindVertexArray(vao_);
  gl::DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint16_t)));
}

}  // namespace eng
