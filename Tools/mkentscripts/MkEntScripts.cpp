// Writes the battalions' entity scripts, one per arm and country ("Batallion_<Arm>_<Country>.DTB"),
// from the tables below: the kind, the movement, the rules (side, country, size class, circle
// size, arm), the vision, the brain and the representations: the arm's group of soldiers, tanks
// or guns with their trucks, the sandbags and foxholes of its fortified and holding states, and
// the side's pennants near and far. Usage: mkentscripts OUTPUT_FOLDER. The files are DTB text
// with CRLF line ends, as the DTB reader wants its comments ended. Exits 1 when a file cannot be
// written.
#include "BarLooks.h"
#include "MapIconEntries.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// One line of a group: an aspect (its side's when `bySide`, the name then followed by "_ALLIES"
// or "_AXIS") and how many models of it.
struct TGroupLine
{
    const char* aspect;
    bool bySide;
    int count;
};

struct TArmRow
{
    const char* arm; // the unit type's name, as the unit tables and the ARM key spell it
    const char* magnitude;
    float sizeFactor;   // the selection circle's radius
    float visionRadius; // how far the battalion sees
    // The group: its first model stands for the column while a transport group walks or
    // rests; the rest come down from the trucks when it fights.
    bool transport;
    TGroupLine lines[2];
    float radius, radiusMin; // how far the models spread round the unit's centre
    float digInScale;        // the sandbag ring and foxholes drawn round that spread
};

constexpr TGroupLine kNone{nullptr, false, 0};
constexpr TGroupLine kSoldiers{"INFANTRY", true, 12};
// The truck a transport group shows while it walks or rests.
constexpr TGroupLine kTruck{"TRUCKS", false, 1};

constexpr TArmRow kArms[] = {
    {"Artillery", "MEDIUM", 300.0f, 3500.0f, true, {kTruck, {"ARTILLERY", false, 4}}, 150.0f, 45.0f, 28.0f},
    {"Assault", "MEDIUM", 260.0f, 3000.0f, false, {kSoldiers, kNone}, 110.0f, 25.0f, 22.0f},
    {"Engineer", "LOW", 220.0f, 2500.0f, false, {kSoldiers, kNone}, 100.0f, 25.0f, 20.0f},
    {"Infantry", "MEDIUM", 250.0f, 3000.0f, false, {kSoldiers, kNone}, 110.0f, 25.0f, 22.0f},
    {"Paratrooper", "LOW", 230.0f, 3000.0f, false, {kSoldiers, kNone}, 100.0f, 25.0f, 20.0f},
    {"Support", "LOW", 240.0f, 2500.0f, true, {kTruck, {"ANTITANK", false, 3}}, 130.0f, 40.0f, 25.0f},
    {"Tank", "HIGH", 320.0f, 3000.0f, false, {{"ARMOUR", true, 4}, kNone}, 190.0f, 70.0f, 36.0f},
    {"MotoInfantry", "MEDIUM", 280.0f, 3000.0f, true, {kTruck, {"INFANTRY", true, 11}}, 130.0f, 30.0f, 25.0f},
    {"LightTank", "MEDIUM", 290.0f, 3500.0f, false, {{"LIGHTTANK", true, 3}, kNone}, 170.0f, 60.0f, 32.0f},
    {"HeavyTank", "HIGH", 340.0f, 2800.0f, false, {{"ARMOUR", true, 4}, kNone}, 200.0f, 75.0f, 38.0f},
    {"SuperHeavyTank", "HIGH", 360.0f, 2600.0f, false, {{"ARMOUR", true, 3}, kNone}, 210.0f, 80.0f, 40.0f},
    {"MotoArtillery", "MEDIUM", 310.0f, 3500.0f, true, {kTruck, {"ARTILLERY", false, 3}}, 160.0f, 50.0f, 30.0f},
    {"Garrison", "LOW", 200.0f, 2000.0f, false, {kSoldiers, kNone}, 100.0f, 25.0f, 20.0f},
};

struct TCountryRow
{
    const char* code; // the country table's key, and the script name's last part
    const char* faction;
    const char* side; // the last part of its side's aspect names
};

