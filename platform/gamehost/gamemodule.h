#pragma once

// The entry point every game module exports, a plain C symbol so that the host finds it
// with dlsym:
//     extern "C" QWidget* vormel_game_create(QWidget* parent);
// It returns the game as a new child widget of `parent` (the player area), started from
// its beginning, or nullptr when it cannot start. The widget belongs to the host, which
// deletes it before it lets the module go.
class QWidget;

#define VORMEL_GAME_ENTRY_NAME "vormel_game_create"

using VormelGameEntry = QWidget* (*)(QWidget* parent);

#define VORMEL_GAME_EXPORT extern "C" __attribute__((visibility("default")))
