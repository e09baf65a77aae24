#pragma once

#include <string>
#include <vector>

// The pictures a battle may show after its first frame besides its field and its hero, which
// the menu already shows: the effects and shots, the bosses, the HUD and the game-over
// pop-up. Decoded ahead, so that no battle frame waits for a picture.
class BattlePictures {
public:
    static constexpr int kBossCount = 11;

    // What the boss at `index` (0 to kBossCount - 1, the battle's order) brings on stage:
    // its armature file, the armature's pictures, its bullet and its HUD avatar.
    static std::vector<std::string> bossFiles(int index);

    // Shown again and again in every battle (explosions, the transformation, lightning,
    // smoke, shots): kept decoded for the game's life.
    static const std::vector<std::string>& sharedPictures();
    // The rest of a battle's own pictures: kept while the cache's budget allows.
    static const std::vector<std::string>& battlePictures();

    // Queues them all to be decoded in the idle time of the frames to come (the logo, the
    // comic, the menu), and has the battle's music read ahead where the backend decodes it
    // whole.
    static void prefetch();
    // Decodes now whatever of them is not decoded yet (a battle started straight from the
    // command line, or before the menu's idle frames got round to all of them).
    static void ensure();
};
