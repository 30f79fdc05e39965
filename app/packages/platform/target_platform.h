#pragma once

#include "engine/core/singleton.h"

namespace quillon {

// The system the application runs on, as its platform branches see it. Linux is a desktop
// system of its own; tests set another kind to exercise the other branches.
class TargetPlatform : public engine::Singleton<TargetPlatform> {
  public:
    enum class Kind { windows, macos, linux, android, ios, other };

    TargetPlatform();

    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }

    bool isWindows() const { return kind_ == Kind::windows; }
    bool isMacOS() const { return kind_ == Kind::macos; }
    bool isLinux() const { return kind_ == Kind::linux; }
    bool isAndroid() const { return kind_ == Kind::android; }
    bool isIOS() const { return kind_ == Kind::ios; }
    bool isDesktop() const { return isWindows() || isMacOS() || isLinux(); }

    static Kind compiledKind();

  private:
    Kind kind_;
};

}  // namespace quillon
