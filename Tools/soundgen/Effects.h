// The sounds of the synthesiser: battle noise, engines and marching, weather ambience, the
// interface, the notice stingers and the march "WAR". Each returns mono float samples at
// Dsp::kRate; loops are seamless.
#pragma once

#include "Dsp.h"

namespace Sounds
{
using Dsp::TBuf;

// Weapons, by calibre.
TBuf Rifle();
TBuf MachineGun();
TBuf AntiTankGun();
TBuf TankGun();
TBuf Howitzer();
TBuf HeavyHowitzer();
TBuf Flak();
// Explosions.
TBuf ExplosionSmall();
TBuf ExplosionLarge();
TBuf Bomb();
TBuf Mine();
// Loops in the world.
TBuf TankEngine();
TBuf TruckEngine();
TBuf PlaneEngine();
TBuf March();
TBuf DistantBattle();
// Weather ambience loops.
TBuf Rain();
TBuf Snow();
TBuf Fog();
TBuf Cloudy();
TBuf Clear();
// Interface and notices.
TBuf Click();
TBuf Select();
TBuf CityConquered();
TBuf CityLost();
TBuf Reinforcements();
TBuf PlanesReady();
// Music.
TBuf WarMarch();
} // namespace Sounds
