#pragma once

#include "engine/ui/MenuItem.h"

#include <array>
#include <string>

namespace engine
{
class Sprite;
class MenuItemSprite;
} // namespace engine

// How the game's screens make their pictures. A picture that cannot be loaded (a missing or
// damaged asset) gives an empty sprite, already logged by the texture cache, so a screen is laid
// out whole and every later call on the node is safe: a missing picture never stops the game.
class Pictures
{
public:
    static engine::Sprite* sprite(const std::string& file);

    // A menu item with a normal and a pressed picture. When the pictures cannot be loaded the
    // item still exists, invisible but touchable over kFallbackButtonSize, so a screen whose only
    // exit is this button can still be left.
    static engine::MenuItemSprite* menuItem(const std::string& normal, const std::string& pressed,
                                            engine::MenuItem::Callback callback);

    // The atlases: the pictures each screen draws together, packed so that they batch (the menu's
    // pictures; the ride's rig parts, lamps, spikes, sparks and HUD; the background rows). Their
    // pictures keep their own names and files; `addAtlases` registers the descriptions (nothing
    // is decoded until a packed name is first asked for), and a missing or damaged atlas leaves
    // its pictures to their own files, logged.
    static constexpr std::array<const char*, 3> kAtlases{"atlas/menu.plist", "atlas/ride.plist",
                                                        "atlas/scenery.plist"};
    // How many of them could be registered.
    static int addAtlases();

    // The large pictures that only a screen or two show (full-screen backgrounds, the bike
    // photos, the photo frame, the first ride's tutorial, the store's and the levels' plates):
    // each is released once no screen on display uses it and decoded again when one needs it,
    // so a ride does not carry the menus' pictures, nor the menus the ride's. The start-up
    // preload still reads each of them once.
    static constexpr std::array<const char*, 16> kReleasedWithTheirScreens{
        "buried.jpg",  "NewFolder/bg.jpg", "bg.jpg",       "blurr.jpg",         "blurbg.jpg",  "achievement_bg.jpg",
        "bike_01.jpg", "bike_02.jpg",      "bike_03.jpg",  "bg_music.png",      "framesnap.png", "tutorial.png",
        "tab.png",     "tab2.png",         "panel.png",    "message_plate.png"};
    // Tells the texture cache to release those pictures when unused.
    static void releaseWithTheirScreens();

    static constexpr float kFallbackButtonWidth = 240.0f;
    static constexpr float kFallbackButtonHeight = 90.0f;
};
