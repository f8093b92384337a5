/*
 * Compiles and links a shader program on its first use, so the object can be constructed before a
 * context exists. The outcome is remembered either way: a GL name on success, a failed flag
 * otherwise, so a broken shader is logged once and not built again. One projection is shared by
 * all programs; setUniformsForBuiltins multiplies it with the model-view and uploads to the
 * program in use, so use has to succeed first.
 */
#include "engine/render/GLProgram.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <utility>
#include <vector>

namespace engine
{

namespace
{

std::array<float, 16>& projectionSlot()
{
    static std::array<float, 16> projection = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return projection;
}

GLuint compile(const std::string& programName, GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte, so the log call gets a terminated string even when the driver
        // reports no text.
        std::vector<char> info(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
        log("GLProgram %s: the %s shader does not compile: %s", programName.c_str(),
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", info.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLProgram::GLProgram(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_name(std::move(name)), m_vertexSource(std::move(vertexSource)), m_fragmentSource(std::move(fragmentSource))
{
}

GLProgram::~GLProgram()
{
    // Programs live as long as the process-wide cache, which may outlast the context; only
    // delete while a context is still current.
    if (m_program != 0 && SDL_GL_GetCurrentContext())
    {
        glDeleteProgram(m_program);
    }
}

const std::string& GLProgram::name() const
{
    return m_name;
}

bool GLProgram::use()
{
    // A missing context does not set m_failed, so a later call with a context still builds the
    // program.
    if (m_program == 0 && (m_failed || !SDL_GL_GetCurrentContext() || !build()))
    {
        return false;
    }
    glUseProgram(m_program);
    return true;
}

bool GLProgram::build()
{
    const GLuint vertex = compile(m_name, GL_VERTEX_SHADER, m_vertexSource);
    const GLuint fragment = vertex ? compile(m_name, GL_FRAGMENT_SHADER, m_fragmentSource) : 0;
    if (!vertex || !fragment)
    {
        if (vertex)
        {
            glDeleteShader(vertex);
        }
        m_failed = true;
        return false;
    }

    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at linking, so they are bound before it. Fixed numbers let the same
    // vertex setup serve each program.
    glBindAttribLocation(program, kVertexAttribPosition, "a_position");
    glBindAttribLocation(program, kVertexAttribTexCoord, "a_texCoord");
    glBindAttribLocation(program, kVertexAttribColor, "a_color");
    glLinkProgram(program);
    // The shaders stay attached, so GL only marks them here and frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log("GLProgram %s: does not link: %s", m_name.c_str(), info);
        glDeleteProgram(program);
        m_failed = true;
        return false;
    }

    m_program = program;
    m_mvpLocation = glGetUniformLocation(program, "u_MVPMatrix");
    m_samplerLocation = glGetUniformLocation(program, "u_texture");
    // glUniform1i writes to the program in use. The value is kept in the program, so the sampler
    // is pointed at texture unit 0 just once.
    glUseProgram(program);
    if (m_samplerLocation >= 0)
    {
        glUniform1i(m_samplerLocation, 0);
    }
    return true;
}

void GLProgram::setUniformsForBuiltins(const AffineTransform& modelView)
{
    // A location of -1 means the linked shader has no active matrix uniform, so there is nothing
    // to upload.
    if (m_program == 0 || m_mvpLocation < 0)
    {
        return;
    }
    // The affine transform as a column-major 4 × 4 matrix, then projection × model-view.
    const float mv[16] = {modelView.a, modelView.b, 0, 0, modelView.c,  modelView.d,  0, 0,
                          0,           0,           1, 0, modelView.tx, modelView.ty, 0, 1};
    const std::array<float, 16>& p = projectionSlot();
    float mvp[16];
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                // Element (row, column) is stored at column * 4 + row. With a projection that only
                // scales and shifts, mvp[12] comes to p[0] * tx + p[12]: the translation scaled,
                // then shifted.
                sum += p[static_cast<size_t>(k * 4 + row)] * mv[column * 4 + k];
            }
            mvp[column * 4 + row] = sum;
        }
    }
    glUniformMatrix4fv(m_mvpLocation, 1, GL_FALSE, mvp);
}

// Uniforms already uploaded keep the old matrix; a program sees the new one at its next
// setUniformsForBuiltins.
void GLProgram::setProjection(const std::array<float, 16>& projection)
{
    projectionSlot() = projection;
}

const std::array<float, 16>& GLProgram::projection()
{
    return projectionSlot();
}

} // namespace engine
