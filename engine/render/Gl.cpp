/*
 * Holds the storage for the GL function pointers and fills them by name.
 */
#include "engine/render/Gl.h"

#include <string>

namespace eng::gl {

#define ENG_GL_DEFINE(type, name, symbol) type name = nullptr;
ENG_GL_FUNCTIONS(ENG_GL_DEFINE)
#undef ENG_GL_DEFINE

bool Load(void* (*getProc)(const char*), std::string* missing) {
  // A failed lookup does not stop the rest, so missing can list several names, as in "glClear,
  // glEnable", and ok stays false.
  bool ok = true;
#define ENG_GL_LOAD(type, name, symbol)                                           \
  name = reinterpret_cast<type>(getProc(#symbol));                                \
  if (!name) {                                                                    \
    ok = false;                                                                   \
    if (missing) *missing += std::string(missing->empty() ? "" : ", ") + #symbol; \
  }
  ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
  return ok;
}

}  // namespace eng::gl
