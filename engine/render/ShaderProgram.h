#pragma once
#include <string>

namespace eng {

// A linked vertex + fragment program. The sources are written once, in the
// language GL 3.3 core and GL ES 3.0 share; only the first lines (version and
// precision) are chosen here.
class ShaderProgram {
 public:
  // Attribute slots every program binds by name.
  enum Attribute : unsigned {
    kPosition = 0,
    kNormal = 1,
    kUv = 2,
    kColor = 3,
    kSize = 4,
    // Per instance: the model matrix takes four slots (5 to 8), then colour,
    // texture rectangle and the surface switches (arc, lit).
    kModel = 5,
    kInstanceColor = 9,
    kInstanceUv = 10,
    kInstanceParams = 11,
  };

  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False with error holding the compiler's or linker's log.
  bool Build(const char* vertexBody, const char* fragmentBody, bool gles, std::string& error);
  void Use() const;
  // -1 when the program has no such uniform (the driver may drop unused ones).
  [[nodiscard]] int Uniform(const char* name) const;
  [[nodiscard]] unsigned Id() const { return program_; }

 private:
  unsigned program_ = 0;
};

}  // namespace eng
