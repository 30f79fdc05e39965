#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include "engine/core/bound.h"

namespace quillon {

// The verification-code link of the registration and reset forms: enabled and reading "获取"
// (in the window's language); a start disables it, then each second of the 60 counts down
// "重新发送(59)" to "重新发送(1)"; after the last one it is enabled again. Parented into the form,
// so it stops with it.
class VerifyCountdown : public QObject {
    Q_OBJECT

  public:
    static constexpr int kSeconds = 60;

    explicit VerifyCountdown(QObject* parent, std::function<void()> changed = {});

    bool bCanGetVerify() const { return _bCanGetVerify; }
    const QString& strVerify() const { return _strVerify; }
    int iCountDown() const { return _iCountDown; }
    bool running() const { return _timer.isActive(); }

    // Disables the link and starts the one-second ticks.
    void start();
    // One second has passed (the timer's tick).
    void tick();

  private:
    engine::Timer _timer;
    std::function<void()> _changed;
    bool _bCanGetVerify = true;
    QString _strVerify;
    int _iCountDown = kSeconds;
};

}  // namespace quillon
