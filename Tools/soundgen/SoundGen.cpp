// soundgen OUT_DATA_ROOT: synthesises every sound of the game as mono 16-bit 22050 Hz PCM WAV files
// under OUT_DATA_ROOT/SOUND/FX/ and OUT_DATA_ROOT/SOUND/MUSIC/ (the files GlobalSounds.DTB names).
// The output is the same on every run.
#include "Effects.h"
#include "Sound/Wav.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// Pairs an output path with the function that renders it. The function pointer means that the
// table itself renders nothing; the work starts when main calls make.
struct TSoundFile
{
    const char* path; // under the data root
    Dsp::TBuf (*make)();
};

// main works through the rows from top to bottom and stops at the first file it cannot write, so
// the files of earlier rows are then already on disk.
const TSoundFile kFiles[] = {
    {"SOUND/FX/RIFLE.WAV", Sounds::Rifle},
    {"SOUND/FX/MACHINEGUN.WAV", Sounds::MachineGun},
    {"SOUND/FX/ANTITANK.WAV", Sounds::AntiTankGun},
    {"SOUND/FX/TANKGUN.WAV", Sounds::TankGun},
    {"SOUND/FX/HOWITZER.WAV", Sounds::Howitzer},
    {"SOUND/FX/HEAVYHOWITZER.WAV", Sounds::HeavyHowitzer},
    {"SOUND/FX/FLAK.WAV", Sounds::Flak},
    {"SOUND/FX/EXPLOSION_SMALL.WAV", Sounds::ExplosionSmall},
    {"SOUND/FX/EXPLOSION_LARGE.WAV", Sounds::ExplosionLarge},
    {"SOUND/FX/BOMB.WAV", Sounds::Bomb},
    {"SOUND/FX/MINE.WAV", Sounds::Mine},
    {"SOUND/FX/ENGINE_TANK.WAV", Sounds::TankEngine},
    {"SOUND/FX/ENGINE_TRUCK.WAV", Sounds::TruckEngine},
    {"SOUND/FX/ENGINE_PLANE.WAV", Sounds::PlaneEngine},
    {"SOUND/FX/MARCH.WAV", Sounds::March},
    {"SOUND/FX/DISTANT_BATTLE.WAV", Sounds::DistantBattle},
    {"SOUND/FX/RAIN.WAV", Sounds::Rain},
    {"SOUND/FX/SNOW.WAV", Sounds::Snow},
    {"SOUND/FX/FOG.WAV", Sounds::Fog},
    {"SOUND/FX/CLOUDY.WAV", Sounds::Cloudy},
    {"SOUND/FX/CLEAR.WAV", Sounds::Clear},
    {"SOUND/FX/CLICK.WAV", Sounds::Click},
    {"SOUND/FX/SELECT.WAV", Sounds::Select},
    {"SOUND/FX/CITY_CONQUERED.WAV", Sounds::CityConquered},
    {"SOUND/FX/CITY_LOST.WAV", Sounds::CityLost},
    {"SOUND/FX/REINFORCEMENTS.WAV", Sounds::Reinforcements},
    {"SOUND/FX/PLANES_READY.WAV", Sounds::PlanesReady},
    {"SOUND/MUSIC/WAR.WAV", Sounds::WarMarch},
};

// Returns true only when the file was opened, took every byte and closed without error.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    // The error code overload does not throw on a file system error; if the folder is still
    // missing, fopen below fails and reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may only reach the disk at this point.
    return std::fclose(file) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted. Exit code 2 means wrong usage, 1 a failed write and 0 that
    // all files were written.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: soundgen OUT_DATA_ROOT\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    const Platform::TPcmFormat format; // mono, 16 bits, 22050 Hz
    for (const TSoundFile& file : kFiles)
    {
        // Each sound is rendered, converted and written before the next one starts, so the samples
        // of only one sound are held at a time.
        const std::vector<uint8_t> pcm = Dsp::ToPcm16(file.make());
        if (!WriteFile(root / file.path, MakeWavFile(format, pcm.data(), pcm.size())))
        {
            std::fprintf(stderr, "soundgen: cannot write %s\n", (root / file.path).c_str());
            return 1;
        }
    }
    return 0;
}
