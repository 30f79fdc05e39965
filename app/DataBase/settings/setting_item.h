#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quillon {

// What a setting holds: a switch, an integer (colours are 32-bit ARGB, hence 64 bits), a real
// or a text.
using SettingValue = std::variant<bool, std::int64_t, double, std::string>;

enum class SettingKind { Bool, Int, Real, Text };

SettingKind kindOf(const SettingValue& value);
const char* kindName(SettingKind kind);

// The value a JSON member gives a setting of that kind; none when the member does not fit (an
// integer fits a real, nothing else converts).
std::optional<SettingValue> settingValueFromJson(SettingKind kind,
                                                 const nlohmann::ordered_json& json);
// Integers stay integers and reals stay reals ("fontSize":16.0).
nlohmann::ordered_json settingValueToJson(const SettingValue& value);

class SettingItem;
// Every item of one window, in creation order.
using SettingRegistry = std::vector<SettingItem*>;

// One persistent setting of the window: its key (also its member name in the stored JSON), its
// current value and its change callback. The kind is fixed by the default; a value of another
// kind is refused with a log line.
class SettingItem {
  public:
    using Callback = std::function<void()>;

    // Appends the item to the window's registry.
    SettingItem(SettingRegistry& registry, std::string key, SettingValue initial);
    virtual ~SettingItem() = default;
    SettingItem(const SettingItem&) = delete;
    SettingItem& operator=(const SettingItem&) = delete;

    const std::string& key() const { return key_; }
    const SettingValue& value() const { return value_; }
    const SettingValue& defaultValue() const { return default_; }
    SettingKind kind() const { return kindOf(default_); }

    // Sets value and default without any notification; no callback gives the do-nothing one.
    void setDefault(SettingValue value, Callback call = {});
    // How screens change a setting: stores, spreads to the other windows, queues the callback
    // (main window, or a change that came back from it) and saves (main window).
    void setValue(SettingValue value, bool notify = false);
    // Stores the value and hands the item to the window's spreader; no callback, no save.
    void value(SettingValue value);
    // Flips a switch through setValue; nothing for other kinds.
    void contrary();

    // Takes the map's member under the key when there is one and it is not null. A member of
    // another kind is logged and the default takes its place.
    void read(const nlohmann::ordered_json& map);
    void write(nlohmann::ordered_json& map) const;

    // The first item of the current window with that key; null when none has it.
    static SettingItem* getSettingItemByKey(std::string_view key);
    // The current window's items in creation order.
    static const SettingRegistry& sAllItem();

    Callback call;

  protected:
    // Stores without spreading (a window seeding its own table).
    void store(SettingValue value);

  private:
    bool accepts(const SettingValue& value, const char* what) const;
    void queueCallback() const;

    std::string key_;
    SettingValue value_;
    SettingValue default_;
};

// A setting read as its own type, so screens write `if (settings.showGrid)`.
template <class T>
class TypedSettingItem : public SettingItem {
  public:
    TypedSettingItem(SettingRegistry& registry, std::string key, T initial)
        : SettingItem(registry, std::move(key), SettingValue(std::move(initial))) {}

    T get() const { return std::get<T>(value()); }
    operator T() const { return get(); }
    // Stores in this window only: no callback, nothing spread or saved.
    TypedSettingItem& operator=(T v) {
        store(SettingValue(std::move(v)));
        return *this;
    }
};

using BoolSetting = TypedSettingItem<bool>;
using IntSetting = TypedSettingItem<std::int64_t>;
using RealSetting = TypedSettingItem<double>;
using TextSetting = TypedSettingItem<std::string>;

}  // namespace quillon
