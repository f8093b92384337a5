/*
 * Keeps GL programs by name and fills itself with three built-in ones, whose GLSL sources are the
 * raw strings below. The default constructor hands each source pair to `addProgram`, which files
 * the program in the map and also notes a built-in in an array, so that a draw can fetch it by
 * enum without a name search. The static functions share one slot that holds the instance.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/ServiceSlot.h"

namespace engine
{

namespace
{

constexpr const char* kPositionTextureVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
void main()
{
    gl_Position = u_MVPMatrix * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kPositionTextureFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

constexpr const char* kPositionTextureColorVertex = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
varying vec4 v_color;
void main()
{
    gl_Position = u_MVPMatrix * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// The tint multiplies each channel of the sample, alpha included: a texel of alpha 0.5 under a
// vertex alpha of 0.5 comes out at 0.25.
constexpr const char* kPositionTextureColorFragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

constexpr const char* kPositionColorVertex = R"(
attribute vec2 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
void main()
{
    gl_Position = u_MVPMatrix * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
}
)";

constexpr const char* kPositionColorFragment = R"(
precision mediump float;
varying vec4 v_color;
void main()
{
    gl_FragColor = v_color;
}
)";

} // namespace

namespace
{

ServiceSlot<ShaderCache> g_slot("ShaderCache");

} // namespace

void ShaderCache::createInstance()
{
    g_slot.create([] { return new ShaderCache(); });
}

ShaderCache* ShaderCache::getInstance()
{
    return g_slot.get([] { return new ShaderCache(StandIn{}); });
}

void ShaderCache::destroyInstance()
{
    delete g_slot.take();
}

// Registers nothing, so both forms of `getProgram` answer nullptr until a program is added.
ShaderCache::ShaderCache(StandIn)
{
}

ShaderCache::ShaderCache()
{
    addProgram(std::make_unique<GLProgram>(kPositionTexture, kPositionTextureVertex, kPositionTextureFragment));
    addProgram(
        std::make_unique<GLProgram>(kPositionTextureColor, kPositionTextureColorVertex, kPositionTextureColorFragment));
    addProgram(std::make_unique<GLProgram>(kPositionColor, kPositionColorVertex, kPositionColorFragment));
}

GLProgram* ShaderCache::getProgram(std::string_view name) const
{
    const auto found = m_programs.find(name);
    return found == m_programs.end() ? nullptr : found->second.get();
}

GLProgram* ShaderCache::addProgram(std::unique_ptr<GLProgram> program)
{
    GLProgram* raw = program.get();
    // A program already under this name is destroyed here, and pointers handed out for it go
    // stale; the loop below repoints the built-in entry for that reason.
    m_programs[raw->name()] = std::move(program);
    // Must follow the order of `Builtin`, whose values index `m_builtins`: `kPositionColor` stands
    // third, so it fills entry 2.
    const char* const builtinNames[] = {kPositionTexture, kPositionTextureColor, kPositionColor};
    for (size_t i = 0; i < m_builtins.size(); ++i)
    {
        if (raw->name() == builtinNames[i])
        {
            m_builtins[i] = raw;
        }
    }
    return raw;
}

} // namespace engine
