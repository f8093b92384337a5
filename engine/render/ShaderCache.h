#pragma once

#include "engine/render/GLProgram.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine
{

// The process-wide table of GL programs by name, holding the three built-in ones: textured
// vertices ("position + texture coordinate", used by custom draw commands such as the terrain),
// textured vertices with colour (sprites, labels, particles: tint and opacity) and plain colour.
// Main thread only. Programs are compiled on first use with a context current.
class ShaderCache
{
public:
    static constexpr const char* kPositionTexture = "ShaderPositionTexture";
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionColor = "ShaderPositionColor";

    // The built-in programs as keys, for nodes that ask for theirs on every draw.
    enum class Builtin
    {
        PositionTexture,
        PositionTextureColor,
        PositionColor,
    };

    // Made by `createInstance` and ended by `destroyInstance` (see ServiceSlot), while a GL
    // context is current or none is needed yet. Without a live one, `getInstance` answers a
    // stand-in that holds no program: what would draw with it draws nothing.
    static void createInstance();
    static ShaderCache* getInstance();
    static void destroyInstance();

    // nullptr for an unknown name. Looked up without making a string, so a node may ask for its
    // program on every draw without allocating.
    GLProgram* getProgram(std::string_view name) const;
    // The program under that built-in's name (the one `addProgram` last put there): an array
    // read, without comparing names.
    GLProgram* getProgram(Builtin builtin) const
    {
        return m_builtins[static_cast<size_t>(builtin)];
    }
    // Adds (or replaces) a program under its name; the cache owns it.
    GLProgram* addProgram(std::unique_ptr<GLProgram> program);

private:
    struct StandIn
    {
    };
    ShaderCache();
    explicit ShaderCache(StandIn);

    // Ordered with a transparent comparison, so a name's view finds its entry as it is.
    std::map<std::string, std::unique_ptr<GLProgram>, std::less<>> m_programs;
    // The entries of m_programs under the built-in names, in Builtin order.
    std::array<GLProgram*, 3> m_builtins{};
};

} // namespace engine
