#pragma once

// The scene router's events (QZSystem::sendEvent). The game-over pop-up's result codes
// (PopLoseLayer::kCodeBack, kCodeContinue) happen to share values 1 and 3 with two of them;
// GameUILayer::popLayerCallback maps each code to its event by name, so neither relies on it.
enum QZEvent {
    QZEventLogo = 0,      // the very first scene
    QZEventMainMenu = 1,  // back to the main menu
    QZEventComic = 2,     // the comic intro
    QZEventGame = 3,      // a new battle; argument: boxed battlefield id, or null for a random one
};
