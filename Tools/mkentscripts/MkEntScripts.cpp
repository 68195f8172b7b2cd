// Writes the battalions' entity scripts, one per arm and country ("Batallion_<Arm>_<Country>.DTB"),
// from the one table below: the kind, the movement, the rules (side, country, size class, circle
// size, arm), the vision, the brain and the (still empty) representations. Usage:
// mkentscripts OUTPUT_FOLDER. The files are DTB text with CRLF line ends, as the DTB reader wants
// its comments ended. Exits 1 when a file cannot be written.
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
struct TArmRow
{
    const char* arm; // the unit type's name, as the unit tables and the ARM key spell it
    const char* magnitude;
    float sizeFactor;   // the selection circle's radius
    float visionRadius; // how far the battalion sees
};

constexpr TArmRow kArms[] = {
    {"Artillery", "MEDIUM", 300.0f, 3500.0f},    {"Assault", "MEDIUM", 260.0f, 3000.0f},
    {"Engineer", "LOW", 220.0f, 2500.0f},        {"Infantry", "MEDIUM", 250.0f, 3000.0f},
    {"Paratrooper", "LOW", 230.0f, 3000.0f},     {"Support", "LOW", 240.0f, 2500.0f},
    {"Tank", "HIGH", 320.0f, 3000.0f},           {"MotoInfantry", "MEDIUM", 280.0f, 3000.0f},
    {"LightTank", "MEDIUM", 290.0f, 3500.0f},    {"HeavyTank", "HIGH", 340.0f, 2800.0f},
    {"SuperHeavyTank", "HIGH", 360.0f, 2600.0f}, {"MotoArtillery", "MEDIUM", 310.0f, 3500.0f},
    {"Garrison", "LOW", 200.0f, 2000.0f},
};

struct TCountryRow
{
    const char* code; // the country table's key, and the script name's last part
    const char* faction;
};

constexpr TCountryRow kCountries[] = {{"USA", "Allies"}, {"GB", "Allies"}, {"GER", "Axis"}};

std::string Script(const TArmRow& arm, const TCountryRow& country)
{
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "// %s battalion of %s, written by mkentscripts from its table.\r\n"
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
                  "    .BRAIN { .TYPE \"BATTALION\" }\r\n"
                  "    .REPRESENTATIONS { }\r\n"
                  "]\r\n",
                  arm.arm, country.code, country.faction, country.code, arm.magnitude,
                  static_cast<double>(arm.sizeFactor), arm.arm, static_cast<double>(arm.visionRadius));
    return text;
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
