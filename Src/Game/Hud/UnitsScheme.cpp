#include "Game/Hud/UnitsScheme.h"

CUnitsScheme::~CUnitsScheme() = default;

int32_t CUnitsScheme::Init(CIE_MiniMap& widget)
{
    m_widget = &widget;
    return 0;
}

void CUnitsScheme::ReceiveMessage(TNodeMsg* msg)
{
    (void)msg;
}

void CUnitsScheme::SetShown(bool shown)
{
    m_shown = shown ? 1 : 0;
}

void CUnitsScheme::Update()
{
}

void CUnitsScheme::DrawDebug() const
{
}
