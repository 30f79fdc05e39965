#pragma once

#include <QPointF>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

enum class SpriteType { none = 0, line = 1, first = 2, second = 3 };
enum class LineType { normal = 0, arrow = 1, endArrow = 2 };

// One element of an industry-chain diagram, read from one object of a diagram file.
class ChainSprite {
  public:
    using Json = nlohmann::ordered_json;

    explicit ChainSprite(SpriteType type) : eType(type) {}
    virtual ~ChainSprite() = default;

    // None when the object does not have the sprite's form (the file fails there); otherwise
    // whether the sprite stays in the diagram.
    virtual std::optional<bool> fromJson(const Json& object) = 0;

    SpriteType eType;
};

// A connector through its points, with an arrow head as the line type says.
class ChainLineSprite : public ChainSprite {
  public:
    ChainLineSprite() : ChainSprite(SpriteType::line) {}
    std::optional<bool> fromJson(const Json& object) override;

    LineType eLineType = LineType::normal;
    std::vector<QPointF> vtPoint;
};

// A first-level node: a labelled box at a point.
class ChainFirstSprite : public ChainSprite {
  public:
    ChainFirstSprite() : ChainSprite(SpriteType::first) {}
    std::optional<bool> fromJson(const Json& object) override;

    std::string strText;
    QPointF ptPos;
};

// A node for one instrument; it stays only when the catalogue knows the instrument.
class ChainSecondSprite : public ChainSprite {
  public:
    ChainSecondSprite() : ChainSprite(SpriteType::second) {}
    std::optional<bool> fromJson(const Json& object) override;

    std::string strText;
    QPointF ptPos;
    std::string strCodeMarket;
    // Owned by the catalogue.
    StockInfo* pStock = nullptr;
};

// The related-instruments panel's data: instruments of the same sub-class, the extra related
// instruments per main contract and the industry-chain diagram of the last instrument asked
// for, all from files of the content server. Nothing is stored on disk.
class RelateData : public engine::Singleton<RelateData> {
  public:
    static constexpr const char* kChainBindKey = "chainBind";
    static constexpr const char* kRelateExtraKey = "relateExtra";
    static constexpr const char* kChainBindFile = "chain_bind.json";

    static RelateData& getInstance() { return GetInstance(); }

    // au2406 -> au888, a2405 -> a9888; empty when the code has no digit or starts with one.
    static std::string getMainCode(std::string_view code);

    std::vector<StockInfo*> getRelateStock(const StockInfo& stock) const;
    void downloadExtra();
    std::vector<StockInfo*> getRelateExtraStock(const StockInfo& stock) const;
    void downloadChainBind();
    void requestChainData(StockInfo& stock);

    // The readers of the three files (applied as the downloads arrive).
    bool readChainBind(std::string_view body);
    void readRelateExtra(std::string_view body);
    // False when the file is not a JSON array or fails at an object; the sprites before the
    // fault stay.
    bool readChainFile(std::span<const std::uint8_t> body);

    std::vector<std::unique_ptr<ChainSprite>> vtChainSprite;
    std::vector<std::string> vtChainCode;
    std::unordered_map<std::string, std::string> mapChainBind;
    std::map<std::string, std::vector<StockInfo*>> mapRelateExtra;

  private:
    static std::string mainCodeKey(const StockInfo& stock);

    // Each diagram request takes the next number; a reply for an earlier one is dropped, so the
    // diagram is always that of the last instrument asked for.
    std::uint64_t chainRequest_ = 0;
    // The overseas table is asked for once: an empty answer must not ask again.
    enum class ExtraState { None, Asked, Taken };
    ExtraState extra_ = ExtraState::None;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
