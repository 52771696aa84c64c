// The renderer runs on phones' OpenGL ES 3.0: every entry point it fetches
// must exist there, or the ES context fails to start where no desktop test sees it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/Gl.h"

namespace {

// The OpenGL ES 3.0 commands (gl3.h of the ES 3.0 registry).
const std::set<std::string>& Es30() {
  // Built once, on the first call, and then shared by every lookup. The order of the names does
  // not matter and a repeated one would be harmless, because a set keeps one of each. A name
  // belongs here only if OpenGL ES 3.0 itself has it: adding one just to quiet the test would hide
  // the very failure it looks for. Desktop-only commands such as glPolygonMode and later ES ones
  // such as glDispatchCompute are therefore absent.
  static const std::set<std::string> names = {
      "glActiveTexture", "glAttachShader", "glBeginQuery", "glBeginTransformFeedback",
      "glBindAttribLocation", "glBindBuffer", "glBindBufferBase", "glBindBufferRange",
      "glBindFramebuffer", "glBindRenderbuffer", "glBindSampler", "glBindTexture",
      "glBindTransformFeedback", "glBindVertexArray", "glBlendColor", "glBlendEquation",
      "glBlendEquationSeparate", "glBlendFunc", "glBlendFuncSeparate", "glBlitFramebuffer",
      "glBufferData", "glBufferSubData", "glCheckFramebufferStatus", "glClear", "glClearBufferfi",
      "glClearBufferfv", "glClearBufferiv", "glClearBufferuiv", "glClearColor", "glClearDepthf",
      "glClearStencil", "glClientWaitSync", "glColorMask", "glCompileShader", "glCompressedTexImage2D",
      "glCompressedTexImage3D", "glCompressedTexSubImage2D", "glCompressedTexSubImage3D",
      "glCopyBufferSubData", "glCopyTexImage2D", "glCopyTexSubImage2D", "glCopyTexSubImage3D",
      "glCreateProgram", "glCreateShader", "glCullFace", "glDeleteBuffers", "glDeleteFramebuffers",
      "glDeleteProgram", "glDeleteQueries", "glDeleteRenderbuffers", "glDeleteSamplers",
      "glDeleteShader", "glDeleteSync", "glDeleteTextures", "glDeleteTransformFeedbacks",
      "glDeleteVertexArrays", "glDepthFunc", "glDepthMask", "glDepthRangef", "glDetachShader",
      "glDisable", "glDisableVertexAttribArray", "glDrawArrays", "glDrawArraysInstanced",
      "glDrawBuffers", "glDrawElements", "glDrawElementsInstanced", "glDrawRangeElements", "glEnable",
      "glEnableVertexAttribArray", "glEndQuery", "glEndTransformFeedback", "glFenceSync", "glFinish",
      "glFlush", "glFlushMappedBufferRange", "glFramebufferRenderbuffer", "glFramebufferTexture2D",
      "glFramebufferTextureLayer", "glFrontFace", "glGenBuffers", "glGenerateMipmap",
      "glGenFramebuffers", "glGenQueries", "glGenRenderbuffers", "glGenSamplers", "glGenTextures",
      "glGenTransformFeedbacks", "glGenVertexArrays", "glGetActiveAttrib", "glGetActiveUniform",
      "glGetActiveUniformBlockiv", "glGetActiveUniformBlockName", "glGetActiveUniformsiv",
      "glGetAttachedShaders", "glGetAttribLocation", "glGetBooleanv", "glGetBufferParameteri64v",
      "glGetBufferParameteriv", "glGetBufferPointerv", "glGetError", "glGetFloatv",
      "glGetFragDataLocation", "glGetFramebufferAttachmentParameteriv", "glGetInteger64i_v",
      "glGetInteger64v", "glGetIntegeri_v", "glGetIntegerv", "glGetInternalformativ",
      "glGetProgramBinary", "glGetProgramInfoLog", "glGetProgramiv", "glGetQueryiv",
      "glGetQueryObjectuiv", "glGetRenderbufferParameteriv", "glGetSamplerParameterfv",
      "glGetSamplerParameteriv", "glGetShaderInfoLog", "glGetShaderiv", "glGetShaderPrecisionFormat",
      "glGetShaderSource", "glGetString", "glGetStringi", "glGetSynciv", "glGetTexParameterfv",
      "glGetTexParameteriv", "glGetTransformFeedbackVarying", "glGetUniformBlockIndex",
      "glGetUniformfv", "glGetUniformIndices", "glGetUniformiv", "glGetUniformLocation",
      "glGetUniformuiv", "glGetVertexAttribfv", "glGetVertexAttribIiv", "glGetVertexAttribIuiv",
      "glGetVertexAttribiv", "glGetVertexAttribPointerv", "glHint", "glInvalidateFramebuffer",
      "glInvalidateSubFramebuffer", "glIsBuffer", "glIsEnabled", "glIsFramebuffer", "glIsProgram",
      "glIsQuery", "glIsRenderbuffer", "glIsSampler", "glIsShader", "glIsSync", "glIsTexture",
      "glIsTransformFeedback", "glIsVertexArray", "glLineWidth", "glLinkProgram", "glMapBufferRange",
      "glPauseTransformFeedback", "glPixelStorei", "glPolygonOffset", "glProgramBinary",
      "glProgramParameteri", "glReadBuffer", "glReadPixels", "glReleaseShaderCompiler",
      "glRenderbufferStorage", "glRenderbufferStorageMultisample", "glResumeTransformFeedback",
      "glSampleCoverage", "glSamplerParameterf", "glSamplerParameterfv", "glSamplerParameteri",
      "glSamplerParameteriv", "glScissor", "glShaderBinary", "glShaderSource", "glStencilFunc",
      "glStencilFuncSeparate", "glStencilMask", "glStencilMaskSeparate", "glStencilOp",
      "glStencilOpSeparate", "glTexImage2D", "glTexImage3D", "glTexParameterf", "glTexParameterfv",
      "glTexParameteri", "glTexParameteriv", "glTexStorage2D", "glTexStorage3D", "glTexSubImage2D",
      "glTexSubImage3D", "glTransformFeedbackVaryings", "glUniform1f", "glUniform1fv", "glUniform1i",
      "glUniform1iv", "glUniform1ui", "glUniform1uiv", "glUniform2f", "glUniform2fv", "glUniform2i",
      "glUniform2iv", "glUniform2ui", "glUniform2uiv", "glUniform3f", "glUniform3fv", "glUniform3i",
      "glUniform3iv", "glUniform3ui", "glUniform3uiv", "glUniform4f", "glUniform4fv", "glUniform4i",
      "glUniform4iv", "glUniform4ui", "glUniform4uiv", "glUniformBlockBinding", "glUniformMatrix2fv",
      "glUniformMatrix2x3fv", "glUniformMatrix2x4fv", "glUniformMatrix3fv", "glUniformMatrix3x2fv",
      "glUniformMatrix3x4fv", "glUniformMatrix4fv", "glUniformMatrix4x2fv", "glUniformMatrix4x3fv",
      "glUnmapBuffer", "glUseProgram", "glValidateProgram", "glVertexAttrib1f", "glVertexAttrib1fv",
      "glVertexAttrib2f", "glVertexAttrib2fv", "glVertexAttrib3f", "glVertexAttrib3fv",
      "glVertexAttrib4f", "glVertexAttrib4fv", "glVertexAttribDivisor", "glVertexAttribI4i",
      "glVertexAttribI4iv", "glVertexAttribI4ui", "glVertexAttribI4uiv", "glVertexAttribIPointer",
      "glVertexAttribPointer", "glViewport", "glWaitSync"};
  // The reference stays valid after the return because the set is static, so calling this once per
  // name in a loop neither copies nor rebuilds it.
  return names;
}

// Compares names only. No OpenGL function is called and no context is needed, so this runs on a
// desktop machine without a display or a phone. It shows that a command exists in ES 3.0, not that
// the renderer passes it arguments or formats which ES accepts.
TEST(GlSubset, EveryFetchedEntryPointExistsInOpenGlEs30) {
  // Keeps the names in the order of the function list. A symbol listed twice is simply checked
  // twice.
  std::vector<std::string> fetched;
// Turns one entry of the function list into one push_back. Only the symbol is used, and # makes a
// string of it as it is spelled, without expanding it as a macro: an entry whose symbol is glClear
// adds "glClear". The semicolon is part of the macro, so each entry becomes a full statement of
// its own.
#define ENG_GL_NAME(type, name, symbol) fetched.push_back(#symbol);
  // Expands the list from Gl.h with the macro above applied to its entries, so a function added
  // there is checked without a change here. The check that follows matters because the loop would
  // pass without testing anything if the list came out empty.
  ENG_GL_FUNCTIONS(ENG_GL_NAME)
#undef ENG_GL_NAME
  ASSERT_FALSE(fetched.empty());
  // The match is exact, down to case and suffix: glClearDepthf is found but the desktop
  // glClearDepth is not, and glMapBufferRange is found but glMapBuffer is not. EXPECT lets the
  // loop go on after a miss, so one run names every unsupported function.
  for (const std::string& name : fetched) EXPECT_TRUE(Es30().count(name)) << name << " is not in OpenGL ES 3.0";
}

}  // namespace
