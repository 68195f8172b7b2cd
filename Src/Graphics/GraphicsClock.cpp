/*
 * Reads each clock through a replaceable function in one shared record, tested at each call: an
 * empty reader gives 0, and the game clock falls back to real time.
 */
#include "Graphics/GraphicsClock.h"

TGraphicsClock& GraphicsClock()
{
    static TGraphicsClock clock;
    return clock;
}

uint32_t GraphicsFrameNumber()
{
    return GraphicsClock().frameNumber ? GraphicsClock().frameNumber() : 0;
}

float GraphicsSeconds()
{
    return GraphicsClock().seconds ? GraphicsClock().seconds() : 0.0f;
}

uint32_t GraphicsMilliseconds()
{
    return GraphicsClock().milliseconds ? GraphicsClock().milliseconds() : 0;
}

float GraphicsGameSeconds()
{
    return GraphicsClock().gameSeconds ? GraphicsClock().gameSeconds() : GraphicsSeconds();
}
