#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace engine
{

class SpriteFrame;

// The process-wide registry of pictures packed into atlases, by the name of the picture's own
// file ("pause.png", "rig/rider_head.png"), so every name the game, the rig files and the
// layouts use stays valid whether a picture is packed or not. `Sprite::create(name)` asks here
// first.
//
// An atlas comes with a description: a property list (dictionary) with "texture" (the atlas
// picture's name), "width" and "height" (its size in pixels) and "frames", a dictionary from
// each packed name to its place: "x", "y", "w", "h" (whole pixels, top-left origin, the picture's
// own size) and "rotated" (optional, true when stored a quarter turn clockwise); or, for a picture
// trimmed to the pieces of it that can show, "w" and "h" (its own size) and "pieces", an array
// of dictionaries with each piece's place in the atlas "x", "y", "w", "h" and where it lies in
// the picture, "left" and "top" (whole pixels, top-left origin), and "opaque" (optional, true when
// the piece and the pixels round it are wholly opaque). Reading it
// decodes nothing: the texture cache loads the atlas picture the first time one of its names is
// asked for (see TextureCache).
//
// Bad data never stops a picture from showing: a missing or damaged description, or one that
// names its atlas picture by an absolute path (outside the assets folder), registers nothing; a
// bad entry is left out; an atlas picture that is missing, damaged or of another size is set
// aside when it loads. Each is logged with the file's name, and the names concerned load from
// their own files. Main thread only.
class SpriteFrameCache
{
public:
    // Made by `createInstance` and ended by `destroyInstance` (see ServiceSlot). Without a live
    // one, `getInstance` answers a stand-in that registers no atlas: every name loads from its
    // own file.
    static void createInstance();
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Registers the atlas a description file (an asset name) describes. False, logged, when
    // the file is missing or damaged, or lists no usable frame; true when at least one is.
    bool addSpriteFramesWithFile(const std::string& descriptionFile);

    // The frame of a packed picture, autoreleased, on its region of the atlas; nullptr when no
    // registered atlas serves the name (it may still load from its own file). Loads the atlas
    // picture on first use.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const;

    // Forgets every registered atlas (pictures already made stay as they are).
    void removeSpriteFrames();
    size_t spriteFrameCount() const;

private:
    struct StandIn
    {
    };
    SpriteFrameCache() = default;
    explicit SpriteFrameCache(StandIn);

    std::set<std::string> m_names;
    bool m_standIn = false;
};

} // namespace engine
