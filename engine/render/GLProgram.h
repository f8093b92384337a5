#pragma once

#include "engine/base/AffineTransform.h"

#include <GLES2/gl2.h>

#include <array>
#include <string>

namespace engine
{

// A GLSL ES 1.00 vertex + fragment shader pair with the engine's fixed attribute locations and
// its one built-in uniform, the model-view-projection matrix. The program is compiled on first
// use with a GL context current, so programs can be looked up (and used as batching keys) with
// drawing switched off. A failed compile or link is logged with the driver's text and leaves the
// program unusable (`use` answers false), never a crash.
//
// Built-in programs come from the ShaderCache; the renderer draws sprite quads with "position +
// texture coordinate + colour" and textured strips (the terrain bands) with "position + texture
// coordinate", their MVP the strip's node transform.
class GLProgram
{
public:
    // Attribute locations, bound before linking, the same in every program.
    static constexpr GLuint kVertexAttribPosition = 0;
    static constexpr GLuint kVertexAttribTexCoord = 1;
    static constexpr GLuint kVertexAttribColor = 2;

    GLProgram(std::string name, std::string vertexSource, std::string fragmentSource);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    const std::string& name() const;

    // Builds the program if needed and makes it current. False with drawing off or after a
    // failed build.
    bool use();

    // Sets the MVP uniform to the renderer's current projection times `modelView` (points of the
    // design space for batched quads, the node's world transform for strips and custom commands).
    void setUniformsForBuiltins(const AffineTransform& modelView);

    // The projection every program's MVP starts from: design space (or a render target) to clip
    // space. Set by the renderer before it draws; column-major 4 × 4.
    static void setProjection(const std::array<float, 16>& projection);
    static const std::array<float, 16>& projection();

private:
    bool build();

    std::string m_name;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    GLuint m_program = 0;
    GLint m_mvpLocation = -1;
    GLint m_samplerLocation = -1;
    bool m_failed = false;
};

} // namespace engine
