/*
 * Lets the renderer call OpenGL through function pointers instead of linked symbols. One list of
 * functions is expanded three times: here into extern declarations, and in Gl.cpp into null
 * definitions and then into the lookups inside Load, so the three stay in step. The order is
 * fixed: create a context and make it current, call Load, check its result, and only then call
 * through the pointers, which are null until filled. Callers write gl::Clear where plain C code
 * has glClear, with the same arguments and the usual GL_ constants.
 */
#pragma once
// The OpenGL entry points the renderer uses, fetched at run time (through
// SDL_GL_GetProcAddress) so the same code runs on desktop GL 3.3 core and on
// GL ES 3.0. Only functions both have are listed. They live in eng::gl so
// they can never be mistaken for the driver's own exported symbols.
#include <GL/glcorearb.h>

#include <string>

namespace eng::gl {

// Each row gives the pointer's type, its name in eng::gl and the driver's symbol.
// X(PFNGLCLEARPROC, Clear, glClear) declares Clear here, defines it as null in Gl.cpp, and in Load
// fetches it with getProc("glClear"). Adding a function takes one new row and nothing else. The
// symbol is turned into a string, so a misspelling shows up only when Load runs, and the cast in
// Load accepts whatever type the row names. A function that either kind of context lacks would
// make Load return false there. Every row but the last needs its backslash, and a // comment
// inside would swallow the rows after it.
#define ENG_GL_FUNCTIONS(X)                                                               \
  X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                              \
  X(PFNGLSCISSORPROC, Scissor, glScissor)                                                 \
  X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                        \
  X(PFNGLCLEARPROC, Clear, glClear)                                                       \
  X(PFNGLENABLEPROC, Enable, glEnable)                                                    \
  X(PFNGLDISABLEPROC, Disable, glDisable)                                                 \
  X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                           \
  X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                           \
  X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                           \
  X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                              \
  X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                           \
  X(PFNGLGETERRORPROC, GetError, glGetError)                                              \
  X(PFNGLGETSTRINGPROC, GetString, glGetString)                                           \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                     \
  X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                        \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                         \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                         \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                        \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                        \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                        \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                               \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                               \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)             \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                  \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced)       \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)             \
  X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                        \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                  \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                  \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                               \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                     \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                      \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                  \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                               \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                  \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                     \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                   \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                               \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                        \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                           \
  X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                           \
  X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                                           \
  X(PFNGLUNIFORM3FPROC, Uniform3f, glUniform3f)                                           \
  X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                           \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv, glUniformMatrix3fv)                      \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                      \
  X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                     \
  X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                     \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                        \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                               \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                            \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                            \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                               \
  X(PFNGLGENSAMPLERSPROC, GenSamplers, glGenSamplers)                                     \
  X(PFNGLBINDSAMPLERPROC, BindSampler, glBindSampler)                                     \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri, glSamplerParameteri)                   \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers, glDeleteSamplers)

// The extern makes this a declaration only, so every source file that includes the header shares
// the one pointer defined in Gl.cpp; without it each would define its own and the link would fail
// on duplicates. The pointers are not const, because Load writes them. The symbol parameter is
// unused in this expansion, but it has to be there since each row passes three arguments.
#define ENG_GL_DECLARE(type, name, symbol) extern type name;
// Passing the macro's name puts it in place of X in every row. The helper is undefined right
// afterwards, while ENG_GL_FUNCTIONS stays defined because Gl.cpp expands it twice more.
ENG_GL_FUNCTIONS(ENG_GL_DECLARE)
#undef ENG_GL_DECLARE

// Fetches every entry point with getProc; false (missing names in missing)
// when the driver lacks one. Needs a current context.
bool Load(void* (*getProc)(const char*), std::string* missing = nullptr);

}  // namespace eng::gl
