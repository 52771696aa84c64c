/*
 * Compiles a vertex and a fragment source, fixes the attribute slots and links both into one GL
 * program that the object owns. Build has to succeed before Use or Uniform are of any use, and all
 * three need a current GL context.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/Gl.h"

namespace eng {

namespace {

// Returns the shader for the caller to delete, or 0, which GL never uses as a shader name, with
// the log in error.
unsigned Compile(GLenum kind, const char* body, bool gles, std::string& error) {
  const char* head = gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
  // GLSL wants the version line first, so body must not bring its own.
  const char* parts[] = {head, body};
  const GLuint s = gl::CreateShader(kind);
  gl::ShaderSource(s, 2, parts, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char log[2048] = {};
  gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
  gl::DeleteShader(s);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  // The second test avoids a call through a null pointer when GL was never loaded.
  if (program_ && gl::DeleteProgram) gl::DeleteProgram(program_);
}

bool ShaderProgram::Build(const char* vertexBody, const char* fragmentBody, bool gles, std::string& error) {
  const unsigned vs = Compile(GL_VERTEX_SHADER, vertexBody, gles, error);
  if (!vs) return false;
  const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, gles, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return false;
  }
  program_ = gl::CreateProgram();
  gl::AttachShader(program_, vs);
  gl::AttachShader(program_, fs);
  // Bindings take effect at the next link, so they precede it; names a shader lacks are ignored,
  // so one list serves mesh and point programs.
  gl::BindAttribLocation(program_, kPosition, "aPos");
  gl::BindAttribLocation(program_, kNormal, "aNormal");
  gl::BindAttribLocation(program_, kUv, "aUv");
  gl::BindAttribLocation(program_, kColor, "aColor");
  gl::BindAttribLocation(program_, kSize, "aSize");
  gl::BindAttribLocation(program_, kModel, "aModel");
  gl::BindAttribLocation(program_, kInstanceColor, "aInstColor");
  gl::BindAttribLocation(program_, kInstanceUv, "aInstUv");
  gl::BindAttribLocation(program_, kInstanceParams, "aInstParams");
  gl::LinkProgram(program_);
  // Attached shaders are only flagged here and go with the program.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok) return true;
  char log[2048] = {};
  gl::GetProgramInfoLog(program_, sizeof log, nullptr, log);
  error = std::string("shader link: ") + log;
  gl::DeleteProgram(program_);
  // Keeps the destructor from deleting the same name again.
  program_ = 0;
  return false;
}

void ShaderProgram::Use() const { gl::UseProgram(program_); }

int ShaderProgram::Uniform(const char* name) const { return gl::GetUniformLocation(program_, name); }

}  // namespace eng
