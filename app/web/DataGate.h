#pragma once

#include <functional>
#include <string>

// What the browser build holds back while its data packages come in (web/packages.txt), so
// that no screen shows a picture that has not arrived and nothing caches one as missing:
//   - the logo holds still until the comic's package is in;
//   - the comic's taps wait until the menu can show (the battle's package, and the last one
//     too when the saved hero is not in it), and the comic holds on its last page;
//   - the menu's buttons for the gallery, the store, the wheel and the gift wait for the last
//     package;
//   - a battle about to bring on a boss whose files are still on their way holds still.
// Holding is not playing: the game's rules and timings are those of a game paused.
class DataGate {
public:
    // The packages in the order the page downloads them; the logo's is in before the game
    // runs.
    enum Package { kFirst = 1, kComic, kBattle, kLate };
    // Whether a game file (a path under res/) is in place.
    using Present = std::function<bool(const std::string&)>;

    explicit DataGate(Present present);

    // The page puts the packages in place in order; `package` is the one just in.
    void arrived(int package);
    bool has(Package p) const { return in_ >= p; }
    static const char* name(Package p);

    // The running scene ("logo", "comic", "menu", "battle"); the menu's hero is read as the
    // comic starts.
    void enterScene(const std::string& scene);
    const std::string& scene() const { return scene_; }

    // The package the game is held for now ("" when it runs on), `sceneSeconds` into the
    // running scene.
    const char* heldFor(double sceneSeconds) const;
    // The package the page's bar shows the progress of ("" for no bar): what the game is
    // held for, or what a tap on this screen may wait for.
    const char* shownFor(double sceneSeconds) const;
    // Whether a finger put down on `widget` (its name; "" for none) waits: dropped, with the
    // page's bar showing.
    bool tapWaits(const std::string& widget) const;

    // The menu can show: the fields, its pictures and the saved hero are in.
    bool menuReady() const;
    // The battle's next boss is due within the steps of one browser frame and its files
    // are not all in.
    bool bossDueButMissing() const;

    // The armature file of the hero the menu will show: the saved choice, read as the menu
    // reads it (the player's copy, else the shipped seed) without writing anything; empty
    // when the records name no hero the table has.
    static std::string menuHeroArmature();

private:
    bool allPresent(const std::vector<std::string>& paths) const;

    Present present_;
    int in_ = kFirst;
    std::string scene_;
    std::string heroArmature_;
};
