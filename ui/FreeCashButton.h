// The button that offers free cash for watching a rewarded video; a watched video bursts the cash as
// flyers into the counter.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <memory>

namespace Engine {
class Text;
}
namespace GeneralGame {
class PlayerData;
}

class FreeCashButton : public Engine::Component {
public:
    static constexpr const char* CASH_FORMAT = "+{0} <sprite=0>";

    std::shared_ptr<GeneralGame::PlayerData> currencyInfo;
    Engine::Handle<Engine::Text> CashEarn;
    Engine::Handle<Engine::SceneObject> notificationObj; // badge while a video is ready

    void OnEnable() override;
    void OnRewardedVideoPressed();
    void OnRewardedvideoReady(bool available);
    void OnRewardedVideoCallback(bool success);

    static void Bind(Engine::ClassBuilder<FreeCashButton>& b);
};
