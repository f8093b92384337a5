/*
 * Uploads the quads' vertices afresh on each call and draws them by index, reading the attribute
 * layout straight from StripVertex.
 */
#include "engine/render/TexturedStrip.h"

#include "engine/render/GLProgram.h"

namespace engine
{

void drawTexturedStrip(GLuint vertexBuffer, GLuint indexBuffer, const StripVertex* vertices, size_t quads)
{
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(StripVertex)), vertices,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(StripVertex));
    // StripVertex carries no colour, so with the array off each vertex takes the attribute's
    // current constant value.
    glDisableVertexAttribArray(GLProgram::kVertexAttribColor);
    glEnableVertexAttribArray(GLProgram::kVertexAttribPosition);
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(StripVertex, x)));
    glEnableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
    glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(StripVertex, u)));
    // Indices are 16-bit, so one call reaches at most 65536 vertices, or 16384 quads; 3 quads use
    // 12 vertices and 18 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
}

} // namespace engine
