/*
 * Keeps the per-window lists of quote registrants and joins what they want into one duplicate-free
 * set per kind of quote. A registrant enters its list through its constract method, and a join
 * later calls its contribution method with the shared CodeSet. The lists hold plain pointers; the
 * Registration member of each registrant takes it out again on release or destruction.
 */
#include "app/DataBase/quotes/quote_subscribe.h"

namespace quillon {

CodeSet::CodeSet(std::initializer_list<std::string> texts) {
    for (const std::string& text : texts)
        insert(text);
}

bool CodeSet::insert(std::string text) {
    // The index takes a copy first, so the text is still intact when it is moved into items_; both
    // containers must always hold the same texts.
    if (!index_.insert(text).second) return false;
    items_.push_back(std::move(text));
    return true;
}

bool CodeSet::contains(std::string_view text) const {
    // The index is keyed by std::string, so the view is copied for the lookup.
    return index_.contains(std::string(text));
}

void CodeSet::clear() {
    items_.clear();
    index_.clear();
}

namespace {

QuoteSubscribeRegistry& registry() {
    return QuoteSubscribeRegistry::GetInstance();
}

// A copy of the list, so a registrant that leaves while the join runs cannot upset the walk.
template <class Role, class F>
CodeSet join(const std::vector<Role*>& list, F&& contribute) {
    CodeSet codes;
    const std::vector<Role*> walk = list;
    for (Role* registrant : walk)
        contribute(*registrant, codes);
    return codes;
}

}  // namespace

void BaseShortSubscribe::constract() {
    registration_.add(this, registry().shortList);
}
void BaseShortSubscribe::release() {
    // Undoes one constract: after two joins and one release the registrant is still listed.
    registration_.removeOne();
}
const std::vector<BaseShortSubscribe*>& BaseShortSubscribe::GetAllShortPanel() {
    // This is the live list, not a copy; a join or release during a caller's loop invalidates its
    // iterators.
    return *registry().shortList;
}

void BaseAdvQuoteSubscribe::constract() {
    registration_.add(this, registry().advList);
}
void BaseAdvQuoteSubscribe::release() {
    registration_.removeOne();
}
const std::vector<BaseAdvQuoteSubscribe*>& BaseAdvQuoteSubscribe::GetAllAdvPanel() {
    return *registry().advList;
}

void BaseKlineSubscribe::constractKlineSubscribe() {
    registration_.add(this, registry().klineList);
}
const std::vector<BaseKlineSubscribe*>& BaseKlineSubscribe::GetAllKLinePanel() {
    return *registry().klineList;
}

void BaseLongShortSubscribe::constractLongShortSubscribe() {
    registration_.add(this, registry().longShortList);
}
void BaseLongShortSubscribe::releaseLongShortSubscribe() {
    registration_.removeOne();
}
void BaseLongShortSubscribe::getLongShort(CodeSet& codes) {
    // An empty key means no instrument and must stay out of the set, or it would be joined as a
    // code.
    if (std::string code = longShortCodeMarket(); !code.empty()) codes.insert(std::move(code));
}
const std::vector<BaseLongShortSubscribe*>& BaseLongShortSubscribe::GetAllPanel() {
    return *registry().longShortList;
}

CodeSet QuoteSubscribeRegistry::joinShort() const {
    // If one registrant adds A and B and the next adds B and C, the result is A, B, C.
    return join(*shortList, [](BaseShortSubscribe& r, CodeSet& c) { r.getShortQuote(c); });
}

CodeSet QuoteSubscribeRegistry::joinAdv() const {
    return join(*advList, [](BaseAdvQuoteSubscribe& r, CodeSet& c) { r.getAdvQuote(c); });
}

CodeSet QuoteSubscribeRegistry::joinKline() const {
    return join(*klineList, [](BaseKlineSubscribe& r, CodeSet& c) { r.getKlineQuote(c); });
}

CodeSet QuoteSubscribeRegistry::joinLongShort() const {
    return join(*longShortList, [](BaseLongShortSubscribe& r, CodeSet& c) { r.getLongShort(c); });
}

}  // namespace quillon