constexpr TCountryRow kCountries[] = {{"USA", "Allies", "ALLIES"}, {"GB", "Allies", "ALLIES"}, {"GER", "Axis", "AXIS"}};

// printf into a string.
template <class... TArgs> std::string Format(const char* format, TArgs... args)
{
    char text[1024];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

// The REPRESENTATIONS block of an arm of a country: the group in the GROUP slot (where the death
// animation is played), the status models, the two pennants and the map icons.
std::string Representations(const TArmRow& arm, const TCountryRow& country)
{
    const char* side = country.side;
    std::string text = "    .REPRESENTATIONS\r\n"
                       "    {\r\n"
                       "        .GROUP\r\n"
                       "        {\r\n"
                       "            .TYPE \"3DGROUP\"\r\n";
    if (arm.transport)
        text += "            .TRANSPORT YES\r\n";
    text += "            .MODELS\r\n"
            "            {\r\n";
    for (const TGroupLine& line : arm.lines)
        if (line.aspect)
            text += Format("                .LINE ( \"%s%s%s\" %d )\r\n", line.aspect, line.bySide ? "_" : "",
                           line.bySide ? side : "", line.count);
    text += Format("            }\r\n"
                   "            .RADIUS %.1f\r\n"
                   "            .RADIUS_MIN %.1f\r\n"
                   "        }\r\n",
                   static_cast<double>(arm.radius), static_cast<double>(arm.radiusMin));
    const double scale = static_cast<double>(arm.digInScale);
    text += Format("        .STATUS_MODEL\r\n"
                   "        {\r\n"
                   "            .FORTIFIED { .ASPECT \"SANDBAGS\" .SCALE %.1f .ASPECT_MARKER \"SANDBAGS_MARKER\" }\r\n"
                   "            .HOLD { .ASPECT \"FOXHOLES\" .SCALE %.1f .ASPECT_MARKER \"FOXHOLES_MARKER\" }\r\n"
                   "        }\r\n",
                   scale, scale);
    text += BarLooks(arm.arm);
    // With the 3D units switched off the arm's symbol marks the unit at every zoom instead.
    text += Format("        .MARKER { .ASPECT \"PENNANT_FAR_%s\" .AFFECTED_BY_3DUNITSSETTINGS YES }\r\n"
                   "        .MARKER_BATTALION { .ASPECT \"PENNANT_NEAR_%s\" }\r\n",
                   side, side);
    text += BattalionMapIconEntries(arm.arm, country.code, side);
    return text + "    }\r\n";
}

std::string Script(const TArmRow& arm, const TCountryRow& country)
{
    return Format("// %s battalion of %s, written by mkentscripts from its table.\r\n"
                  "[\r\n"
                  "    .ENT_TYPE \"BATTALION\"\r\n"
                  "    .MOTOR { .TYPE \"GROUND\" }\r\n"
                  "    .ENTITY {\r\n"
                  "        .FACTION \"%s\"\r\n"
                  "        .COUNTRY \"%s\"\r\n"
                  "        .MAGNITUDE \"%s\"\r\n"
                  "        .SIZE_FACTOR %.1f\r\n"
                  "        .ARM \"%s\"\r\n"
                  "    }\r\n"
                  "    .VISION { .RADIUS %.1f }\r\n"
                  "    .BRAIN { .TYPE \"BATTALION\" }\r\n",
                  arm.arm, country.code, country.faction, country.code, arm.magnitude,
                  static_cast<double>(arm.sizeFactor), arm.arm, static_cast<double>(arm.visionRadius)) +
           Representations(arm, country) + "]\r\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mkentscripts OUTPUT_FOLDER\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const TCountryRow& country : kCountries)
        for (const TArmRow& arm : kArms)
        {
            const std::filesystem::path path =
                folder / (std::string("Batallion_") + arm.arm + "_" + country.code + ".DTB");
            const std::string text = Script(arm, country);
            FILE* file = std::fopen(path.c_str(), "wb");
            const bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
            if (file)
                std::fclose(file);
            if (!written)
            {
                std::fprintf(stderr, "mkentscripts: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}
