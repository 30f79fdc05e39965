#pragma once

#include <QString>
#include <string_view>

#include "app/generated/l10n/locale_id.h"
#include "engine/async/future.h"
#include "engine/core/engine.h"

namespace quillon::intl {

// What every accessor does besides its getters. An accessor made by `S::of` reads its window's
// texts; a default-made one reads the texts of the window current at each call.
class SBase {
  public:
    SBase() = default;
    explicit SBase(engine::Engine* engine) : engine_(engine) {}

    // The text of `key` in the current language, else `defaultText`.
    QString lookup(std::string_view key, const QString& defaultText) const;
    // A key known only at run time (composed from a code, or taken from a list of keys). A key
    // that the current language lacks shows its English text and is logged once; only a key
    // that no table holds gives "null".
    QString messageByName(std::string_view key) const;

  protected:
    // The getter of the English table's i-th key.
    QString textAt(std::size_t englishIndex) const;

  private:
    engine::Engine* engine() const;
    engine::Engine* engine_ = nullptr;
};

}  // namespace quillon::intl
