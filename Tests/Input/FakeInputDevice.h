// A scripted input device for the input manager's tests: items are queued by the test, every
// call's result can be set, and the factory that makes such devices keeps them reachable.
#pragma once

#include "Input/InputManager.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class CFakeInputDevice final : public Platform::IInputDevice
{
public:
    using EInputResult = Platform::EInputResult;

    Platform::EInputResult SetCooperativeLevel(bool on) override
    {
        exclusive = on;
        return levelResult;
    }
    EInputResult Acquire() override
    {
        ++acquisitions;
        acquired = acquireResult == EInputResult::Ok;
        return acquireResult;
    }
    EInputResult Unacquire() override
    {
        acquired = false;
        return EInputResult::Ok;
    }
    EInputResult Poll() override { return pollResult; }
    EInputResult Read(Platform::TInputItem* out, uint32_t capacity, uint32_t& count) override
    {
        count = 0;
        if (readResult != EInputResult::Ok)
            return readResult;
        while (count < capacity && !items.empty())
        {
            out[count++] = items.front();
            items.pop_front();
        }
        return EInputResult::Ok;
    }
    EInputResult Flush() override
    {
        ++flushes;
        if (readResult == EInputResult::Ok)
            items.clear();
        return readResult;
    }
    uint32_t WheelGranularity() const override { return granularity; }

    // Queues a key or button item (pressed or released) at a time.
    void Key(uint32_t offset, bool down, uint32_t timeMs)
    {
        items.push_back({offset, down ? Platform::kItemPressedBit : 0u, timeMs, 0});
    }
    // Queues an axis or wheel item.
    void Axis(uint32_t offset, int32_t delta, uint32_t timeMs)
    {
        items.push_back({offset, static_cast<uint32_t>(delta), timeMs, 0});
    }

    std::deque<Platform::TInputItem> items;
    EInputResult levelResult = EInputResult::Ok;
    EInputResult acquireResult = EInputResult::Ok;
    EInputResult pollResult = EInputResult::Ok;
    EInputResult readResult = EInputResult::Ok;
    uint32_t granularity = 120;
    bool exclusive = false;
    bool acquired = false;
    int acquisitions = 0;
    int flushes = 0;
};

// Makes fake devices (or none, for a kind marked missing) and collects what is reported.
struct TFakeDevices
{
    CFakeInputDevice* keyboard = nullptr;
    CFakeInputDevice* mouse = nullptr;
    bool keyboardMissing = false;
    bool mouseMissing = false;
    uint32_t mouseGranularity = 120;
    std::vector<std::string> reports;

    CInputManager::TDeviceFactory Factory()
    {
        return [this](Platform::EInputDeviceKind kind, uint32_t, std::string* error)
        {
            const bool isMouse = kind == Platform::EInputDeviceKind::Mouse;
            if (isMouse ? mouseMissing : keyboardMissing)
            {
                *error = "no such device";
                return std::unique_ptr<Platform::IInputDevice>();
            }
            auto device = std::make_unique<CFakeInputDevice>();
            device->granularity = isMouse ? mouseGranularity : 0;
            (isMouse ? mouse : keyboard) = device.get();
            return std::unique_ptr<Platform::IInputDevice>(std::move(device));
        };
    }

    CInputManager::TReporter Reporter()
    {
        return [this](std::string_view text) { reports.emplace_back(text); };
    }
};

// An input manager on fake devices, installed as the program's (g_pInputMgr) for its lifetime.
struct TScopedFakeInput
{
    TFakeDevices fakes;
    CInputManager input{fakes.Factory(), fakes.Reporter()};
    CInputManager* previous = nullptr;
    std::string reason;
    int created = input.CreateDevices(false, reason);

    TScopedFakeInput()
    {
        input.AcquireDevices();
        previous = std::exchange(g_pInputMgr, &input);
    }
    ~TScopedFakeInput() { g_pInputMgr = previous; }
};
