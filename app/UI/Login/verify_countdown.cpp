/*
 * Runs the one-second countdown behind the verification-code link, telling the form through the
 * callback after the start and after each tick.
 */
#include "app/UI/Login/verify_countdown.h"

#include <utility>
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {

VerifyCountdown::VerifyCountdown(QObject* parent, std::function<void()> changed)
    : QObject(parent),
      _timer(this),
      _changed(std::move(changed)),
      _strVerify(Own().verifyCodeGet()) {
    _timer.setInterval(1000);
    connect(&_timer, &engine::Timer::timeout, this, &VerifyCountdown::tick);
}

void VerifyCountdown::start() {
    _bCanGetVerify = false;
    _timer.start();
    if (_changed) _changed();
}

// The first tick takes 60 to 59; the sixtieth reaches 0, stops the timer and restores 60, which
// start() relies on because it does not reset the count.
void VerifyCountdown::tick() {
    --_iCountDown;
    if (_iCountDown > 0) {
        _strVerify = intl::formatText(Own().verifyCodeResend(), {QString::number(_iCountDown)});
    } else {
        _timer.stop();
        _bCanGetVerify = true;
        _iCountDown = kSeconds;
        _strVerify = Own().verifyCodeGet();
    }
    if (_changed) _changed();
}

}  // namespace quillon
