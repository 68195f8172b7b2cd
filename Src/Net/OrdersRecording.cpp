#include "Net/OrdersRecording.h"

#include "Base/Setup.h"

COrdersRecording::~COrdersRecording()
{
    Close();
}

void COrdersRecording::OpenForWriting(const std::string& path, uint8_t singlePlayer)
{
    (void)path;
    (void)singlePlayer;
    m_failed = true;
}

void COrdersRecording::WriteBattleInfo(const CSetup& setup)
{
    (void)setup;
}

void COrdersRecording::Record(const TNM_GameOrders& bundle)
{
    (void)bundle;
}

void COrdersRecording::OpenForReplay(const std::string& path, uint8_t& singlePlayer, CSetup* setup)
{
    (void)path;
    (void)singlePlayer;
    (void)setup;
    m_finished = true;
}

std::unique_ptr<TTurnOrders> COrdersRecording::ReadNext(uint32_t turn)
{
    m_finished = true;
    auto empty = std::make_unique<TTurnOrders>();
    empty->turn = turn;
    return empty;
}

void COrdersRecording::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_failed = false;
}
