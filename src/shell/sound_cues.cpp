/*
 * Turns the game's news into sounds: ListenForSoundCues puts these functions into playNews, and
 * play then calls them as things happen. Events with a place pass on their screen column and
 * depth, while those without one play from the centre column at depth 0.
 */
#include "shell/sound_cues.h"

#include "platform/contract/sound.h"
#include "world/play_events.h"

namespace {

void TargetDestroyed(int32_t column, uint32_t depth) { PlaySoundEffect(SoundId::TargetDestroyed, column, depth); }
// The shot lands on the craft: heard from the side it came from, at full strength.
void CraftShot(int32_t column, uint32_t) { PlaySoundEffect(SoundId::CraftShot, column, 0); }
void PickupCollected(int32_t column, uint32_t depth) { PlaySoundEffect(SoundId::PickupCollected, column, depth); }
void GuardianHit(int32_t column, uint32_t depth) { PlaySoundEffect(SoundId::GuardianHit, column, depth); }
void GuardianDestroyed(int32_t column, uint32_t depth) { PlaySoundEffect(SoundId::GuardianDestroyed, column, depth); }
void Crashed() { PlaySoundEffect(SoundId::Crash, soundCentreColumn, 0); }
void ShotDown() { PlaySoundEffect(SoundId::ShotDown, soundCentreColumn, 0); }

void PictureShown(Picture picture) {
    switch (picture) {
        case Picture::Title: PlayPictureSting(SoundId::TitleSting); break;
        case Picture::Retry: PlayPictureSting(SoundId::RetrySting); break;
        case Picture::End: PlayPictureSting(SoundId::EndSting); break;
    }
}

// The same tick for either way round.
void MipSwitched(bool) { PlaySoundEffect(SoundId::MipSwitch, soundCentreColumn, 0); }
void FiringChanged(bool firing) { SetFiringSound(firing); }

}  // namespace

void ListenForSoundCues() {
    // Filled by position, so the order must match the fields of PlayNews. Several handlers share a
    // signature, and two of those swapped would still compile but play the wrong sounds.
    playNews = PlayNews{TargetDestroyed, CraftShot, PickupCollected, GuardianHit, GuardianDestroyed,
                        Crashed,         ShotDown,  PictureShown,    MipSwitched, FiringChanged};
}
