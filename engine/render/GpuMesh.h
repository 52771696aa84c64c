#pragma once
#include "engine/render/MeshData.h"

namespace eng {

// A mesh uploaded to the GPU: vertex array, vertex and index buffers.
class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Upload(const MeshData& data);
  // The whole mesh, or one part of it: part 0 runs up to the second part's
  // start, part 1 from there (a one-part mesh has only part 0).
  void Draw(int part = -1) const;
  // count copies of a part with the vertex array already bound (see Vao).
  void DrawInstanced(int part, int count) const;
  [[nodiscard]] unsigned Vao() const { return vao_; }
  [[nodiscard]] bool HasSecondPart() const { return secondPart_ > 0; }

 private:
  void Range(int part, int& first, int& count) const;

  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  int indexCount_ = 0;
  int secondPart_ = 0;
};

}  // namespace eng
