#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// A set of texts that keeps the order of first insertion; a second insert of a text is a no-op.
class CodeSet {
  public:
    CodeSet() = default;
    CodeSet(std::initializer_list<std::string> texts);

    // True when the text was not in the set yet.
    bool insert(std::string text);
    bool contains(std::string_view text) const;
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear();
    const std::vector<std::string>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<std::string> items_;
    std::unordered_set<std::string> index_;
};

template <class Role>
class SubscribeList;

namespace subscribe_detail {

// The registration of one registrant in a list of its window. The list is held weakly: a
// registrant that outlives its window releases into nothing.
template <class Role>
class Registration {
  public:
    Registration() = default;
    ~Registration() { releaseAll(); }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    void add(Role* self, const std::shared_ptr<std::vector<Role*>>& list) {
        if (auto held = list_.lock(); held && held != list) releaseAll();
        list_ = list;
        self_ = self;
        list->push_back(self);
    }
    // Removes the first occurrence.
    void removeOne() {
        if (auto list = list_.lock()) {
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (*it == self_) {
                    list->erase(it);
                    return;
                }
            }
        }
    }
    void releaseAll() {
        if (auto list = list_.lock()) std::erase(*list, self_);
    }

  private:
    std::weak_ptr<std::vector<Role*>> list_;
    Role* self_ = nullptr;
};

}  // namespace subscribe_detail

// Short quotes (last price, previous close) of the registrant's instruments.
class BaseShortSubscribe {
  public:
    virtual ~BaseShortSubscribe() = default;
    // Joins this window's list; a second call lists the registrant twice.
    void constract();
    // Leaves it (the first occurrence). A registrant also leaves when it is destroyed.
    void release();
    virtual void getShortQuote(CodeSet& codes) = 0;
    static const std::vector<BaseShortSubscribe*>& GetAllShortPanel();

  private:
    subscribe_detail::Registration<BaseShortSubscribe> registration_;
};

// Full quotes (the complete quote with the added information).
class BaseAdvQuoteSubscribe {
  public:
    virtual ~BaseAdvQuoteSubscribe() = default;
    void constract();
    void release();
    virtual void getAdvQuote(CodeSet& codes) = 0;
    static const std::vector<BaseAdvQuoteSubscribe*>& GetAllAdvPanel();

  private:
    subscribe_detail::Registration<BaseAdvQuoteSubscribe> registration_;
};

// Real-time bars: items "code.market:period index".
class BaseKlineSubscribe {
  public:
    virtual ~BaseKlineSubscribe() = default;
    // K-line registrants are per-window managers that never leave while the window lives.
    void constractKlineSubscribe();
    virtual void getKlineQuote(CodeSet& items) = 0;
    static const std::vector<BaseKlineSubscribe*>& GetAllKLinePanel();

  private:
    subscribe_detail::Registration<BaseKlineSubscribe> registration_;
};

// Long-short ratios of the registrant's chart instrument (none while the chart has none).
class BaseLongShortSubscribe {
  public:
    virtual ~BaseLongShortSubscribe() = default;
    void constractLongShortSubscribe();
    void releaseLongShortSubscribe();
    // The code key of the chart's instrument; empty when the chart shows none.
    virtual std::string longShortCodeMarket() const = 0;
    // What the registrant adds to the joined set: its chart's code key, when it has one.
    virtual void getLongShort(CodeSet& codes);
    static const std::vector<BaseLongShortSubscribe*>& GetAllPanel();

  private:
    subscribe_detail::Registration<BaseLongShortSubscribe> registration_;
};

// The four registries of one window and what its main window last sent of each.
class QuoteSubscribeRegistry : public engine::Singleton<QuoteSubscribeRegistry> {
  public:
    // The joined contributions, walking each list in order. A registrant must not join or
    // leave inside its contribution.
    CodeSet joinShort() const;
    CodeSet joinAdv() const;
    CodeSet joinKline() const;
    CodeSet joinLongShort() const;

    std::shared_ptr<std::vector<BaseShortSubscribe*>> shortList =
        std::make_shared<std::vector<BaseShortSubscribe*>>();
    std::shared_ptr<std::vector<BaseAdvQuoteSubscribe*>> advList =
        std::make_shared<std::vector<BaseAdvQuoteSubscribe*>>();
    std::shared_ptr<std::vector<BaseKlineSubscribe*>> klineList =
        std::make_shared<std::vector<BaseKlineSubscribe*>>();
    std::shared_ptr<std::vector<BaseLongShortSubscribe*>> longShortList =
        std::make_shared<std::vector<BaseLongShortSubscribe*>>();

    // The sets last sent; each sender replaces its own.
    CodeSet vtLastShortQuote;
    CodeSet vtLastAdvQuote;
    CodeSet vtLastKlineQuote;
    CodeSet vtLastLongShort;
};

}  // namespace quillon
