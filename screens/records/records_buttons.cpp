/*
 * Each press of a records button runs activation() again, so a sign-in refused at start gets
 * another try, and the click sounds only once those calls return true.
 */
#include "screens/records/records_buttons.h"

#include "engine/audio/sound_source.h"
#include "engine/core/world.h"
#include "progress/keys.h"

namespace clockhop {

bool RecordsButtons::activation() {
    if (!gameService || !gameService->activate()) return false;
    if (!signInDone_) signInDone_ = [](bool /*ok*/) {};
    return gameService->signIn(signInDone_);
}

void RecordsButtons::click() {
    eng::SceneObject* source = world().find("buttonClick");
    if (!source) return;
    if (auto* sound = source->getComponent<eng::SoundSource>()) sound->play();
}

void RecordsButtons::leaderboard() {
    if (!activation()) return;
    click();
    if (!scoreDone_) scoreDone_ = [](bool /*ok*/) {};
    // Read from the settings at each press, so the report carries the stored total of that moment;
    // if the report returns false, the leaderboards don't open.
    const int total = world().settings().getInt(keys::totalScore);
    if (!gameService->reportScore(totalScoreLeaderboardId, total, scoreDone_)) return;
    gameService->showLeaderboards();
}

void RecordsButtons::achievements() {
    if (!activation()) return;
    click();
    gameService->showAchievements();
}

}  // namespace clockhop
