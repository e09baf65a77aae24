#pragma once

// The scene router's events (QZSystem::sendEvent). Plain integers on purpose: the game-over
// pop-up's result codes 1 and 3 are passed on unchanged as router events.
enum QZEvent {
    QZEventLogo = 0,      // the very first scene
    QZEventMainMenu = 1,  // back to the main menu
    QZEventComic = 2,     // the comic intro
    QZEventGame = 3,      // a new battle; argument: boxed battlefield id, or null for a random one
};
