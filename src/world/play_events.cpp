/*
 * Do-nothing handlers fill every slot of both tables from the start, so a report needs no null
 * check before its call.
 */
#include "world/play_events.h"

namespace {

void Ignore() {}
void IgnoreExit(bool) {}
void IgnorePlace(int32_t, uint32_t) {}
void IgnorePicture(Picture) {}
void IgnoreSwitch(bool) {}

}  // namespace

PlayEvents playEvents = {Ignore, IgnoreExit, Ignore};
PlayNews playNews = {IgnorePlace, IgnorePlace, IgnorePlace,   IgnorePlace,  IgnorePlace,
                     Ignore,      Ignore,      IgnorePicture, IgnoreSwitch, IgnoreSwitch};
