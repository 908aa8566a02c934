/*
 * Chooses between a replaceable factory and the platform's own reader.
 */
#include "ui/GamesSystem.h"

#include <utility>

namespace {

GamesSystemFactory& Factory() {
    // Constructed empty on first use, whatever the order of static initialisation.
    static GamesSystemFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<GamesSystem> CreateGamesSystem() {
    if (Factory())
        return Factory()();
    return CreateSystemGamesSystem();
}

void SetGamesSystemFactory(GamesSystemFactory factory) {
    Factory() = std::move(factory);
}
