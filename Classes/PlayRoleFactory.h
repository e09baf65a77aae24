#pragma once

class PlayRole;

// Makes the hero the player has chosen.
class PlayRoleFactory {
public:
    // A new hero (autoreleased) for the player record's CurrRoleID. An id that matches no
    // hero falls back to the first owned hero, else the first hero, with one log line; null
    // only when the hero table is empty.
    static PlayRole* getCurrPlayRole();
};
