#include "app/UI/Login/verify_countdown.h"

#include <utility>
#include "engine/core/bound.h"

namespace quillon {

VerifyCountdown::VerifyCountdown(QObject* parent, std::function<void()> changed)
    : QObject(parent), _timer(this), _changed(std::move(changed)) {
    _timer.setInterval(1000);
    connect(&_timer, &engine::Timer::timeout, this, &VerifyCountdown::tick);
}

void VerifyCountdown::start() {
    _bCanGetVerify = false;
    _timer.start();
    if (_changed) _changed();
}

void VerifyCountdown::tick() {
    --_iCountDown;
    if (_iCountDown > 0) {
        _strVerify = QStringLiteral("重新发送(%1)").arg(_iCountDown);
    } else {
        _timer.stop();
        _bCanGetVerify = true;
        _iCountDown = kSeconds;
        _strVerify = QString::fromUtf8(kReadyText);
    }
    if (_changed) _changed();
}

}  // namespace quillon
