/*
 * Marks a list of ground points with a disc and a blinking sprite apiece. Update first moves the
 * blink clock, then drops its visuals if the running world has changed, and lastly matches two
 * parallel lists, discs and sprites, to the places by index. The lists grow when more places come
 * than before, and spare entries are hidden rather than killed, so a later frame can show them
 * again.
 */
#include "Game/SupplierCityIcons.h"

#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"

namespace
{
constexpr int32_t kBlinkPeriodMs = 1000;
constexpr int32_t kDarkMs = 300;

// The channels of an ARGB colour as the 0..1 tint the sprite draws with.
void SetTint(CVI_Sprite2D& sprite, uint32_t argb)
{
    sprite.tint[0] = static_cast<float>(argb >> 16 & 0xFFu) / 255.0f;
    sprite.tint[1] = static_cast<float>(argb >> 8 & 0xFFu) / 255.0f;
    sprite.tint[2] = static_cast<float>(argb & 0xFFu) / 255.0f;
    sprite.tint[3] = static_cast<float>(argb >> 24 & 0xFFu) / 255.0f;
    sprite.tintOn = 1;
}
} // namespace

// A clock of exactly 1000 is not wound back, so the remainder is taken before the test and gives
// 0, which is dark. With 990 and a frame of 40 the clock becomes 1030, then 30: dark up to 300,
// lit from 301 to 999.
bool AdvanceSupplierBlink(int32_t& blinkMs, int32_t frameMs)
{
    blinkMs += frameMs;
    while (blinkMs > kBlinkPeriodMs)
        blinkMs -= kBlinkPeriodMs;
    return blinkMs % kBlinkPeriodMs > kDarkMs;
}

CSupplierCityIcons::~CSupplierCityIcons()
{
    Release();
}

void CSupplierCityIcons::Release()
{
    // Visuals of a world that is no longer the running one are only forgotten, since their
    // pointers may no longer hold.
    if (m_world && m_world == g_pGRWorld)
    {
        for (CVI_Area* area : m_areas)
            KillVisual(area);
        for (CVI_Sprite2D* sprite : m_sprites)
            KillVisual(sprite);
    }
    m_areas.clear();
    m_sprites.clear();
    m_world = nullptr;
}

void CSupplierCityIcons::Update(int32_t frameMs, const std::vector<TVec3>& places)
{
    m_lit = AdvanceSupplierBlink(m_blinkMs, frameMs);
    m_marked = places.size();
    // A graphic world made anew (a loaded game) holds none of the visuals made before.
    if (m_world != g_pGRWorld)
        Release();
    CGRWorld* world = g_pGRWorld;
    if (!world)
        return;
    m_world = world;
    const TAspect* aspect = g_pAspectMgr ? g_pAspectMgr->Find(kSpriteAspect) : nullptr;
    for (size_t i = 0; i < places.size(); ++i)
    {
        const TVec3& place = places[i];
        if (i == m_areas.size())
            m_areas.push_back(world->CreateArea(kAreaColour, kAreaRadius, {place.x, place.y}, nullptr));
        if (i == m_sprites.size())
        {
            CVI_Sprite2D* sprite =
                aspect ? world->CreateSprite2D(*aspect, kSpriteBlock, kSpriteImage, nullptr) : nullptr;
            if (sprite)
            {
                sprite->SetScale(kSpriteScale);
                SetTint(*sprite, kSpriteColour);
            }
            // A null is stored too: it keeps the sprite list in step with the index, and creation
            // is not tried again until Release empties the lists.
            m_sprites.push_back(sprite);
        }
        // A disc is built again only when it moves to another place.
        if (CVI_Area* area = m_areas[i])
        {
            if (area->position.x != place.x || area->position.y != place.y)
                area->SetPosition2D({place.x, place.y});
            area->visible = 1;
        }
        if (CVI_Sprite2D* sprite = m_sprites[i])
        {
            const TVec3 above{place.x, place.y, place.z + kSpriteHeight};
            if (sprite->position.x != above.x || sprite->position.y != above.y || sprite->position.z != above.z)
                sprite->SetPosition(above);
            sprite->visible = m_lit ? 1 : 0;
        }
    }
    for (size_t i = places.size(); i < m_areas.size(); ++i)
        if (m_areas[i])
            m_areas[i]->visible = 0;
    for (size_t i = places.size(); i < m_sprites.size(); ++i)
        if (m_sprites[i])
            m_sprites[i]->visible = 0;
}
