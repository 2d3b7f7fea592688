// PlayedRun: a run in play for the benchmarks: the game screen's run on a
// virtual clock, the frog shot out of the start plant and revived whenever
// it falls, so the world keeps streaming.
#pragma once

#include <memory>

#include "RunContext.h"
#include "pondvault/config/GameConfiguration.h"
#include "pondvault/run/Character.h"
#include "pondvault/screens/ScreenGame/Game.h"

namespace bench {

struct PlayedRun : RunContext {
    std::shared_ptr<pv::Game> game;

    PlayedRun() : RunContext("/tmp/pondvault-bench-run", 7) {
        game = pv::Game::create(context, pv::GameConfiguration::create([](std::string_view) { return 1; }));
        display->defaultLayer()->insert(game->group());
        game->addEventListeners();
        game->init();
        runtime.advance(500);
        display->touch().dispatch(1, platform::TouchPhase::Began, 240, 160);
    }

    void frame() {
        if (game->character().state() == pv::CharacterState::kCharacterStateDead) game->ressurectCharacter();
        runtime.advanceFrames(1);
    }
};

}  // namespace bench
